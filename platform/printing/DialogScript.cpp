#include "kvprev/platform/printing/DialogScript.h"

#include <QCoreApplication>

#include <deque>

namespace kvplatform {

namespace {

std::deque<DialogAnswer>& answers() {
    static std::deque<DialogAnswer> queue;
    return queue;
}

}  // namespace

void QueueDialogAnswer(DialogAnswer answer) { answers().push_back(std::move(answer)); }
void ClearDialogAnswers() { answers().clear(); }
std::size_t PendingDialogAnswers() { return answers().size(); }

bool RunDialog(QDialog& dialog) {
    if (answers().empty()) return dialog.exec() == QDialog::Accepted;
    DialogAnswer answer = std::move(answers().front());
    answers().pop_front();
    // Shown like a real dialog, so that answers see its final layout and state.
    dialog.setModal(true);
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (answer(dialog))
        dialog.accept();
    else
        dialog.reject();
    dialog.hide();
    return dialog.result() == QDialog::Accepted;
}

}  // namespace kvplatform
