#pragma once
// The text form of component streams, converted both ways without loss:
//
//   object Default: TkvSetPrinter
//     PrinterName = 'EPSON VP-880'
//     DevDataSize = 1044
//     ADevData = {
//       DC000000...}
//     DesignValue = (
//       'EPSON VP-880'
//       0)
//   end
//
// Strings are quoted, with #n for every character outside printable ASCII;
// lists are ( ), sets [ ], byte blocks { hex }, collections < item ... end >;
// identifiers stand bare. The text is UTF-8. Binary to text to binary gives
// back the same bytes for every stream TWriter writes.
#include <QByteArray>
#include <QString>

namespace kvplatform {

class TComponent;
class TStream;

// From input's position to output's, one component each way; EReadError
// for a bad binary stream, EParserError for bad text.
void ObjectBinaryToText(TStream& input, TStream& output);
void ObjectTextToBinary(TStream& input, TStream& output);
QString ObjectBinaryToText(const QByteArray& binary);
QByteArray ObjectTextToBinary(const QString& text);

// A component written as text, and text read into a component (or into a
// new one of the stored class when instance is nullptr).
QString ComponentToText(TComponent* component);
TComponent* ReadComponentFromText(const QString& text, TComponent* instance);

}  // namespace kvplatform
