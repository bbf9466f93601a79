#pragma once
// Byte strings for expected stream contents: Hex("01 06 0C") + "EPSON".
#include <QByteArray>

#include <string>

inline QByteArray Hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

// Printable dumps in assertion messages.
inline std::string Dump(const QByteArray& b) { return b.toHex(' ').toStdString(); }
