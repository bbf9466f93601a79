#pragma once
// Names of values as stored forms write them: the identifiers of an
// enumeration ("poPortrait"), and integers that have names ("clBtnFace",
// "crHourGlass"). Identifiers compare without regard to ASCII case.
#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <vector>

// A valid identifier: an ASCII letter or '_', then letters, digits and '_'.
namespace kvplatform {

bool IsValidIdent(QStringView name);
// A dotted identifier ("kvPrev1.Default", "Font.Name"): valid identifiers joined by '.'.
bool IsValidDottedIdent(QStringView name);
// Equal, ignoring the case of ASCII letters only.
bool SameText(QStringView a, QStringView b);

// The identifiers of an enumeration, value i named Names[i].
// An enumeration and its names come from one list, LIST(X) = X(a) X(b) ...:
//   enum TAlign { KV_ALIGN_VALUES(KV_ENUM_IDENT) };  and  KV_ENUM_INFO(TAlign, KV_ALIGN_VALUES)
#define KV_ENUM_IDENT(name) name,
#define KV_ENUM_NAME(name) #name,
#define KV_ENUM_INFO(Type, LIST) ::kvplatform::TEnumInfo(#Type, {LIST(KV_ENUM_NAME)})

struct TEnumInfo {
    QString TypeName;
    std::vector<QString> Names;

    TEnumInfo(QString typeName, std::initializer_list<const char*> names);
    int Count() const { return int(Names.size()); }
    // The value named name, or -1.
    int IndexOf(QStringView name) const;
};

// Integers with names: a value is written as its identifier when it has one.
struct TIdentMap {
    std::function<bool(qint64 value, QString& ident)> ToIdent;
    std::function<bool(QStringView ident, qint64& value)> FromIdent;

    struct Entry {
        qint64 Value;
        const char* Name;
    };
    // A map over a fixed table of names.
    static TIdentMap FromTable(std::initializer_list<Entry> entries);
};

// The colour names ("clWhite", "clBtnFace").
const TIdentMap& ColorIdents();

}  // namespace kvplatform
