#pragma once
// The characters of a text file's bytes: a byte-order mark (UTF-8, UTF-16LE,
// UTF-16BE) selects the encoding and is dropped; without one, UTF-8 when the
// bytes are valid UTF-8, else the Japanese Windows code page (CP932), which
// is what text files from Japanese Windows machines use.
#include <QByteArray>
#include <QString>

namespace kvplatform {

QString DecodeText(const QByteArray& bytes);

}  // namespace kvplatform
