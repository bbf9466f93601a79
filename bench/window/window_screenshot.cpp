// Writes a screenshot of the preview window showing a two-page quotation:
//   window_screenshot OUT.png
// Headless by default (the window's own image, without the desktop's frame).
#include "bench/window/BenchSupport.h"

#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QImage>

#include <cstdio>

using namespace kvplatform;

namespace {

void text(TCanvas& c, int x, int y, int height, const QString& s, TFontStyles style = 0) {
    c.Font().SetHeight(-height);
    c.Font().SetStyle(style);
    c.TextOut(x, y, s);
}

// Page 1: the quotation with its table of items.
void drawQuotation(TCanvas& c) {
    c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
    c.Brush().SetStyle(bsClear);
    text(c, 780, 150, 90, QStringLiteral("御 見 積 書"), StyleBit(fsBold));
    c.Pen().SetWidth(4);
    c.MoveTo(700, 260);
    c.LineTo(1400, 260);
    text(c, 200, 360, 50, QStringLiteral("株式会社 見本商事 御中"));
    text(c, 1350, 360, 32, QStringLiteral("見積番号　Q-2024-0815"));
    text(c, 1350, 410, 32, QStringLiteral("発行日　　2024年8月15日"));
    text(c, 200, 480, 36, QStringLiteral("下記のとおり御見積申し上げます。"));
    text(c, 1350, 520, 36, QStringLiteral("印刷プレビュー工房"));
    text(c, 1350, 570, 30, QStringLiteral("東京都千代田区丸の内1-1"));

    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(TColor(0xF0E8E0));
    c.Pen().SetWidth(3);
    c.Rectangle(200, 660, 1100, 760);
    c.Brush().SetStyle(bsClear);
    text(c, 230, 685, 48, QStringLiteral("御見積金額　￥1,234,200－"), StyleBit(fsBold));

    const int left = 200, right = 1900, top = 860, row = 80;
    const int columns[] = {200, 330, 1150, 1350, 1600, 1900};
    const char* heads[] = {"No.", "品名・仕様", "数量", "単価", "金額"};
    const char* items[][5] = {
        {"1", "プレビュー部品 基本ライセンス", "1", "480,000", "480,000"},
        {"2", "帳票レイアウト設計", "3", "120,000", "360,000"},
        {"3", "縦書き・郵便番号枠 対応", "1", "150,000", "150,000"},
        {"4", "プリンタ設定部品 導入支援", "2", "60,000", "120,000"},
        {"5", "操作説明会（半日）", "1", "12,000", "12,000"},
    };
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(TColor(0xE0D0C0));
    c.Rectangle(left, top, right, top + row);
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < 5; ++i) text(c, columns[i] + 25, top + 22, 36, QString::fromUtf8(heads[i]), StyleBit(fsBold));
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 5; ++i)
            text(c, columns[i] + 25, top + row * (r + 1) + 22, 34, QString::fromUtf8(items[r][i]));
    const int bottom = top + row * 9;
    c.Pen().SetWidth(2);
    for (int r = 0; r <= 9; ++r) {
        c.MoveTo(left, top + r * row);
        c.LineTo(right, top + r * row);
    }
    for (int x : columns) {
        c.MoveTo(x, top);
        c.LineTo(x, bottom);
    }
    text(c, 1180, top + row * 6 + 22, 34, QStringLiteral("小計"));
    text(c, 1625, top + row * 6 + 22, 34, QStringLiteral("1,122,000"));
    text(c, 1180, top + row * 7 + 22, 34, QStringLiteral("消費税（10%）"));
    text(c, 1625, top + row * 7 + 22, 34, QStringLiteral("112,200"));
    text(c, 1180, top + row * 8 + 22, 34, QStringLiteral("合計"), StyleBit(fsBold));
    text(c, 1625, top + row * 8 + 22, 34, QStringLiteral("1,234,200"), StyleBit(fsBold));

    text(c, 200, 1720, 36, QStringLiteral("備考"));
    c.Rectangle(200, 1780, 1900, 2100);
    text(c, 240, 1820, 32, QStringLiteral("・有効期限：発行日より30日間"));
    text(c, 240, 1880, 32, QStringLiteral("・納期：ご発注後 約3週間"));
    text(c, 240, 1940, 32, QStringLiteral("・お支払：月末締め翌月末払い"));
    text(c, 1700, 2860, 28, QStringLiteral("1 / 2"));
}

// Page 2: the schedule, with a bar chart.
void drawSchedule(TCanvas& c) {
    c.Font().SetName(QStringLiteral("ＭＳ ゴシック"));
    c.Brush().SetStyle(bsClear);
    text(c, 200, 160, 60, QStringLiteral("作業工程表"), StyleBit(fsBold));
    const char* tasks[] = {"要件確認", "帳票設計", "部品組込み", "印刷試験", "説明会"};
    const int starts[] = {0, 1, 3, 6, 8}, lengths[] = {1, 3, 4, 2, 1};
    c.Pen().SetWidth(1);
    for (int w = 0; w <= 10; ++w) {
        c.MoveTo(600 + w * 120, 320);
        c.LineTo(600 + w * 120, 920);
        if (w < 10) text(c, 600 + w * 120 + 30, 280, 28, QStringLiteral("%1週").arg(w + 1));
    }
    for (int i = 0; i < 5; ++i) {
        text(c, 220, 360 + i * 110, 36, QString::fromUtf8(tasks[i]));
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(TColor(i % 2 ? 0xC08040 : 0x4080C0));
        c.Rectangle(600 + starts[i] * 120, 350 + i * 110, 600 + (starts[i] + lengths[i]) * 120, 410 + i * 110);
        c.Brush().SetStyle(bsClear);
    }
    text(c, 1700, 2860, 28, QStringLiteral("2 / 2"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot OUT.png\n");
        return 2;
    }
    auto app = StartPreviewApplication(argc, argv);
    int result = 0;
    {
        TkvPrev prev(nullptr);
        PrepareScreenshotPreview(prev, QStringLiteral("印刷プレビュー - 御見積書"));
        prev.SetStatusBarText(QStringLiteral("見積"));
        prev.BeginDoc();
        drawQuotation(*prev.Canvas());
        prev.NewPage();
        drawSchedule(*prev.Canvas());
        prev.EndDoc();
        TkvPrevForm& window = ShowPreviewWindow(prev, 880, 640);
        if (!SaveScreenshot(window.WindowImage(), argv[1])) result = 1;
        ClosePreviewWindow(prev);
    }
    FinishPreviewApplication();
    return result;
}
