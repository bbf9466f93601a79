#include "demo/PopulationPie.h"

using namespace kvplatform;

void FillPopulationPie(TPieSeries& pie) {
    pie.Clear();
    pie.Add(1231, QStringLiteral("東京都"), clRed);
    pie.Add(881, QStringLiteral("大阪府"), clAqua);
    pie.Add(869, QStringLiteral("神奈川県"), TColor(0xFFC184));
    pie.Add(716, QStringLiteral("愛知県"), clYellow);
    pie.Add(703, QStringLiteral("埼玉県"), clLime);
    pie.Add(8362, QStringLiteral("その他"), clWhite);
    pie.SetCustomXRadius(150);
    pie.SetCustomYRadius(130);
}
