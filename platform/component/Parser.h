#pragma once
// TParser: the tokens of the text form of component streams. Symbols are
// ASCII identifiers; strings are quoted pieces ('it''s') and character codes
// (#13, #$0D) written next to each other; numbers are decimal or $hex
// integers and decimal floats, a float optionally followed by s (single),
// c (currency) or d (date). Errors are EParserError naming the line.
#include <QByteArray>
#include <QString>

namespace kvplatform {

enum TTokenKind { toEOF, toSymbol, toString, toInteger, toFloat, toChar };

class TParser {
public:
    explicit TParser(QString text);

    void NextToken();
    TTokenKind Token() const { return FToken; }
    // The symbol, the string's text or the number as written.
    const QString& TokenString() const { return FTokenString; }
    QChar TokenChar() const { return FTokenChar; }
    bool IsChar(char c) const { return FToken == toChar && FTokenChar == QLatin1Char(c); }
    bool TokenSymbolIs(QStringView symbol) const;
    // toFloat: 0, 's', 'c' or 'd'.
    char FloatType() const { return FFloatType; }
    // toInteger: the magnitude (a leading minus is a token of its own).
    quint64 TokenInteger() const { return FInteger; }
    int SourceLine() const { return FLine; }

    // After the token '{': the hex digits up to '}' as bytes, then the next token.
    QByteArray HexToBinary();

    void CheckToken(TTokenKind kind) const;
    void CheckChar(char c) const;
    [[noreturn]] void Error(const QString& message) const;

private:
    void SkipBlanks();
    void ScanString();
    void ScanNumber();

    QString FText;
    qsizetype FPos = 0;
    int FLine = 1;
    TTokenKind FToken = toEOF;
    QString FTokenString;
    QChar FTokenChar;
    char FFloatType = 0;
    quint64 FInteger = 0;
};

}  // namespace kvplatform
