#include "kvprev/window/KvPreviewWidget.h"

#include "kvprev/platform/forms/Panel.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QVBoxLayout>

using namespace kvplatform;

namespace {

// Hears of the component's freeing, so that the widget never reaches a freed one.
class ComponentWatch : public TComponent {
public:
    explicit ComponentWatch(TCustomkvPrev* prev) : TComponent(nullptr), prev_(prev) {
        if (prev_) prev_->FreeNotification(this);
    }
    ~ComponentWatch() override {
        if (prev_) prev_->RemoveFreeNotification(this);
    }
    TCustomkvPrev* prev() const { return prev_; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == prev_) prev_ = nullptr;
    }

private:
    TCustomkvPrev* prev_;
};

}  // namespace

KvPreviewWidget::KvPreviewWidget(TCustomkvPrev* prev, QWidget* parent)
    : QWidget(parent), watch_(std::make_unique<ComponentWatch>(prev)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    host_ = new TPanel(nullptr);
    host_->SetBevelOuter(bvNone);
    layout->addWidget(host_->Widget());
    if (!prev) return;
    // The component's own embedding: the window fills its FormParent.
    prev->SetFormParent(host_);
    prev->Show();
    window_ = dynamic_cast<TkvPrevForm*>(prev->Form());
    if (window_) connectWindow();
}

KvPreviewWidget::~KvPreviewWidget() {
    if (TkvPrevForm* w = previewWindow()) {
        w->OnPageShown = nullptr;
        w->OnZoomShown = nullptr;
    }
    if (TCustomkvPrev* p = prev()) {
        if (previewWindow()) p->Close();
        if (p->FormParent() == host_) p->SetFormParent(nullptr);
    }
    // The panel takes the window embedded in it along.
    delete host_;
}

TCustomkvPrev* KvPreviewWidget::prev() const { return static_cast<ComponentWatch*>(watch_.get())->prev(); }

void KvPreviewWidget::connectWindow() {
    windowWidget_ = window_->Widget();
    window_->OnPageShown = [this](int page) {
        if (page == page_) return;
        page_ = page;
        emit currentPageChanged(page);
    };
    window_->OnZoomShown = [this](double percent) {
        if (percent == zoom_) return;
        zoom_ = percent;
        emit zoomChanged(percent);
    };
    page_ = prev()->PageNumber();
    zoom_ = window_->ZoomPercent();
}

TkvPrevForm* KvPreviewWidget::previewWindow() const { return windowWidget_ ? window_ : nullptr; }

int KvPreviewWidget::currentPage() const { return previewWindow() ? page_ : 0; }

double KvPreviewWidget::zoom() const { return previewWindow() ? zoom_ : 0.0; }

void KvPreviewWidget::setCurrentPage(int page) {
    if (TkvPrevForm* w = previewWindow()) w->GoToPage(page);
}

void KvPreviewWidget::setFacing(bool on) {
    if (TkvPrevForm* w = previewWindow()) w->SetFacing(on);
}

void KvPreviewWidget::setFacingFirstRight(bool right) {
    if (TkvPrevForm* w = previewWindow()) w->SetFacingFirstRight(right);
}
