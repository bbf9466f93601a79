#pragma once
// Whole-file writes that never leave a half-written file: the data goes to a
// temporary file beside the target, every write, flush and sync is checked
// (Qt 6.4's QSaveFile::commit() answers true after a failed flush on a full
// disk), and only a complete file replaces the old one.
#include <QByteArray>
#include <QString>

namespace kvplatform {

enum class AtomicWriteStatus {
    Written,
    NotCreated,  // the temporary file could not be made (folder missing or read-only)
    NotWritten,  // writing failed (full disk, I/O error); the old file is untouched
};

// *error (when given) says what failed and names the file.
AtomicWriteStatus WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The same for callers whose failures are errors: EFCreateError or
// EWriteError, naming the file.
void SaveFileAtomically(const QString& path, const QByteArray& data);

}  // namespace kvplatform
