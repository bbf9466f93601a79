#include "kvprev/platform/component/TextDecoding.h"

#include <QStringDecoder>

namespace kvplatform {

namespace {

QString Decode(QStringDecoder decoder, QByteArrayView bytes) { return decoder.decode(bytes); }

}  // namespace

QString DecodeText(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) return Decode(QStringDecoder(QStringDecoder::Utf8), view.sliced(3));
    if (view.startsWith("\xFF\xFE")) return Decode(QStringDecoder(QStringDecoder::Utf16LE), view.sliced(2));
    if (view.startsWith("\xFE\xFF")) return Decode(QStringDecoder(QStringDecoder::Utf16BE), view.sliced(2));

    // Stateless: a sequence left unfinished at the end of the input is an
    // error too (CP932 bytes such as D0 B6 DD would otherwise read as UTF-8).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;
    QStringDecoder cp932("windows-31j");
    if (cp932.isValid()) return cp932.decode(view);
    // A Qt without ICU has no CP932; keep every byte as a character.
    return QString::fromLatin1(bytes);
}

}  // namespace kvplatform
