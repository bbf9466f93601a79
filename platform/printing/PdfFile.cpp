#include "platform/printing/PdfFile.h"

#include <QSaveFile>

bool WritePdfFile(const QString& path, const QByteArray& pdf, QString* error) {
    QSaveFile file(path);
    const auto fail = [&] {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    // commit() reports success after a failed flush (a full disk): check it first.
    if (file.write(pdf) != pdf.size() || !file.flush() || file.error() != QFileDevice::NoError) return fail();
    if (!file.commit()) return fail();
    return true;
}
