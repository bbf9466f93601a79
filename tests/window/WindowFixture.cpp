#include "tests/window/WindowFixture.h"

#include "kvprev/platform/forms/Control.h"
#include "kvprev/platform/printing/DialogScript.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "kvprev/window/VisualThemes.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace kvplatform;

void PreviewWindowTest::SetUp() {
    SetFormDatabasePath(dir_.filePath(QStringLiteral("forms.json")));
    usePrinters("standard.json");
    SetVisualThemesOverride(false);
}

void PreviewWindowTest::TearDown() {
    ClearDialogAnswers();
    SetVisualThemesOverride(false);
    // Windows freed on closing go now, before the next test.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    SetFormDatabasePath(QString());
}

void PreviewWindowTest::usePrinters(const char* fixture) {
    QString error;
    ASSERT_TRUE(SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/") + QLatin1String(fixture), &error))
        << error.toStdString();
    if (VirtualSpooler* spooler = CurrentVirtualSpooler()) spooler->setOutputFolder(dir_.path());
}

std::unique_ptr<TkvPrev> PreviewWindowTest::makePrev() {
    auto prev = std::make_unique<TkvPrev>(nullptr);
    prev->SetName(QStringLiteral("kvPrev1"));
    return prev;
}

void PreviewWindowTest::recordPages(TkvPrev& prev, int count) {
    prev.BeginDoc();
    for (int i = 1; i <= count; ++i) {
        prev.Canvas()->Rectangle(200, 300, 1900, 2600);
        prev.Canvas()->TextOut(300, 400, QStringLiteral("page %1").arg(i));
        if (i < count) prev.NewPage();
    }
    prev.EndDoc();
}

TkvPrevForm* PreviewWindowTest::showModeless(TkvPrev& prev, int clientWidth, int clientHeight) {
    prev.Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev.Form());
    if (!window) return nullptr;
    window->SetClientWidth(clientWidth);
    window->SetClientHeight(clientHeight);
    QCoreApplication::processEvents();
    return window;
}

namespace {

void runWhenModal(std::function<void()> f, int triesLeft) {
    QTimer::singleShot(0, [f = std::move(f), triesLeft]() mutable {
        if (QThread::currentThread()->loopLevel() >= 1)
            f();
        else if (triesLeft > 0)
            runWhenModal(std::move(f), triesLeft - 1);
    });
}

}  // namespace

// Gives up when no modal loop comes.
void PreviewWindowTest::whenModal(std::function<void()> f) { runWhenModal(std::move(f), 10000); }

void PreviewWindowTest::showModalDoing(TkvPrev& prev, const std::function<void(TkvPrevForm&)>& during) {
    whenModal([&prev, during] {
        auto* window = dynamic_cast<TkvPrevForm*>(prev.Form());
        if (!window) return;
        during(*window);
        if (prev.Form() == window && window->Visible()) window->CloseBtnClick(window);
    });
    prev.ShowModal();
}

QRect PreviewWindowTest::boundsOf(const TControl* control) {
    return QRect(control->Left(), control->Top(), control->Width(), control->Height());
}

void PreviewWindowTest::click(TControl* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton); }

int PreviewWindowTest::jobCount() {
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    return spooler ? int(spooler->jobs().size()) : 0;
}

int PreviewWindowTest::printedPageCount() {
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    return spooler && !spooler->jobs().empty() ? int(spooler->jobs().back().pages.size()) : 0;
}

QString PreviewWindowTest::lastJobPrinter() {
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    return spooler && !spooler->jobs().empty() ? spooler->jobs().back().printerName : QString();
}
