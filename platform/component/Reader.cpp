/*
 * Turns a tagged binary stream into live components. A root read checks the signature, finds or
 * creates the root, and lets each component's ReadState pull in its records; property values go
 * through the TPropInfo setters, or to DefineProperties when no writable property matches.
 * FCurrent, FParent and FLookupRoot carry the context of the recursion, while FLoaded and FCreated
 * remember what must be finished or undone. References to components are only queued during the
 * read and are resolved before Loaded is called. A failure anywhere unwinds to ReadRootComponent,
 * which drops the queued references and frees the components created.
 */
#include "kvprev/platform/component/Reader.h"

#include "kvprev/platform/component/Collection.h"
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Fixups.h"
#include "kvprev/platform/component/GlobalComponents.h"
#include "kvprev/platform/component/MemoryStream.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

// Counts one level of lists, collections or components for the scope.
namespace kvplatform {

// Holds one level of the reader's FDepth for as long as it lives. Recursive reads take one first,
// so a crafted or damaged stream ends in EReadError before it exhausts the call stack.
class TNestingGuard {
public:
    explicit TNestingGuard(TReader& reader) : FDepth(reader.FDepth) {
        if (++FDepth > kMaxStreamNesting) {
            // A constructor that throws gets no destructor call, so the increment has to be taken
            // back here.
            --FDepth;
            throw EReadError(QStringLiteral("Stream nested too deeply"));
        }
    }
    ~TNestingGuard() { --FDepth; }
    // A copy would decrement FDepth a second time when destroyed.
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    // Refers to the reader's own counter, so the reader must outlive the guard.
    int& FDepth;
};

namespace {

// A failure while reading one record, already named with its component and
// record, so that enclosing records do not name it again.
class ERecordError : public EReadError {
public:
    using EReadError::EReadError;
};

// Converts an 80-bit extended by hand, since not every platform has that type. The first 8 bytes
// are the mantissa with an explicit integer bit, the last 2 the sign and a 15-bit exponent biased
// by 16383. For 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp scales 2^63 by -63 and
// gives 1.
double ExtendedToDouble(const quint8 (&bytes)[10]) {
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes);
    const quint16 signExponent = qFromLittleEndian<quint16>(bytes + 8);
    const int exponent = signExponent & 0x7FFF;
    double value = 0;
    // The shift drops the explicit integer bit: infinity has no other mantissa bits set, a NaN has
    // some.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) == 0 ? INFINITY : NAN;
    else if (exponent != 0 || mantissa != 0)
        value = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (signExponent & 0x8000) ? -value : value;
}

bool IsIntegerTag(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }

// Names a component for error messages: its Name, its class name while it has no Name, or "?" when
// there is no component.
QString Label(const TComponent* c) {
    if (!c) return QStringLiteral("?");
    return c->Name().isEmpty() ? c->ClassName() : c->Name();
}

}  // namespace

// Raw reading -----------------------------------------------------------------

void TReader::ReadRaw(void* buffer, qint64 count) { FStream.ReadBuffer(buffer, count); }

template <class T>
T TReader::ReadLE() {
    // Values are stored little-endian; the conversion changes nothing on a little-endian machine
    // and swaps the bytes on others.
    T value;
    ReadRaw(&value, sizeof value);
    return qFromLittleEndian(value);
}

// A 4-byte count of units of unitSize bytes, no more than the bytes left.
quint32 TReader::ReadLength(qint64 unitSize) {
    const quint32 count = ReadLE<quint32>();
    const qint64 left = FStream.Size() - FStream.Position();
    // The product is formed in 64 bits, so a large 32-bit count cannot wrap around and pass. A
    // count of 5 with unitSize 2 needs 10 bytes left.
    if (qint64(count) * unitSize > left) throw EReadError(QStringLiteral("Length beyond the end of the stream"));
    return count;
}

void TReader::SkipBytes(qint64 count) {
    // Seek transfers no data, so the bounds are checked here before moving.
    if (count > FStream.Size() - FStream.Position()) throw EReadError(QStringLiteral("Stream read error"));
    FStream.Seek(count, soCurrent);
}

