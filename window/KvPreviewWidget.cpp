#include "window/KvPreviewWidget.h"

#include "platform/forms/Panel.h"
#include "recorder/kvPrev.h"
#include "window/kvPrevFrm.h"

#include <QVBoxLayout>

KvPreviewWidget::KvPreviewWidget(TCustomkvPrev* prev, QWidget* parent) : QWidget(parent), prev_(prev) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    host_ = new TPanel(nullptr);
    host_->SetBevelOuter(bvNone);
    layout->addWidget(host_->Widget());
    if (!prev_) return;
    // The component's own embedding: the window fills its FormParent.
    prev_->SetFormParent(host_);
    prev_->Show();
    window_ = dynamic_cast<TkvPrevForm*>(prev_->Form());
    if (window_) connectWindow();
}

KvPreviewWidget::~KvPreviewWidget() {
    if (TkvPrevForm* w = previewWindow()) {
        w->OnPageShown = nullptr;
        w->OnZoomShown = nullptr;
        if (TCustomkvPrev* prev = w->kvPrev()) {
            prev->Close();
            if (prev->FormParent() == host_) prev->SetFormParent(nullptr);
        }
    }
    // The panel takes the window embedded in it along.
    delete host_;
}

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
    page_ = prev_->PageNumber();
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
