#pragma once
// TWriter: writes components and values in the binary component-stream
// format. Values take the shortest encoding: integers the smallest of 1, 2,
// 4 or 8 bytes; strings as described at WriteString.
#include "kvprev/platform/component/Filer.h"

#include <QByteArray>
#include <QStringList>

namespace kvplatform {

class TPersistent;
class TCollection;
struct TPropInfo;

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& stream) : TFiler(stream) {}

    void DefineProperty(const QString& name, const TReaderProc& readData, const TWriterProc& writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const QString& name, const TStreamProc& readData, const TStreamProc& writeData,
                              bool hasData) override;

    // "TPF0" and the component, with root as the root that names references.
    void WriteRootComponent(TComponent* root);
    void WriteSignature();
    void WriteComponent(TComponent* component);
    // The records, their end, the children (GetChildren), their end.
    void WriteData(TComponent* instance);
    // The stored published properties, then DefineProperties.
    void WriteProperties(TPersistent* instance);
    void WriteCollection(TCollection* collection);

    void WritePrefix(int flags, int childPos);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(qint64 value);
    void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
    // Let U be the UTF-8 form. When U has fewer bytes than twice the number
    // of UTF-16 code units: UTF-8 if any byte is 0x80 or above, else a long
    // string beyond 255 bytes, else a short string. Otherwise (the empty
    // string too, and text that is not valid UTF-16) UTF-16.
    void WriteString(const QString& value);
    // An identifier; "False", "True", "nil" and "Null" get their own tags.
    void WriteIdent(const QString& ident);
    void WriteFloat(double value);
    void WriteSingle(float value);
    void WriteCurrency(qint64 tenThousandths);
    void WriteDate(double days);
    void WriteBinary(const QByteArray& bytes);
    void WriteSet(const QStringList& members);
    // An untagged name (class, component, property names; at most 255 bytes).
    void WriteStr(const QString& name);
    // The class name that starts a component: under 240 bytes, since a first
    // byte of 0xF0 and above is the prefix of flags.
    void WriteClassName(const QString& name);
    void WriteValue(TValueType value);

private:
    void WriteProperty(TPersistent* instance, const TPropInfo& prop);
    QString ReferencePath(TComponent* component) const;
    void WriteRaw(const void* data, qint64 count);
    template <class T>
    void WriteLE(T value);

    QString FPropPath;  // "Font." while writing the properties of a nested object
    int FDepth = 0;
};

}  // namespace kvplatform