void TReader::InvalidValue(const char* expected) {
    throw EReadError(QStringLiteral("Invalid property value: %1 expected").arg(QLatin1String(expected)));
}

// Leaves the position unchanged by stepping back over the byte just read.
quint8 TReader::PeekByte() {
    const quint8 b = ReadLE<quint8>();
    FStream.Seek(-1, soCurrent);
    return b;
}

// Values ----------------------------------------------------------------------

bool TReader::EndOfList() { return PeekByte() == vaNull; }

// Looks at the tag without consuming it, but goes through ReadValue, so an unknown tag raises here
// too. EndOfList uses PeekByte instead, because its next byte may be a name length or a component
// prefix and not a tag at all.
TValueType TReader::NextValue() {
    const TValueType t = ReadValue();
    FStream.Seek(-1, soCurrent);
    return t;
}

TValueType TReader::ReadValue() {
    const quint8 tag = ReadLE<quint8>();
    // The check comes before the cast, so that callers switching on the result see known tags
    // only.
    if (tag > vaLastValueType)
        throw EReadError(QStringLiteral("Unknown value tag 0x%1").arg(tag, 2, 16, QLatin1Char('0')));
    return TValueType(tag);
}

void TReader::CheckValue(TValueType expected) {
    if (ReadValue() != expected)
        InvalidValue(expected == vaNull   ? "the end of a list"
                     : expected == vaList ? "a list"
                                          : "another kind of value");
}

// An 8-byte integer is refused even when its value would fit; callers that accept one use
// ReadInt64.
qint32 TReader::ReadInteger() {
    switch (ReadValue()) {
        case vaInt8: return ReadLE<qint8>();
        case vaInt16: return ReadLE<qint16>();
        case vaInt32: return ReadLE<qint32>();
        default: InvalidValue("an integer");
    }
}

qint64 TReader::ReadInt64() {
    // The tag is only peeked at, because ReadInteger must read it again for the shorter encodings.
    if (NextValue() == vaInt64) {
        ReadValue();
        return ReadLE<qint64>();
    }
    return ReadInteger();
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
        case vaFalse: return false;
        case vaTrue: return true;
        default: InvalidValue("True or False");
    }
}

QString TReader::ReadString() {
    switch (ReadValue()) {
        case vaString: {
            // The length is a single byte, so at most 255 bytes are allocated and ReadLength is
            // not needed.
            QByteArray bytes(ReadLE<quint8>(), Qt::Uninitialized);
            ReadRaw(bytes.data(), bytes.size());
            return QString::fromUtf8(bytes);
        }
        case vaLString:
        case vaUTF8String: {
            QByteArray bytes(ReadLength(1), Qt::Uninitialized);
            ReadRaw(bytes.data(), bytes.size());
            return QString::fromUtf8(bytes);
        }
        case vaWString: {
            // The count is in UTF-16 units, not bytes: a count of 3 reads 6 bytes.
            QString text(ReadLength(2), Qt::Uninitialized);
            ReadRaw(text.data(), text.size() * 2);
            if constexpr (std::endian::native != std::endian::little)
                for (QChar& c : text) c = QChar(qFromLittleEndian(c.unicode()));
            return text;
        }
        default: InvalidValue("a string");
    }
}

// The constants have tags of their own and carry no text, so their names are supplied here.
QString TReader::ReadIdent() {
    switch (ReadValue()) {
        case vaIdent: return ReadStr();
        case vaFalse: return QStringLiteral("False");
        case vaTrue: return QStringLiteral("True");
        case vaNil: return QStringLiteral("nil");
        case vaNull: return QStringLiteral("Null");
        default: InvalidValue("an identifier");
    }
}

