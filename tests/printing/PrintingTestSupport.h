#pragma once
// Helpers shared by the printing tests: fixture printers, a private form
// database, and the spooler calls wrapped for assertions.
#include "kvprev/platform/printing/GlobalMemory.h"
#include "kvprev/platform/printing/PrinterDriver.h"
#include "kvprev/platform/printing/Spooler.h"
#include "tests/support/TestCaseName.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

QString FixturePath(const QString& name);

// Each test starts with the given fixture's printers and an empty form
// database of its own.
class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void useFixture(const QString& name);
    void useJson(const QByteArray& json);

    QTemporaryDir temp_;
};

struct EnumeratedPrinter {
    QString name;
    kvplatform::DWORD attributes = 0;
};
// EnumPrintersW with the two-call size protocol.
std::vector<EnumeratedPrinter> EnumeratePrinters();

// The merged device mode that DocumentPropertiesW (mode 10) gives for `input`.
kvplatform::DevModeBytes MergedThroughSpooler(const QString& printer, const kvplatform::DevModeBytes& input);
kvplatform::DevModeBytes DefaultsThroughSpooler(const QString& printer);

QStringList PaperNames(const QString& printer);
std::vector<kvplatform::WORD> PaperCodes(const QString& printer);
QStringList BinNames(const QString& printer);

template <class T>
std::string NameFromWhat(const ::testing::TestParamInfo<T>& info) {
    return TestCaseName(info.param.what);
}

// A device-mode block in movable memory, as the printer object holds it.
kvplatform::GlobalBlock BlockWith(const kvplatform::DevModeBytes& bytes);
kvplatform::DevModeBytes BytesOf(kvplatform::HGLOBAL block);
