#include "kvprev/platform/forms/StatusBar.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/ui/Application.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>

#include <algorithm>

namespace kvplatform {

namespace {
constexpr int kTextInset = 2;  // between a panel's edge and its text
}

class TStatusBar::View final : public QWidget {
public:
    explicit View(TStatusBar* bar) : bar_(bar) {}
    void detach() { bar_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!bar_) return;
        QPainter painter(this);
        Application()->Guarded([&] { bar_->PaintTo(painter); });
    }

private:
    TStatusBar* bar_;
};

void TStatusPanel::Changed() {
    if (FBar) FBar->Invalidate();
}

void TStatusPanel::SetText(const QString& value) {
    if (FText == value) return;
    FText = value;
    Changed();
}

void TStatusPanel::SetWidth(int value) {
    FWidth = std::max(0, value);
    Changed();
}

void TStatusPanel::SetAlignment(TAlignment value) {
    FAlignment = value;
    Changed();
}

TStatusPanel* TStatusPanels::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("Panel index out of bounds (%1)").arg(index));
    return FItems[size_t(index)].get();
}

TStatusPanel* TStatusPanels::Add() {
    FItems.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(FBar)));
    FBar->Invalidate();
    return FItems.back().get();
}

void TStatusPanels::Delete(int index) {
    Items(index);
    FItems.erase(FItems.begin() + index);
    FBar->Invalidate();
}

void TStatusPanels::Clear() {
    FItems.clear();
    FBar->Invalidate();
}

const TClassInfo& TStatusBar::StaticClassInfo() {
    using P = TPublished<TStatusBar>;
    static const TClassInfo info = DeclareClass<TStatusBar, TControl>(
        "TStatusBar",
        {
            P::Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false),
            P::String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText),
            P::Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true),
        });
    return info;
}

TStatusBar::TStatusBar(TComponent* AOwner) : TControl(AOwner, new View(this)) {
    FGrip = new QSizeGrip(Widget());
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 19);
    SetAlign(alBottom);
    placeGrip();
}

TStatusBar::~TStatusBar() {
    if (auto* view = static_cast<View*>(Widget())) view->detach();
    for (auto& panel : FPanels.FItems) panel->FBar = nullptr;
}

void TStatusBar::SetSimplePanel(bool value) {
    FSimplePanel = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString& value) {
    FSimpleText = value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
    FSizeGrip = value;
    placeGrip();
}

void TStatusBar::Resize() {
    TControl::Resize();
    placeGrip();
}

void TStatusBar::placeGrip() {
    if (!FGrip) return;
    const QSize hint = FGrip->sizeHint();
    FGrip->setGeometry(Width() - hint.width(), Height() - hint.height(), hint.width(), hint.height());
    FGrip->setVisible(FSizeGrip);
}

QRect TStatusBar::PanelRect(int index) const {
    if (index < 0 || index >= FPanels.Count()) return {};
    int left = 0;
    for (int i = 0; i < index; ++i) left += FPanels.FItems[size_t(i)]->Width();
    const bool last = index == FPanels.Count() - 1;
    const int width = last ? std::max(0, Width() - left) : FPanels.FItems[size_t(index)]->Width();
    return QRect(left, 0, width, Height());
}

void TStatusBar::PaintTo(QPainter& painter) const {
    const QPalette& pal = Widget()->palette();
    auto drawText = [&](const QRect& r, const QString& text, TAlignment alignment) {
        const QRect inner = r.adjusted(kTextInset, 0, -kTextInset, 0);
        const Qt::Alignment h = alignment == taRightJustify ? Qt::AlignRight
                                : alignment == taCenter     ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(inner, int(h | Qt::AlignVCenter),
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    };
    if (FSimplePanel) {
        drawText(QRect(0, 0, Width(), Height()), FSimpleText, taLeftJustify);
        return;
    }
    for (int i = 0; i < FPanels.Count(); ++i) {
        const QRect r = PanelRect(i).adjusted(0, 1, -2, -1);
        // A sunken edge round each panel.
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        drawText(r, FPanels.FItems[size_t(i)]->Text(), FPanels.FItems[size_t(i)]->Alignment());
    }
}

}  // namespace kvplatform