// Each branch consumes the tag only once it is known, which leaves it in place for the integer
// fallback below.
double TReader::ReadFloat() {
    switch (NextValue()) {
        case vaExtended: {
            ReadValue();
            quint8 bytes[10];
            ReadRaw(bytes, sizeof bytes);
            return ExtendedToDouble(bytes);
        }
        case vaDouble:
        case vaDate: ReadValue(); return std::bit_cast<double>(ReadLE<quint64>());
        case vaSingle: ReadValue(); return std::bit_cast<float>(ReadLE<quint32>());
        // Currency is a 64-bit integer scaled by 10000: a stored 12345 gives 1.2345.
        case vaCurrency: ReadValue(); return double(ReadLE<qint64>()) / 10000.0;
        default: break;
    }
    // Checked before ReadInt64 so that the error asks for a number and not for an integer.
    if (!IsIntegerTag(NextValue())) InvalidValue("a number");
    return double(ReadInt64());
}

float TReader::ReadSingle() { return float(ReadFloat()); }

qint64 TReader::ReadCurrency() {
    if (NextValue() == vaCurrency) {
        ReadValue();
        // The scaled integer is returned as stored; going through a double could lose digits of a
        // large amount.
        return ReadLE<qint64>();
    }
    // Other numbers are scaled and rounded to the nearest unit: 1.5 gives 15000.
    return std::llround(ReadFloat() * 10000.0);
}

double TReader::ReadDate() { return ReadFloat(); }

QByteArray TReader::ReadBinary() {
    CheckValue(vaBinary);
    QByteArray bytes(ReadLength(1), Qt::Uninitialized);
    ReadRaw(bytes.data(), bytes.size());
    return bytes;
}

QStringList TReader::ReadSet() {
    CheckValue(vaSet);
    QStringList members;
    // An empty name, a lone zero length byte, ends the set.
    for (QString name = ReadStr(); !name.isEmpty(); name = ReadStr()) members << name;
    return members;
}

// One length byte and then UTF-8 text, without a tag. Class, component, property and set member
// names are all stored this way.
QString TReader::ReadStr() {
    QByteArray bytes(ReadLE<quint8>(), Qt::Uninitialized);
    ReadRaw(bytes.data(), bytes.size());
    return QString::fromUtf8(bytes);
}

// Moves past one complete value of any kind, nested content included, without building it. The
// amount skipped for each tag must match what the corresponding Read method consumes, or
// everything after it is misread.
void TReader::SkipValue() {
    switch (ReadValue()) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil: return;
        case vaList: {
            TNestingGuard depth(*this);
            while (!EndOfList()) SkipValue();
            ReadListEnd();
            return;
        }
        case vaInt8: SkipBytes(1); return;
        case vaInt16: SkipBytes(2); return;
        case vaInt32:
        case vaSingle: SkipBytes(4); return;
        case vaInt64:
        case vaCurrency:
        case vaDate:
        case vaDouble: SkipBytes(8); return;
        case vaExtended: SkipBytes(10); return;
        case vaString: SkipBytes(ReadLE<quint8>()); return;
        case vaIdent: ReadStr(); return;
        case vaBinary:
        case vaLString:
        case vaUTF8String: SkipBytes(ReadLength(1)); return;
        // ReadLength returns units, so the count is doubled to get bytes.
        case vaWString: SkipBytes(qint64(ReadLength(2)) * 2); return;
        case vaSet:
            while (!ReadStr().isEmpty()) {}
            return;
        case vaCollection: {
            TNestingGuard depth(*this);
            while (!EndOfList()) {
                // An item may start with an integer ahead of its list of records; ReadCollection
                // accepts the same optional number.
                if (IsIntegerTag(NextValue())) SkipValue();
                ReadListBegin();
                while (!EndOfList()) {
                    ReadStr();
                    SkipValue();
                }
                ReadListEnd();
            }
            ReadListEnd();
            return;
        }
    }
}

// Components ------------------------------------------------------------------

void TReader::ReadSignature() {
    char signature[4];
    ReadRaw(signature, sizeof signature);
    if (std::memcmp(signature, "TPF0", 4) != 0) throw EReadError(QStringLiteral("Invalid stream format"));
}

