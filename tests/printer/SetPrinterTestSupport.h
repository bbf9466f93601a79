#pragma once
// Helpers shared by the printer-settings tests: fixture printers with a
// private form database, and looks at the printer object and at the
// component's stored form from outside.
#include "kvprev/printer/kvSetPrinter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A fixture of the printing platform (tests/data/printers) or one of ours
// (tests/data/printer).
QString PlatformFixture(const QString& name);
QString OwnFixture(const QString& name);

// Each test starts on the platform's standard printers ("Dot 180 Tractor" is
// the default, "Hidden Fax" the hidden one at index 2) with an empty form
// database of its own.
class SetPrinterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void usePrinters(const QString& fixturePath);
    QString tempPath(const QString& name) const { return temp_.filePath(name); }

    QTemporaryDir temp_;
};

// The printer object's device mode as it stands, and a change to it made
// behind the component's back (as a platform dialog would).
QByteArray PrinterObjectBlock();
kvplatform::DEVMODEW PrinterObjectDevMode();
void ChangePrinterObjectDevMode(const std::function<void(kvplatform::DEVMODEW&)>& change);
// Locks still held on the printer object's block.
int PrinterObjectLockCount();

// The component written as a settings stream, and the records in it.
QByteArray SettingsStreamOf(TkvSetPrinter& settings);
// The "ADevData" block of a settings stream (empty when there is none).
QByteArray DevDataRecordOf(const QByteArray& stream);
QByteArray Hex(const char* hex);

// Pieces of a settings stream, for building streams by hand.
QByteArray NameBytes(const QByteArray& name);          // untagged: length byte, bytes
QByteArray IntegerValue(qint32 value);                 // the smallest integer tag
QByteArray ShortStringValue(const QByteArray& latin);  // 06
QByteArray LongStringValue(const QByteArray& latin);   // 0C
QByteArray WideStringValue(const QString& text);       // 12
QByteArray Utf8StringValue(const QString& text);       // 14
QByteArray BinaryValue(const QByteArray& bytes);       // 0A
// "TPF0", the class name "TkvSetPrinter" and the component name.
QByteArray StreamHeader(const QByteArray& componentName);
// A "DesignValue" record from values already encoded.
QByteArray DesignValueRecord(const QByteArray& printerName, qint32 orientation, const QByteArray& paperName,
                             qint32 paperNumber, qint32 binNumber, qint32 driverVersion);
