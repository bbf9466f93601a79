// The binary component stream rendered as its text form.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Filer.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/TypeInfo.h"

#include <QLocale>

#include <cmath>

namespace kvplatform {

namespace {

constexpr int kBytesPerLine = 32;
constexpr qsizetype kCharsPerStringPiece = 64;

// A record name the text parser would take for a keyword: in an object
// "object", "inherited", "inline" and "end" start or end objects; in a
// collection item only "end" ends the item.
bool IsKeyword(QStringView name, bool inItem) {
    const QStringView first = name.left(name.indexOf(u'.'));
    if (SameText(first, u"end")) return true;
    return !inItem && (SameText(first, u"object") || SameText(first, u"inherited") || SameText(first, u"inline"));
}

QString Indent(int n) { return QString(n, u' '); }

// One piece of a string: printable ASCII in quotes, every other unit as #n.
QString Quote(QStringView s) {
    QString out;
    bool quoted = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0x7E) {
            if (!quoted) out += u'\'';
            quoted = true;
            out += c;
            if (u == '\'') out += c;
        } else {
            if (quoted) out += u'\'';
            quoted = false;
            out += u'#' + QString::number(u);
        }
    }
    if (quoted) out += u'\'';
    return out.isEmpty() ? QStringLiteral("''") : out;
}