// The prefix is an optional byte whose high half is 0xF, with flags in the low half: 0xF1 gives
// flags 1. Any other byte is left unread, as it is already the length of the class name that
// follows.
void TReader::ReadPrefix(int& flags, int& childPos) {
    flags = 0;
    childPos = 0;
    const quint8 prefix = PeekByte();
    if ((prefix & 0xF0) != 0xF0) return;
    ReadLE<quint8>();
    flags = prefix & 0x0F;
    if (flags & ~ffAllFlags) throw EReadError(QStringLiteral("Invalid component prefix"));
    // The position must be consumed when its flag is set, or the class name would be read from the
    // wrong place.
    if (flags & ffChildPos) childPos = ReadInteger();
}

// Tries name, name_1, name_2 and so on until no global component other than root holds the
// candidate. If Form1 is taken by another component, the result is Form1_1; a root that already
// holds the name keeps it.
QString TReader::FindUniqueName(TComponent* root, const QString& name) const {
    QString candidate = name;
    for (int i = 1;; ++i) {
        TComponent* holder = FindGlobalComponent(candidate);
        if (!holder || holder == root) return candidate;
        candidate = QStringLiteral("%1_%2").arg(name).arg(i);
    }
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
    ReadSignature();
    int flags = 0, childPos = 0;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    // Owns a root made here until the read has succeeded, so that an exception frees it. A root
    // passed in by the caller is never freed.
    std::unique_ptr<TComponent> created;
    if (!root) {
        const TClassInfo* info = FindClass(className);
        if (!info || !info->CreateComponent) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
        created.reset(info->CreateComponent(nullptr));
        root = created.get();
    }
    FRoot = FLookupRoot = FOwner = root;
    try {
        const QString name = ReadStr();
        if (!root->ComponentState().Contains(csDesigning)) root->SetName(FindUniqueName(root, name));
        root->Include(csLoading);
        root->Include(csReading);
        // The root is listed before its children are read, which puts its Loaded call first.
        FLoaded.push_back(root);
        FCurrent = root;
        root->ReadState(*this);
        root->Exclude(csReading);
        // Must come before the loop below, so that Loaded can rely on references within this
        // stream.
        ResolveFixups(this);
        for (size_t i = 0; i < FLoaded.size(); ++i) {
            FLoaded[i]->Loaded();
            FLoaded[i]->Exclude(csLoading);
        }
        FLoaded.clear();
    } catch (...) {
        // The flags are cleared first, while every listed component still exists; FreeCreated
        // deletes some of them afterwards.
        for (TComponent* c : FLoaded) {
            c->Exclude(csReading);
            c->Exclude(csLoading);
        }
        FLoaded.clear();
        // Queued references point at this reader and at instances about to be deleted, so they go
        // before FreeCreated runs.
        DropFixups(this);
        FreeCreated();
        throw;
    }
    // The read succeeded, so the children now belong to their owner and must not be freed by this
    // reader.
    FCreated.clear();
    GlobalFixupReferences();
    return created ? created.release() : root;
}

TComponent* TReader::ReadComponent(TComponent* component) {
    TNestingGuard depth(*this);
    int flags = 0, childPos = 0;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    const QString name = ReadStr();
    TComponent* result = component;
    bool created = false;
    // An inherited component already exists in the owner and is only updated: it is found by its
    // stored name, and a missing one is an error and not a reason to create it.
    if (!result && (flags & ffInherited)) {
        result = FOwner ? FOwner->FindComponent(name) : nullptr;
        if (!result) throw EReadError(QStringLiteral("The inherited component %1 was not found").arg(name));
    }
    if (!result) {
        const TClassInfo* info = FindClass(className);
        if (!info || !info->CreateComponent) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
        result = info->CreateComponent(FOwner);
        // Freed again if the read fails.
        FCreated.push_back(result);
        created = true;
    }
    // FCurrent is put back on both ways out, because error messages and queued references take
    // their component from it.
    TComponent* const outer = FCurrent;
    try {
        result->Include(csLoading);
        result->Include(csReading);
        // A component that already existed keeps the name it has.
        if (created) result->SetName(name);
        result->SetParentComponent(FParent);
        FCurrent = result;
        result->ReadState(*this);
        result->Exclude(csReading);
    } catch (...) {
        FCurrent = outer;
        // This component has not joined FLoaded yet, so the root's cleanup would miss its flags.
        result->Exclude(csReading);
        result->Exclude(csLoading);
        throw;
    }
    FCurrent = outer;
    // Added only after ReadState returns, so components read within it come earlier. With a panel
    // P on root R and a button B on P, Loaded runs for R, B, P.
    FLoaded.push_back(result);
    return result;
}

