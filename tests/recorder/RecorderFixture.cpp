#include "tests/recorder/RecorderFixture.h"

#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "kvprev/platform/ui/MessageBox.h"

using namespace kvplatform;

void RecorderTest::SetUp() {
    SetFormDatabasePath(dir_.filePath(QStringLiteral("forms.json")));
    usePrinters("standard.json");
}

void RecorderTest::TearDown() { SetFormDatabasePath(QString()); }

void RecorderTest::usePrinters(const char* fixture) {
    QString error;
    ASSERT_TRUE(SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/") + QLatin1String(fixture), &error))
        << error.toStdString();
    if (VirtualSpooler* spooler = CurrentVirtualSpooler()) spooler->setOutputFolder(dir_.path());
}

std::unique_ptr<TkvPrev> RecorderTest::makePrev() { return std::make_unique<TkvPrev>(nullptr); }

QStringList RecorderTest::ofKind(const QStringList& ops, const QString& kind) {
    QStringList out;
    for (const QString& op : ops)
        if (op == kind || op.startsWith(kind + QLatin1Char(' '))) out << op;
    return out;
}

QStringList RecorderTest::deepOpsOf(const TMetafile& picture) const {
    QStringList out;
    for (const QString& op : DumpPictureDeep(*picture.Handle())) out << op.trimmed();
    return out;
}

int RecorderTest::printedPageCount() const {
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    return spooler && !spooler->jobs().empty() ? int(spooler->jobs().back().pages.size()) : 0;
}

QStringList RecorderTest::printedPages() const {
    QStringList out;
    const VirtualSpooler* spooler = CurrentVirtualSpooler();
    if (!spooler || spooler->jobs().empty()) return out;
    for (const auto& page : spooler->jobs().back().pages)
        out << DumpPictureDeep(*page->Handle()).join(QLatin1Char('\n'));
    return out;
}

QImage RecorderTest::printedPageImage(int index) const {
    const auto& page = CurrentVirtualSpooler()->jobs().back().pages.at(std::size_t(index));
    RasterTarget target(page->Width(), page->Height(), 180);
    target.canvas().StretchDraw(RECT{0, 0, page->Width(), page->Height()}, *page);
    return target.finish();
}
