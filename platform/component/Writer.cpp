#include "kvprev/platform/component/Writer.h"

#include "kvprev/platform/component/Collection.h"
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>

namespace kvplatform {

namespace {

// Sets the property-name prefix for the scope.
class TPathScope {
public:
    TPathScope(QString& path, const QString& value) : FPath(path), FSaved(path) { path = value; }
    ~TPathScope() { FPath = FSaved; }
    TPathScope(const TPathScope&) = delete;
    TPathScope& operator=(const TPathScope&) = delete;

private:
    QString& FPath;
    QString FSaved;
};

class TDepthGuard {
public:
    explicit TDepthGuard(int& depth) : FDepth(depth) {
        if (++FDepth > kMaxStreamNesting) {
            --FDepth;
            throw EWriteError(QStringLiteral("Objects nested too deeply to write"));
        }
    }
    ~TDepthGuard() { --FDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int& FDepth;
};

}  // namespace

void TWriter::WriteRaw(const void* data, qint64 count) { FStream.WriteBuffer(data, count); }

template <class T>
void TWriter::WriteLE(T value) {
    const T le = qToLittleEndian(value);
    WriteRaw(&le, sizeof le);
}

void TWriter::WriteValue(TValueType value) {
    const quint8 tag = value;
    WriteRaw(&tag, 1);
}

void TWriter::WriteStr(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > 255) throw EWriteError(QStringLiteral("Name too long to write: %1").arg(name.left(40)));
    const quint8 length = quint8(bytes.size());
    WriteRaw(&length, 1);
    WriteRaw(bytes.constData(), bytes.size());
}

void TWriter::WriteClassName(const QString& name) {
    if (name.toUtf8().size() >= 0xF0)
        throw EWriteError(QStringLiteral("Class name too long to write: %1").arg(name.left(40)));
    WriteStr(name);
}

void TWriter::WriteInteger(qint64 value) {
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        WriteValue(vaInt8);
        WriteLE(qint8(value));
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        WriteValue(vaInt16);
        WriteLE(qint16(value));
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteValue(vaInt32);
        WriteLE(qint32(value));
    } else {
        WriteValue(vaInt64);
        WriteLE(qint64(value));
    }
}

void TWriter::WriteString(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (value.isValidUtf16() && utf8.size() < 2 * value.size()) {
        const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return quint8(c) < 0x80; });
        if (!ascii) {
            WriteValue(vaUTF8String);
            WriteLE(quint32(utf8.size()));
        } else if (utf8.size() > 255) {
            WriteValue(vaLString);
            WriteLE(quint32(utf8.size()));
        } else {
            WriteValue(vaString);
            WriteLE(quint8(utf8.size()));
        }
        WriteRaw(utf8.constData(), utf8.size());
        return;
    }
    WriteValue(vaWString);
    WriteLE(quint32(value.size()));
    for (QChar c : value) WriteLE(quint16(c.unicode()));
}