void TReader::FreeCreated() {
    while (!FCreated.empty()) {
        TComponent* c = FCreated.back();
        // Taken off the list before the delete, so the list never holds a freed pointer.
        FCreated.pop_back();
        delete c;
    }
}

// Two lists follow each other, properties and then children, and each has its own end mark. The
// children get instance as their parent, but their owner stays FOwner.
void TReader::ReadData(TComponent* instance) {
    while (!EndOfList()) ReadProperty(instance);
    ReadListEnd();
    TComponent* const outerParent = FParent;
    FParent = instance;
    try {
        while (!EndOfList()) ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        FParent = outerParent;
        throw;
    }
    FParent = outerParent;
}

// Records ---------------------------------------------------------------------

void TReader::ReadProperty(TPersistent* instance) {
    const QString path = ReadStr();
    try {
        TPersistent* object = instance;
        // A dotted path walks through owned objects: for "Font.Size" the loop follows Font, and
        // Size is then looked up on the object it returned. A part that is missing or is not a
        // Persistent property fails the record.
        const QStringList parts = path.split(u'.');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* prop = object->ClassType().FindProperty(parts[i]);
            TPersistent* nested = prop && prop->Kind == TPropKind::Persistent ? prop->GetPersistent(*object) : nullptr;
            if (!nested) throw EReadError(QStringLiteral("Property %1 does not exist").arg(path));
            object = nested;
        }
        const TPropInfo* prop = object->ClassType().FindProperty(parts.back());
        // A writable published property takes precedence; DefineProperties is asked only when
        // there is none.
        if (prop && prop->Writable()) {
            ReadPropValue(object, *prop);
            return;
        }
        // Resets the claim state on every way out, exceptions included, so that it cannot leak
        // into the next record.
        struct Claim {
            TReader& r;
            ~Claim() {
                r.FPropName.clear();
                r.FPropClaimed = false;
            }
        } claim{*this};
        FPropName = parts.back();
        FPropClaimed = false;
        // The object calls back into DefineProperty or DefineBinaryProperty for each name it
        // knows, and the one matching FPropName reads the value.
        object->DefineProperties(*this);
        if (!FPropClaimed)
            throw EReadError(
                (prop ? QStringLiteral("Property %1 is read-only") : QStringLiteral("Property %1 does not exist"))
                    .arg(path));
    } catch (const ERecordError&) {
        throw;
    } catch (const Exception& e) {
        // Adds the component and path once, as in "Error reading Button1.Font.Size: ...". The
        // ERecordError handler has to stand first, or outer records would wrap the message again.
        throw ERecordError(QStringLiteral("Error reading %1.%2: %3").arg(Label(FCurrent), path, e.Message()));
    }
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
    switch (prop.Kind) {
        case TPropKind::Integer: {
            qint64 value = 0;
            // An integer may be stored as a symbolic name, such as a colour's "clBtnFace", if the
            // property has a table of identifiers.
            if (NextValue() == vaIdent) {
                const QString ident = ReadIdent();
                if (!prop.Idents || !prop.Idents->FromIdent(ident, value))
                    throw EReadError(QStringLiteral("Invalid property value: %1").arg(ident));
            } else {
                value = ReadInt64();
            }
            // The setter narrows to the field's own type, so the range is checked first: 300 for
            // an 8-bit unsigned property fails here and would otherwise be stored as 44.
            if (value < prop.MinValue || value > prop.MaxValue)
                throw EReadError(QStringLiteral("Invalid property value: %1 is out of range").arg(value));
            prop.SetOrd(*instance, value);
            return;
        }
        case TPropKind::Boolean: prop.SetOrd(*instance, ReadBoolean() ? 1 : 0); return;
        case TPropKind::Enumeration: {
            if (NextValue() != vaIdent) InvalidValue("an identifier");
            const QString ident = ReadIdent();
            const int value = prop.Enum->IndexOf(ident);
            if (value < 0) throw EReadError(QStringLiteral("Invalid property value: %1").arg(ident));
            prop.SetOrd(*instance, value);
            return;
        }
        case TPropKind::Set: {
            quint64 bits = 0;
            for (const QString& member : ReadSet()) {
                const int value = prop.Enum->IndexOf(member);
                // The set is passed on as a 64-bit mask, and shifting by 64 or more is undefined.
                // Members with index 0 and 3 give the mask 9.
                if (value < 0 || value >= 64)
                    throw EReadError(QStringLiteral("Invalid property value: %1").arg(member));
                bits |= quint64(1) << value;
            }
            prop.SetOrd(*instance, qint64(bits));
            return;
        }
        case TPropKind::String: prop.SetStr(*instance, ReadString()); return;
        case TPropKind::Float: prop.SetFloat(*instance, ReadFloat()); return;
        case TPropKind::Component: {
            const TValueType t = NextValue();
            if (t == vaNil) {
                ReadValue();
                prop.SetComponent(*instance, nullptr);
            } else if (t == vaIdent) {
                // The named component may come later in the stream, so only the request is queued;
                // ResolveFixups handles it after the whole root has been read.
                AddFixup(TFixup{this, FCurrent, instance, &prop, FLookupRoot, ReadIdent()});
            } else {
                InvalidValue("a component name");
            }
            return;
        }
        case TPropKind::Event: {
            const TValueType t = NextValue();
            if (t == vaNil) {
                ReadValue();
                prop.SetMethod(*instance, TMethod{});
                return;
            }
            if (t != vaIdent) InvalidValue("a method name");
            const QString name = ReadIdent();
            // Handlers are looked up in the class table of the root, not of the component that has
            // the event, and are bound to the root as their object.
            const TMethodInfo* method = FLookupRoot ? FLookupRoot->ClassType().FindMethod(name) : nullptr;
            if (!method) throw EReadError(QStringLiteral("Method %1 not found").arg(name));
            prop.SetMethod(*instance, TMethod{FLookupRoot, method});
            return;
        }
        case TPropKind::Persistent: {
            // Only a collection is stored as a value of its own; other owned objects arrive as
            // dotted paths. The cast also gives nullptr when the getter returns none, which ends
            // in the same error.
            auto* collection = dynamic_cast<TCollection*>(prop.GetPersistent(*instance));
            if (!collection || NextValue() != vaCollection) InvalidValue("a collection");
            ReadValue();
            ReadCollection(collection);
            return;
        }
    }
}

