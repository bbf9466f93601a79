#pragma once
// Stored forms name Windows faces ("ＭＳ Ｐゴシック", "MS Gothic", ...). This maps
// every requested face name to an installed family, so that text measures and
// draws the same on every machine. Unknown names get the default Japanese face.
#include <QString>

// The installed family to draw a requested face with (no "@" prefix expected).
namespace kvplatform {

QString SubstituteFaceName(const QString& requested);

// The family used when a name is empty or unknown.
QString DefaultFaceFamily();

}  // namespace kvplatform