void TWriter::WriteIdent(const QString& ident) {
    if (SameText(ident, u"False"))
        WriteValue(vaFalse);
    else if (SameText(ident, u"True"))
        WriteValue(vaTrue);
    else if (SameText(ident, u"nil"))
        WriteValue(vaNil);
    else if (SameText(ident, u"Null"))
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteFloat(double value) {
    WriteValue(vaDouble);
    WriteLE(std::bit_cast<quint64>(value));
}

void TWriter::WriteSingle(float value) {
    WriteValue(vaSingle);
    WriteLE(std::bit_cast<quint32>(value));
}

void TWriter::WriteCurrency(qint64 tenThousandths) {
    WriteValue(vaCurrency);
    WriteLE(tenThousandths);
}

void TWriter::WriteDate(double days) {
    WriteValue(vaDate);
    WriteLE(std::bit_cast<quint64>(days));
}

void TWriter::WriteBinary(const QByteArray& bytes) {
    WriteValue(vaBinary);
    WriteLE(quint32(bytes.size()));
    WriteRaw(bytes.constData(), bytes.size());
}

void TWriter::WriteSet(const QStringList& members) {
    WriteValue(vaSet);
    for (const QString& m : members) WriteStr(m);
    WriteStr(QString());
}

void TWriter::WritePrefix(int flags, int childPos) {
    if (flags == 0) return;
    const quint8 prefix = quint8(0xF0 | (flags & ffAllFlags));
    WriteRaw(&prefix, 1);
    if (flags & ffChildPos) WriteInteger(childPos);
}

void TWriter::WriteSignature() { WriteRaw("TPF0", 4); }

void TWriter::WriteRootComponent(TComponent* root) {
    FRoot = root;
    FLookupRoot = root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
    TDepthGuard depth(FDepth);
    component->Include(csWriting);
    struct Unmark {
        TComponent* c;
        ~Unmark() { c->Exclude(csWriting); }
    } unmark{component};
    WriteClassName(component->ClassName());
    WriteStr(component->Name());
    component->WriteState(*this);
}

void TWriter::WriteData(TComponent* instance) {
    WriteProperties(instance);
    WriteListEnd();
    instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance) {
    for (const TPropInfo* prop : instance->ClassType().Properties())
        if (prop->Writable() && prop->Stored(*instance)) WriteProperty(instance, *prop);
    instance->DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo& prop) {
    const QString name = FPropPath + prop.Name;
    switch (prop.Kind) {
        case TPropKind::Integer:
        case TPropKind::Boolean:
        case TPropKind::Enumeration:
        case TPropKind::Set: {
            const qint64 value = prop.GetOrd(*instance);
            if (prop.DefaultOrd && *prop.DefaultOrd == value) return;
            WriteStr(name);
            if (prop.Kind == TPropKind::Boolean) {
                WriteBoolean(value != 0);
            } else if (prop.Kind == TPropKind::Enumeration) {
                if (value < 0 || value >= prop.Enum->Count())
                    throw EWriteError(QStringLiteral("%1 holds %2, which %3 does not name")
                                          .arg(name)
                                          .arg(value)
                                          .arg(prop.Enum->TypeName));
                WriteIdent(prop.Enum->Names[size_t(value)]);
            } else if (prop.Kind == TPropKind::Set) {
                QStringList members;
                for (int i = 0; i < prop.Enum->Count() && i < 64; ++i)
                    if (quint64(value) & (quint64(1) << i)) members << prop.Enum->Names[size_t(i)];
                WriteSet(members);
            } else {
                QString ident;
                if (prop.Idents && prop.Idents->ToIdent(value, ident))
                    WriteIdent(ident);
                else
                    WriteInteger(value);
            }
            return;
        }
        case TPropKind::String: {
            const QString value = prop.GetStr(*instance);
            if (value.isEmpty()) return;
            WriteStr(name);
            WriteString(value);
            return;
        }
        case TPropKind::Float: {
            const double value = prop.GetFloat(*instance);
            if (value == 0) return;
            WriteStr(name);
            WriteFloat(value);
            return;
        }
        case TPropKind::Component: {
            TComponent* value = prop.GetComponent(*instance);
            const QString path = value ? ReferencePath(value) : QString();
            if (path.isEmpty()) return;
            WriteStr(name);
            WriteIdent(path);
            return;
        }
        case TPropKind::Event: {
            const TMethod m = prop.GetMethod(*instance);
            // Only handlers of the root can be named: the reader looks them up there.
            if (!m.Info || m.Data != FLookupRoot) return;
            WriteStr(name);
            WriteIdent(m.Info->Name);
            return;
        }
        case TPropKind::Persistent: {
            TPersistent* object = prop.GetPersistent(*instance);
            if (!object) return;
            TDepthGuard depth(FDepth);
            if (auto* collection = dynamic_cast<TCollection*>(object)) {
                WriteStr(name);
                WriteCollection(collection);
                return;
            }
            TPathScope path(FPropPath, name + u'.');
            WriteProperties(object);
            return;
        }
    }
}

void TWriter::WriteCollection(TCollection* collection) {
    WriteValue(vaCollection);
    {
        TPathScope path(FPropPath, QString());
        for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
    }
    WriteListEnd();
}

// The name a reference is stored by: the component's name when the root owns
// it, its owners' names joined by '.' up to the root otherwise
// ("kvPrev1.Default", "Form2.Button1"); empty when some name is empty.
QString TWriter::ReferencePath(TComponent* component) const {
    if (component == FLookupRoot) return component->Name();
    QStringList parts;
    for (TComponent* c = component; c && c != FLookupRoot; c = c->Owner()) {
        if (c->Name().isEmpty()) return QString();
        parts.prepend(c->Name());
    }
    return parts.join(u'.');
}

void TWriter::DefineProperty(const QString& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    WriteStr(FPropPath + name);
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const QString& name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
    if (!hasData || !writeData) return;
    TMemoryStream block;
    writeData(block);
    WriteStr(FPropPath + name);
    WriteBinary(block.Bytes());
}

}  // namespace kvplatform
