#pragma once
// The demo's hidden chart form: it only hosts the pie chart.
#include "demo/TeeChart.h"
#include "kvprev/platform/forms/Form.h"

#include <memory>

class TChartForm : public kvplatform::TForm {
    KV_CLASS(TChartForm)
public:
    explicit TChartForm(kvplatform::TComponent* AOwner);
    ~TChartForm() override;

    TChart* Chart1() const { return chart_.get(); }
    TPieSeries& PieSeries1() { return chart_->PieSeries1(); }

private:
    std::unique_ptr<TChart> chart_;
};

extern TChartForm* ChartForm;
