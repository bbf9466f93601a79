#pragma once
// Progress of a print job: after the job has run for a second, a dialog shows
// page n of m with a cancel button.
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

class PrintProgress {
public:
    explicit PrintProgress(QWidget* parent);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // After page `done` of `total`; false once the user cancelled.
    bool Step(int done, int total);

private:
    QPointer<QWidget> parent_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
};