void TReader::ReadCollection(TCollection* collection) {
    TNestingGuard depth(*this);
    // The stored items replace those already there and are not merged with them.
    collection->Clear();
    while (!EndOfList()) {
        // The optional number in front of an item is read and dropped; items keep the order of the
        // stream.
        if (IsIntegerTag(NextValue())) ReadInteger();
        ReadListBegin();
        TCollectionItem* item = collection->Add();
        while (!EndOfList()) ReadProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
}

void TReader::DefineProperty(const QString& name, const TReaderProc& readData, const TWriterProc&, bool) {
    // Names are compared with SameText. Once a record is claimed, later definitions of the same
    // name are ignored, since its value has already been consumed.
    if (FPropClaimed || !readData || !SameText(name, FPropName)) return;
    FPropClaimed = true;
    readData(*this);
}

void TReader::DefineBinaryProperty(const QString& name, const TStreamProc& readData, const TStreamProc&, bool) {
    if (FPropClaimed || !readData || !SameText(name, FPropName)) return;
    FPropClaimed = true;
    CheckValue(vaBinary);
    // The routine gets a separate copy of the block, so reading too little or too much of it
    // cannot shift the reader away from the next record.
    TMemoryStream block;
    block.SetSize(ReadLength(1));
    ReadRaw(block.Memory(), block.Size());
    block.SetPosition(0);
    readData(block);
}

}  // namespace kvplatform
