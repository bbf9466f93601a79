#pragma once
// KvPreviewWidget: a preview component's pages inside any Qt layout, with the
// preview window's view, keys and popup (the window lives embedded in it),
// and Qt signals for page and zoom changes. A Qt child like any other: its
// parent deletes it, and with it the embedded window. The component is only
// referenced; the widget notices when it goes.
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kvplatform {
class TComponent;
}
class TCustomkvPrev;
class TkvPrevForm;
namespace kvplatform {
class TPanel;
}

class KvPreviewWidget : public QWidget {
    Q_OBJECT
public:
    // Shows prev's document (recorded or drawn on demand) at once.
    explicit KvPreviewWidget(TCustomkvPrev* prev, QWidget* parent = nullptr);
    ~KvPreviewWidget() override;

    // The embedded preview window; null once it has closed.
    TkvPrevForm* previewWindow() const;
    int currentPage() const;
    // Percent of the real paper size at the screen's resolution.
    double zoom() const;

public slots:
    void setCurrentPage(int page);
    void setFacing(bool on);
    // Where the first page of the facing view stands alone.
    void setFacingFirstRight(bool right);

signals:
    void currentPageChanged(int page);
    void zoomChanged(double percent);

private:
    void connectWindow();

    TCustomkvPrev* prev() const;

    std::unique_ptr<kvplatform::TComponent> watch_;  // the component, while it lives
    kvplatform::TPanel* host_ = nullptr;
    TkvPrevForm* window_ = nullptr;
    QPointer<QWidget> windowWidget_;  // tells whether window_ is still there
    int page_ = 0;
    double zoom_ = 0;
};
