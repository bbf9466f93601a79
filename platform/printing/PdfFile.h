#pragma once
// Writing a finished PDF to a file: all of it or nothing (a failed write,
// a full disk or an unwritable folder leave no partial file behind).
#include <QByteArray>
#include <QString>

// False with *error set when the file could not be written.
bool WritePdfFile(const QString& path, const QByteArray& pdf, QString* error);
