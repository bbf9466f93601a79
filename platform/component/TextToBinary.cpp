// The text form of a component parsed back into the binary stream.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Filer.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Parser.h"
#include "kvprev/platform/component/TypeInfo.h"
#include "kvprev/platform/component/Writer.h"

#include <cmath>
#include <limits>

namespace kvplatform {

namespace {

class TTextToBinary {
public:
    TTextToBinary(const QString& text, TStream& output) : FParser(text), FWriter(output) {}

    void Run() {
        FWriter.WriteSignature();
        ConvertObject();
        if (FParser.Token() != toEOF) FParser.Error(QStringLiteral("Text after the end of the object"));
    }

private:
    class TLevel {
    public:
        TLevel(int& depth, const TParser& parser) : FDepth(depth) {
            if (++FDepth > kMaxStreamNesting) {
                --FDepth;
                parser.Error(QStringLiteral("Nested too deeply"));
            }
        }
        ~TLevel() { --FDepth; }
        TLevel(const TLevel&) = delete;
        TLevel& operator=(const TLevel&) = delete;

    private:
        int& FDepth;
    };

    bool AtObjectStart() const {
        return FParser.TokenSymbolIs(u"object") || FParser.TokenSymbolIs(u"inherited") ||
               FParser.TokenSymbolIs(u"inline");
    }

    QString TakeSymbol() {
        FParser.CheckToken(toSymbol);
        QString s = FParser.TokenString();
        FParser.NextToken();
        return s;
    }

    QString TakeDottedSymbol() {
        QString s = TakeSymbol();
        while (FParser.IsChar('.')) {
            FParser.NextToken();
            s += u'.' + TakeSymbol();
        }
        return s;
    }

    qint64 TakeInteger(bool negative) {
        FParser.CheckToken(toInteger);
        const quint64 magnitude = FParser.TokenInteger();
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        if (magnitude > limit && !FParser.TokenString().startsWith(u'$'))
            FParser.Error(QStringLiteral("Number out of range"));
        FParser.NextToken();
        const qint64 value = qint64(magnitude);  // $hex may fill all 64 bits
        return negative ? qint64(quint64(0) - quint64(value)) : value;
    }

    qint64 TakeSignedInteger() {
        const bool negative = FParser.IsChar('-');
        if (negative) FParser.NextToken();
        return TakeInteger(negative);
    }

