#include "tests/printer/SetPrinterTestSupport.h"

#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/printing/DialogScript.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/printer/PlatformFamily.h"

#include <cstring>

using namespace kvplatform;

QString PlatformFixture(const QString& name) { return QStringLiteral(KV_TEST_DATA "/printers/") + name; }
QString OwnFixture(const QString& name) { return QStringLiteral(KV_TEST_DATA "/printer/") + name; }

void SetPrinterTest::SetUp() {
    ASSERT_TRUE(temp_.isValid());
    SetFormDatabasePath(temp_.filePath(QStringLiteral("forms.json")));
    usePrinters(PlatformFixture(QStringLiteral("standard.json")));
}

void SetPrinterTest::TearDown() {
    ClearDialogAnswers();
    SetWin32Platform(VER_PLATFORM_WIN32_NT);
    SetFormDatabasePath(QString());
}

void SetPrinterTest::usePrinters(const QString& fixturePath) {
    QString error;
    ASSERT_TRUE(SetSpoolerConfiguration(fixturePath, &error)) << error.toStdString();
}

namespace {

HGLOBAL PrinterObjectHandle() {
    WCHAR device[512], driver[512], port[512];
    HGLOBAL handle = 0;
    Printer().GetPrinter(device, driver, port, handle);
    return handle;
}

}  // namespace

QByteArray PrinterObjectBlock() {
    GlobalLockGuard lock(PrinterObjectHandle());
    return lock ? QByteArray(static_cast<const char*>(lock.data()), qsizetype(lock.size())) : QByteArray();
}

DEVMODEW PrinterObjectDevMode() {
    DEVMODEW dm;
    const QByteArray block = PrinterObjectBlock();
    std::memcpy(&dm, block.constData(), std::min<std::size_t>(sizeof dm, std::size_t(block.size())));
    return dm;
}

void ChangePrinterObjectDevMode(const std::function<void(DEVMODEW&)>& change) {
    WCHAR device[512], driver[512], port[512];
    HGLOBAL handle = 0;
    Printer().GetPrinter(device, driver, port, handle);
    {
        GlobalLockGuard lock(handle);
        ASSERT_NE(lock.as<DEVMODEW>(), nullptr);
        change(*lock.as<DEVMODEW>());
    }
    Printer().SetPrinter(device, driver, port, handle);
}

int PrinterObjectLockCount() { return int(GlobalFlags(PrinterObjectHandle()) & GMEM_LOCKCOUNT); }

QByteArray SettingsStreamOf(TkvSetPrinter& settings) {
    TMemoryStream stream;
    stream.WriteComponent(&settings);
    return stream.Bytes();
}

QByteArray DevDataRecordOf(const QByteArray& stream) {
    const QByteArray key = QByteArray(
        "\x08"
        "ADevData"
        "\x0A",
        10);
    const qsizetype at = stream.indexOf(key);
    if (at < 0 || at + 14 > stream.size()) return {};
    quint32 length = 0;
    std::memcpy(&length, stream.constData() + at + 10, 4);
    return stream.mid(at + 14, qsizetype(length));
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

namespace {

QByteArray Little32(quint32 v) {
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

}  // namespace

QByteArray NameBytes(const QByteArray& name) { return char(name.size()) + name; }

QByteArray IntegerValue(qint32 value) {
    if (value >= -128 && value <= 127) return QByteArray("\x02", 1) + char(qint8(value));
    if (value >= -32768 && value <= 32767) {
        QByteArray b("\x03\0\0", 3);
        const qint16 v = qint16(value);
        std::memcpy(b.data() + 1, &v, 2);
        return b;
    }
    return QByteArray("\x04", 1) + Little32(quint32(value));
}

QByteArray ShortStringValue(const QByteArray& latin) { return QByteArray("\x06", 1) + char(latin.size()) + latin; }
QByteArray LongStringValue(const QByteArray& latin) {
    return QByteArray("\x0C", 1) + Little32(quint32(latin.size())) + latin;
}

QByteArray WideStringValue(const QString& text) {
    QByteArray b = QByteArray("\x12", 1) + Little32(quint32(text.size()));
    for (QChar c : text) {
        const quint16 u = c.unicode();
        b.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return b;
}

QByteArray Utf8StringValue(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QByteArray("\x14", 1) + Little32(quint32(utf8.size())) + utf8;
}

QByteArray BinaryValue(const QByteArray& bytes) {
    return QByteArray("\x0A", 1) + Little32(quint32(bytes.size())) + bytes;
}

QByteArray StreamHeader(const QByteArray& componentName) {
    return QByteArray("TPF0") + NameBytes("TkvSetPrinter") + NameBytes(componentName);
}

QByteArray DesignValueRecord(const QByteArray& printerName, qint32 orientation, const QByteArray& paperName,
                             qint32 paperNumber, qint32 binNumber, qint32 driverVersion) {
    return NameBytes("DesignValue") + QByteArray("\x01", 1) + printerName + IntegerValue(orientation) + paperName +
           IntegerValue(paperNumber) + IntegerValue(binNumber) + IntegerValue(driverVersion) + QByteArray("\x00", 1);
}
