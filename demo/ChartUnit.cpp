#include "demo/ChartUnit.h"

#include "kvprev/platform/component/Published.h"

using namespace kvplatform;

TChartForm* ChartForm = nullptr;

TChartForm::TChartForm(TComponent* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("ChartForm"));
    SetCaption(QStringLiteral("ChartForm"));
    SetLeft(396);
    SetTop(198);
    SetClientWidth(573);
    SetClientHeight(369);
    SetColor(clBtnFace);
    // Chart1 fills the client area (alClient).
    chart_ = std::make_unique<TChart>(573, 369);
}

TChartForm::~TChartForm() = default;

const TClassInfo& TChartForm::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TChartForm, TForm>("TChartForm", {});
    return info;
}