QString FormatFloat(double v) {
    if (!std::isfinite(v)) throw EReadError(QStringLiteral("A number that is not finite has no text form"));
    if (v == 0 && std::signbit(v)) return QStringLiteral("-0.0");  // Qt writes it as "0"
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

QString FormatCurrency(qint64 tenThousandths) {
    const bool negative = tenThousandths < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    return QStringLiteral("%1%2.%3c")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

class TBinaryToText {
public:
    explicit TBinaryToText(TStream& input) : FReader(input) {}

    QString Run() {
        FReader.ReadSignature();
        ConvertObject(0);
        return FOut;
    }

private:
    class TLevel {
    public:
        explicit TLevel(int& depth) : FDepth(depth) {
            if (++FDepth > kMaxStreamNesting) {
                --FDepth;
                throw EReadError(QStringLiteral("Stream nested too deeply"));
            }
        }
        ~TLevel() { --FDepth; }
        TLevel(const TLevel&) = delete;
        TLevel& operator=(const TLevel&) = delete;

    private:
        int& FDepth;
    };

    static void CheckName(const QString& name, bool dotted) {
        const bool valid = dotted ? IsValidDottedIdent(name) : IsValidIdent(name);
        if (!valid) throw EReadError(QStringLiteral("Invalid name in stream: %1").arg(name.left(40)));
    }

    void ConvertObject(int indent) {
        TLevel level(FDepth);
        int flags = 0, childPos = 0;
        FReader.ReadPrefix(flags, childPos);
        const QString className = FReader.ReadStr();
        const QString name = FReader.ReadStr();
        CheckName(className, false);
        if (!name.isEmpty()) CheckName(name, false);
        FOut += Indent(indent);
        FOut += (flags & ffInherited) ? u"inherited " : (flags & ffInline) ? u"inline " : u"object ";
        if (!name.isEmpty()) FOut += name + QStringLiteral(": ");
        FOut += className;
        if (flags & ffChildPos) FOut += QStringLiteral(" [%1]").arg(childPos);
        FOut += u'\n';
        while (!FReader.EndOfList()) ConvertProperty(indent + 2, false);
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) ConvertObject(indent + 2);
        FReader.ReadListEnd();
        FOut += Indent(indent) + QStringLiteral("end\n");
    }

    void ConvertProperty(int indent, bool inItem) {
        const QString name = FReader.ReadStr();
        CheckName(name, true);
        if (IsKeyword(name, inItem)) throw EReadError(QStringLiteral("A record named %1 has no text form").arg(name));
        FOut += Indent(indent) + name + QStringLiteral(" = ");
        ConvertValue(indent, false);
        FOut += u'\n';
    }

    void ConvertValue(int indent, bool inList) {
        switch (FReader.NextValue()) {
            case vaList: {
                TLevel level(FDepth);
                FReader.ReadValue();
                FOut += u'(';
                while (!FReader.EndOfList()) {
                    FOut += u'\n' + Indent(indent + 2);
                    ConvertValue(indent + 2, true);
                }
                FReader.ReadListEnd();
                FOut += u')';
                return;
            }
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64: FOut += QString::number(FReader.ReadInt64()); return;
            case vaExtended:
            case vaDouble: FOut += FormatFloat(FReader.ReadFloat()); return;
            case vaSingle: FOut += FormatFloat(FReader.ReadSingle()) + u's'; return;
            case vaCurrency: FOut += FormatCurrency(FReader.ReadCurrency()); return;
            case vaDate: FOut += FormatFloat(FReader.ReadDate()) + u'd'; return;
            case vaString:
            case vaLString:
            case vaWString:
            case vaUTF8String: ConvertString(FReader.ReadString(), indent); return;
            case vaIdent: {
                const QString ident = FReader.ReadIdent();
                CheckName(ident, true);
                // Text would read it back as the end mark.
                if (inList && SameText(ident, u"Null"))
                    throw EReadError(QStringLiteral("An identifier Null inside a list has no text form"));
                FOut += ident;
                return;
            }
            case vaFalse:
            case vaTrue:
            case vaNil:
            case vaNull: FOut += FReader.ReadIdent(); return;
            case vaBinary: {
                const QByteArray bytes = FReader.ReadBinary();
                FOut += u'{';
                for (qsizetype i = 0; i < bytes.size(); i += kBytesPerLine)
                    FOut +=
                        u'\n' + Indent(indent + 2) + QString::fromLatin1(bytes.mid(i, kBytesPerLine).toHex().toUpper());
                FOut += u'}';
                return;
            }
            case vaSet: {
                const QStringList members = FReader.ReadSet();
                for (const QString& m : members) CheckName(m, false);
                FOut += u'[' + members.join(QStringLiteral(", ")) + u']';
                return;
            }
            case vaCollection: ConvertCollection(indent); return;
        }
    }

    void ConvertString(const QString& s, int indent) {
        if (s.size() <= kCharsPerStringPiece) {
            FOut += Quote(s);
            return;
        }
        for (qsizetype i = 0; i < s.size(); i += kCharsPerStringPiece) {
            FOut += (i == 0 ? QString(u'\n') : QStringLiteral(" +\n")) + Indent(indent + 2);
            FOut += Quote(QStringView(s).mid(i, kCharsPerStringPiece));
        }
    }

    void ConvertCollection(int indent) {
        TLevel level(FDepth);
        FReader.ReadValue();
        FOut += u'<';
        while (!FReader.EndOfList()) {
            FOut += u'\n' + Indent(indent + 2) + QStringLiteral("item");
            const TValueType t = FReader.NextValue();
            if (t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64)
                FOut += QStringLiteral(" [%1]").arg(FReader.ReadInt64());
            FOut += u'\n';
            FReader.ReadListBegin();
            while (!FReader.EndOfList()) ConvertProperty(indent + 4, true);
            FReader.ReadListEnd();
            FOut += Indent(indent + 2) + QStringLiteral("end");
        }
        FReader.ReadListEnd();
        FOut += u'>';
    }

    TReader FReader;
    QString FOut;
    int FDepth = 0;
};

}  // namespace

void ObjectBinaryToText(TStream& input, TStream& output) {
    const QByteArray text = TBinaryToText(input).Run().toUtf8();
    output.WriteBuffer(text.constData(), text.size());
}

QString ObjectBinaryToText(const QByteArray& binary) {
    TMemoryStream input(binary);
    return TBinaryToText(input).Run();
}

}  // namespace kvplatform
