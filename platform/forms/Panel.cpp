#include "kvprev/platform/forms/Panel.h"

#include "kvprev/platform/component/Published.h"

#include <QFrame>
#include <QPainter>

namespace kvplatform {

class TPanel::View final : public QFrame {
public:
    explicit View(TPanel* panel) : panel_(panel) {}
    void detach() { panel_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (!panel_ || panel_->Caption().isEmpty()) return;
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, panel_->Caption());
    }

private:
    TPanel* panel_;
};

const TEnumInfo& BevelCutInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TBevelCut, KV_BEVEL_CUTS);
    return info;
}

const TClassInfo& TPanel::StaticClassInfo() {
    using P = TPublished<TPanel>;
    static const TClassInfo info = DeclareClass<TPanel, TControl>(
        "TPanel",
        {
            P::String("Caption", &TPanel::Caption, &TPanel::SetCaption),
            P::Enum("BevelOuter", BevelCutInfo(), &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised),
        });
    return info;
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner, new View(this)) {
    SetBevelOuter(bvRaised);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

TPanel::~TPanel() {
    if (auto* view = static_cast<View*>(Widget())) view->detach();
}

void TPanel::SetCaption(const QString& value) {
    FCaption = value;
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    auto* frame = static_cast<QFrame*>(Widget());
    if (!frame) return;
    switch (value) {
        case bvNone:
        case bvSpace: frame->setFrameStyle(QFrame::NoFrame); break;
        case bvLowered: frame->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
        case bvRaised: frame->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
}

const TClassInfo& TCoolBar::StaticClassInfo() {
    static const TClassInfo info = DeclareClass<TCoolBar, TControl>("TCoolBar", {});
    return info;
}

TCoolBar::TCoolBar(TComponent* AOwner) : TControl(AOwner, new QWidget) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 75);
    SetAlign(alTop);
}

}  // namespace kvplatform