    void ConvertObject() {
        TLevel level(FDepth, FParser);
        if (!AtObjectStart()) FParser.Error(QStringLiteral("'object' expected"));
        int flags = FParser.TokenSymbolIs(u"inherited") ? ffInherited : FParser.TokenSymbolIs(u"inline") ? ffInline : 0;
        FParser.NextToken();
        QString name;
        QString className = TakeSymbol();
        if (FParser.IsChar(':')) {
            FParser.NextToken();
            name = className;
            className = TakeSymbol();
        }
        qint64 childPos = 0;
        if (FParser.IsChar('[')) {
            FParser.NextToken();
            childPos = TakeSignedInteger();
            if (childPos < std::numeric_limits<qint32>::min() || childPos > std::numeric_limits<qint32>::max())
                FParser.Error(QStringLiteral("Number out of range"));
            FParser.CheckChar(']');
            FParser.NextToken();
            flags |= ffChildPos;
        }
        FWriter.WritePrefix(flags, int(childPos));
        FWriter.WriteClassName(className);
        FWriter.WriteStr(name);
        while (!FParser.TokenSymbolIs(u"end") && !AtObjectStart()) ConvertProperty();
        FWriter.WriteListEnd();
        while (!FParser.TokenSymbolIs(u"end")) ConvertObject();
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    void ConvertProperty() {
        if (FParser.Token() == toEOF) FParser.Error(QStringLiteral("'end' expected"));
        const QString name = TakeDottedSymbol();
        FParser.CheckChar('=');
        FParser.NextToken();
        FWriter.WriteStr(name);
        ConvertValue(false);
    }

    void ConvertValue(bool inList) {
        switch (FParser.Token()) {
            case toString: {
                QString s = FParser.TokenString();
                FParser.NextToken();
                while (FParser.IsChar('+')) {
                    FParser.NextToken();
                    FParser.CheckToken(toString);
                    s += FParser.TokenString();
                    FParser.NextToken();
                }
                FWriter.WriteString(s);
                return;
            }
            case toInteger: FWriter.WriteInteger(TakeInteger(false)); return;
            case toFloat: ConvertFloat(false); return;
            case toSymbol: {
                const QString ident = TakeDottedSymbol();
                // Null is the end mark of a list; inside one it would end it.
                if (inList && SameText(ident, u"Null")) FParser.Error(QStringLiteral("Null cannot stand in a list"));
                FWriter.WriteIdent(ident);
                return;
            }
            case toChar: break;
            case toEOF: FParser.Error(QStringLiteral("Value expected"));
        }
        if (FParser.IsChar('-')) {
            FParser.NextToken();
            if (FParser.Token() == toFloat)
                ConvertFloat(true);
            else
                FWriter.WriteInteger(TakeInteger(true));
        } else if (FParser.IsChar('[')) {
            ConvertSet();
        } else if (FParser.IsChar('(')) {
            TLevel level(FDepth, FParser);
            FParser.NextToken();
            FWriter.WriteListBegin();
            while (!FParser.IsChar(')')) ConvertValue(true);
            FWriter.WriteListEnd();
            FParser.NextToken();
        } else if (FParser.IsChar('{')) {
            FWriter.WriteBinary(FParser.HexToBinary());
        } else if (FParser.IsChar('<')) {
            ConvertCollection();
        } else {
            FParser.Error(QStringLiteral("Invalid property value"));
        }
    }

    void ConvertFloat(bool negative) {
        const QString text = FParser.TokenString();
        const char type = FParser.FloatType();
        if (type == 'c') {
            FWriter.WriteCurrency(ParseCurrency(text, negative));
        } else {
            bool ok = false;
            double v = text.toDouble(&ok);
            if (!ok || !std::isfinite(v)) FParser.Error(QStringLiteral("Invalid number"));
            if (negative) v = -v;
            if (type == 's') {
                if (std::fabs(v) > std::numeric_limits<float>::max())
                    FParser.Error(QStringLiteral("Number out of range"));
                FWriter.WriteSingle(float(v));
            } else if (type == 'd') {
                FWriter.WriteDate(v);
            } else {
                FWriter.WriteFloat(v);
            }
        }
        FParser.NextToken();
    }

    // Exact: "12.3456" is 123456 ten-thousandths, with no binary rounding.
    qint64 ParseCurrency(const QString& text, bool negative) {
        if (text.contains(u'e') || text.contains(u'E')) {
            const double v = text.toDouble() * 10000.0;
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) FParser.Error(QStringLiteral("Number out of range"));
            return negative ? -std::llround(v) : std::llround(v);
        }
        const qsizetype dot = text.indexOf(u'.');
        const QString whole = dot < 0 ? text : text.left(dot);
        QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
        const bool roundUp = fraction.size() > 4 && fraction[4] >= u'5';
        fraction = fraction.left(4).leftJustified(4, u'0');
        // A negative amount may reach one unit further than a positive one.
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        quint64 value = 0;
        for (QChar d : whole + fraction) {
            const quint64 digit = quint64(d.unicode() - '0');
            if (value > (limit - digit) / 10) FParser.Error(QStringLiteral("Number out of range"));
            value = value * 10 + digit;
        }
        if (roundUp) {
            if (value == limit) FParser.Error(QStringLiteral("Number out of range"));
            ++value;
        }
        return negative ? qint64(quint64(0) - value) : qint64(value);
    }

    void ConvertSet() {
        FParser.NextToken();
        QStringList members;
        while (!FParser.IsChar(']')) {
            members << TakeSymbol();
            if (FParser.IsChar(',')) {
                FParser.NextToken();
                FParser.CheckToken(toSymbol);
            } else if (!FParser.IsChar(']')) {
                FParser.Error(QStringLiteral("',' or ']' expected"));
            }
        }
        FParser.NextToken();
        FWriter.WriteSet(members);
    }

    void ConvertCollection() {
        TLevel level(FDepth, FParser);
        FParser.NextToken();
        FWriter.WriteValue(vaCollection);
        while (!FParser.IsChar('>')) {
            if (!FParser.TokenSymbolIs(u"item")) FParser.Error(QStringLiteral("'item' expected"));
            FParser.NextToken();
            if (FParser.IsChar('[')) {
                FParser.NextToken();
                FWriter.WriteInteger(TakeSignedInteger());
                FParser.CheckChar(']');
                FParser.NextToken();
            }
            FWriter.WriteListBegin();
            while (!FParser.TokenSymbolIs(u"end")) ConvertProperty();
            FWriter.WriteListEnd();
            FParser.NextToken();
        }
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    TParser FParser;
    TWriter FWriter;
    int FDepth = 0;
};

}  // namespace

void ObjectTextToBinary(TStream& input, TStream& output) {
    const qint64 size = input.Size() - input.Position();
    QByteArray bytes(size > 0 ? size : 0, Qt::Uninitialized);
    input.ReadBuffer(bytes.data(), bytes.size());
    TTextToBinary(QString::fromUtf8(bytes), output).Run();
}

QByteArray ObjectTextToBinary(const QString& text) {
    TMemoryStream output;
    TTextToBinary(text, output).Run();
    return output.Bytes();
}

QString ComponentToText(TComponent* component) {
    TMemoryStream binary;
    binary.WriteComponent(component);
    return ObjectBinaryToText(binary.Bytes());
}

TComponent* ReadComponentFromText(const QString& text, TComponent* instance) {
    TMemoryStream binary(ObjectTextToBinary(text));
    return binary.ReadComponent(instance);
}

}  // namespace kvplatform
