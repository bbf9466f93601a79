#pragma once
// Helpers shared by the printing tests: fixture printers, a private form
// database, and the spooler calls wrapped for assertions.
#include "platform/printing/GlobalMemory.h"
#include "platform/printing/PrinterDriver.h"
#include "platform/printing/Spooler.h"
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
    DWORD attributes = 0;
};
// EnumPrintersW with the two-call size protocol.
std::vector<EnumeratedPrinter> EnumeratePrinters();

// The merged device mode that DocumentPropertiesW (mode 10) gives for `input`.
DevModeBytes MergedThroughSpooler(const QString& printer, const DevModeBytes& input);
DevModeBytes DefaultsThroughSpooler(const QString& printer);

QStringList PaperNames(const QString& printer);
std::vector<WORD> PaperCodes(const QString& printer);
QStringList BinNames(const QString& printer);

template <class T>
std::string NameFromWhat(const ::testing::TestParamInfo<T>& info)
{
    return TestCaseName(info.param.what);
}

// A device-mode block in movable memory, as the printer object holds it.
GlobalBlock BlockWith(const DevModeBytes& bytes);
DevModeBytes BytesOf(HGLOBAL block);
