#include "kvprev/platform/component/Parser.h"

#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/TypeInfo.h"

namespace kvplatform {

namespace {

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

}  // namespace

TParser::TParser(QString text) : FText(std::move(text)) {
    if (FText.startsWith(QChar(0xFEFF))) FPos = 1;
    NextToken();
}

void TParser::Error(const QString& message) const {
    throw EParserError(QStringLiteral("Line %1: %2").arg(FLine).arg(message));
}

void TParser::CheckToken(TTokenKind kind) const {
    if (FToken == kind) return;
    switch (kind) {
        case toSymbol: Error(QStringLiteral("Identifier expected"));
        case toString: Error(QStringLiteral("String expected"));
        case toInteger: Error(QStringLiteral("Number expected"));
        default: Error(QStringLiteral("Unexpected token"));
    }
}

void TParser::CheckChar(char c) const {
    if (!IsChar(c)) Error(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
}

bool TParser::TokenSymbolIs(QStringView symbol) const { return FToken == toSymbol && SameText(FTokenString, symbol); }

void TParser::SkipBlanks() {
    while (FPos < FText.size()) {
        const QChar c = FText[FPos];
        if (c == u'\n')
            ++FLine;
        else if (c != u' ' && c != u'\t' && c != u'\r')
            return;
        ++FPos;
    }
}

void TParser::NextToken() {
    SkipBlanks();
    FTokenString.clear();
    FFloatType = 0;
    FInteger = 0;
    if (FPos >= FText.size()) {
        FToken = toEOF;
        return;
    }
    const QChar c = FText[FPos];
    if (IsAsciiLetter(c) || c == u'_') {
        const qsizetype start = FPos;
        while (FPos < FText.size() && (IsAsciiLetter(FText[FPos]) || IsDigit(FText[FPos]) || FText[FPos] == u'_'))
            ++FPos;
        FTokenString = FText.mid(start, FPos - start);
        FToken = toSymbol;
    } else if (c == u'\'' || c == u'#') {
        ScanString();
    } else if (IsDigit(c) || c == u'$') {
        ScanNumber();
    } else if (QStringView(u"=:()[]<>{},.+-").contains(c)) {
        FTokenChar = c;
        FToken = toChar;
        ++FPos;
    } else {
        Error(QStringLiteral("Invalid character #%1").arg(c.unicode()));
    }
}

void TParser::ScanString() {
    QString text;
    for (;;) {
        if (FPos < FText.size() && FText[FPos] == u'\'') {
            ++FPos;
            for (;;) {
                if (FPos >= FText.size() || FText[FPos] == u'\n' || FText[FPos] == u'\r')
                    Error(QStringLiteral("Unterminated string"));
                const QChar ch = FText[FPos++];
                if (ch == u'\'') {
                    if (FPos < FText.size() && FText[FPos] == u'\'') {
                        text += u'\'';
                        ++FPos;
                        continue;
                    }
                    break;
                }
                text += ch;
            }
        } else if (FPos < FText.size() && FText[FPos] == u'#') {
            ++FPos;
            quint32 code = 0;
            int digits = 0;
            const bool hex = FPos < FText.size() && FText[FPos] == u'$';
            if (hex) ++FPos;
            while (FPos < FText.size()) {
                const int d = hex ? HexValue(FText[FPos]) : (IsDigit(FText[FPos]) ? FText[FPos].unicode() - '0' : -1);
                if (d < 0) break;
                code = code * (hex ? 16 : 10) + quint32(d);
                if (code > 0x10FFFF) Error(QStringLiteral("Character code out of range"));
                ++digits;
                ++FPos;
            }
            if (digits == 0) Error(QStringLiteral("Character code expected"));
            if (code > 0xFFFF) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            } else {
                text += QChar(char16_t(code));
            }
        } else {
            break;
        }
    }
    FTokenString = text;
    FToken = toString;
}

void TParser::ScanNumber() {
    const qsizetype start = FPos;
    if (FText[FPos] == u'$') {
        ++FPos;
        int digits = 0;
        while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) {
            if (digits == 16) Error(QStringLiteral("Number out of range"));
            FInteger = FInteger * 16 + quint64(HexValue(FText[FPos]));
            ++digits;
            ++FPos;
        }
        if (digits == 0) Error(QStringLiteral("Hex digits expected"));
        FTokenString = FText.mid(start, FPos - start);
        FToken = toInteger;
        return;
    }
    auto digits = [this] {
        const qsizetype from = FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
        return FPos - from;
    };
    digits();
    bool isFloat = false;
    if (FPos + 1 < FText.size() && FText[FPos] == u'.' && IsDigit(FText[FPos + 1])) {
        ++FPos;
        digits();
        isFloat = true;
    }
    if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == u'+' || FText[FPos] == u'-')) ++FPos;
        if (digits() == 0) Error(QStringLiteral("Exponent expected"));
        isFloat = true;
    }
    FTokenString = FText.mid(start, FPos - start);
    if (FPos < FText.size()) {
        const char16_t suffix = FText[FPos].unicode();
        if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D') {
            FFloatType = char(suffix | 0x20);
            isFloat = true;
            ++FPos;
        }
    }
    if (FPos < FText.size() && (IsAsciiLetter(FText[FPos]) || FText[FPos] == u'_'))
        Error(QStringLiteral("Invalid number"));
    if (isFloat) {
        FToken = toFloat;
        return;
    }
    for (QChar d : FTokenString) {
        const quint64 digit = quint64(d.unicode() - '0');
        if (FInteger > (~quint64(0) - digit) / 10) Error(QStringLiteral("Number out of range"));
        FInteger = FInteger * 10 + digit;
    }
    FToken = toInteger;
}

QByteArray TParser::HexToBinary() {
    QByteArray bytes;
    int high = -1;
    for (;;) {
        SkipBlanks();
        if (FPos >= FText.size()) Error(QStringLiteral("'}' expected"));
        const QChar c = FText[FPos++];
        if (c == u'}') break;
        const int v = HexValue(c);
        if (v < 0) Error(QStringLiteral("Invalid binary value"));
        if (high < 0) {
            high = v;
        } else {
            bytes.append(char((high << 4) | v));
            high = -1;
        }
    }
    if (high >= 0) Error(QStringLiteral("Odd number of hex digits"));
    NextToken();
    return bytes;
}

}  // namespace kvplatform
