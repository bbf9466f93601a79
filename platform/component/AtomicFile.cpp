#include "kvprev/platform/component/AtomicFile.h"

#include "kvprev/platform/component/Exceptions.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kvplatform {

AtomicWriteStatus WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](AtomicWriteStatus status, const QString& why) {
        if (error != nullptr)
            *error = (status == AtomicWriteStatus::NotCreated ? QStringLiteral("Cannot create file \"%1\": %2")
                                                              : QStringLiteral("Cannot write file \"%1\": %2"))
                         .arg(shown, why);
        return status;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(AtomicWriteStatus::NotCreated, file.errorString());
    // Any failure below leaves the temporary file to QSaveFile's destructor,
    // which removes it; the target is only replaced by commit().
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(AtomicWriteStatus::NotWritten, why);
    }
    // Space may only be found missing when the blocks are allocated.
    if (::fsync(file.handle()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(AtomicWriteStatus::NotWritten, why);
    }
    if (!file.commit()) return fail(AtomicWriteStatus::NotWritten, file.errorString());
    return AtomicWriteStatus::Written;
}

void SaveFileAtomically(const QString& path, const QByteArray& data) {
    QString error;
    switch (WriteFileAtomically(path, data, &error)) {
        case AtomicWriteStatus::Written: return;
        case AtomicWriteStatus::NotCreated: throw EFCreateError(error);
        case AtomicWriteStatus::NotWritten: throw EWriteError(error);
    }
}

}  // namespace kvplatform
