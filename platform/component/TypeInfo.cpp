#include "kvprev/platform/component/TypeInfo.h"

#include "kvprev/platform/base/Color.h"

#include <cstdint>
#include <memory>

namespace kvplatform {

namespace {

bool IsIdentStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool IsIdentChar(QChar c) { return IsIdentStart(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }

char16_t AsciiLower(char16_t u) { return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u; }

}  // namespace

bool IsValidIdent(QStringView name) {
    if (name.isEmpty() || !IsIdentStart(name.front())) return false;
    for (QChar c : name)
        if (!IsIdentChar(c)) return false;
    return true;
}

bool IsValidDottedIdent(QStringView name) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = name.indexOf(u'.', start);
        const QStringView part = dot < 0 ? name.mid(start) : name.mid(start, dot - start);
        if (!IsValidIdent(part)) return false;
        if (dot < 0) return true;
        start = dot + 1;
    }
}

bool SameText(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode())) return false;
    return true;
}

TEnumInfo::TEnumInfo(QString typeName, std::initializer_list<const char*> names) : TypeName(std::move(typeName)) {
    for (const char* n : names) Names.push_back(QString::fromLatin1(n));
}

int TEnumInfo::IndexOf(QStringView name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Names[size_t(i)], name)) return i;
    return -1;
}

TIdentMap TIdentMap::FromTable(std::initializer_list<Entry> entries) {
    auto table = std::make_shared<std::vector<Entry>>(entries);
    TIdentMap map;
    map.ToIdent = [table](qint64 value, QString& ident) {
        for (const Entry& e : *table)
            if (e.Value == value) {
                ident = QString::fromLatin1(e.Name);
                return true;
            }
        return false;
    };
    map.FromIdent = [table](QStringView ident, qint64& value) {
        for (const Entry& e : *table)
            if (SameText(QString::fromLatin1(e.Name), ident)) {
                value = e.Value;
                return true;
            }
        return false;
    };
    return map;
}

const TIdentMap& ColorIdents() {
    static const TIdentMap map{
        [](qint64 value, QString& ident) {
            const char* name = nullptr;
            if (value < INT32_MIN || value > UINT32_MAX || !ColorToIdent(TColor(std::uint32_t(value)), &name))
                return false;
            ident = QString::fromLatin1(name);
            return true;
        },
        [](QStringView ident, qint64& value) {
            TColor color = 0;
            if (!IdentToColor(ident.toLatin1().constData(), &color)) return false;
            value = color;
            return true;
        }};
    return map;
}

}  // namespace kvplatform
