// Value encodings of the binary component stream: the writer's choice of
// tag and width, and the reader's acceptance of every width and encoding.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Writer.h"
#include "tests/component/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kvplatform;

namespace {

QByteArray Written(const std::function<void(TWriter&)>& write) {
    TMemoryStream stream;
    TWriter writer(stream);
    write(writer);
    return stream.Bytes();
}

struct IntegerCase {
    qint64 value;
    const char* bytes;
};

TEST(ValueEncoding, IntegersTakeTheSmallestTag) {
    const IntegerCase cases[] = {
        {0, "02 00"},
        {9, "02 09"},
        {-1, "02 FF"},
        {127, "02 7F"},
        {-128, "02 80"},
        {128, "03 80 00"},
        {-129, "03 7F FF"},
        {260, "03 04 01"},
        {1044, "03 14 04"},
        {2968, "03 98 0B"},
        {32767, "03 FF 7F"},
        {-32768, "03 00 80"},
        {32768, "04 00 80 00 00"},
        {-32769, "04 FF 7F FF FF"},
        {2147483647, "04 FF FF FF 7F"},
        {2147483648LL, "13 00 00 00 80 00 00 00 00"},
        {-2147483649LL, "13 FF FF FF 7F FF FF FF FF"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
        EXPECT_EQ(Dump(bytes), Dump(Hex(c.bytes))) << c.value;
        TMemoryStream in(bytes);
        TReader reader(in);
        EXPECT_EQ(reader.ReadInt64(), c.value);
    }
}

TEST(ValueEncoding, ReadIntegerAcceptsThreeWidthsOnly) {
    for (const char* bytes : {"02 2A", "03 2A 00", "04 2A 00 00 00"}) {
        TMemoryStream in(Hex(bytes));
        TReader reader(in);
        EXPECT_EQ(reader.ReadInteger(), 42) << bytes;
    }
    TMemoryStream in(Hex("13 2A 00 00 00 00 00 00 00"));
    TReader reader(in);
    EXPECT_THROW(reader.ReadInteger(), EReadError);
}

struct StringCase {
    const char* name;
    QString value;
    QByteArray bytes;
};

TEST(ValueEncoding, StringsTakeTheShorterOfUtf8AndUtf16) {
    const QString kanji = QString::fromUtf8("日本");  // 2 UTF-16 units, 6 UTF-8 bytes
    const StringCase cases[] = {
        {"empty: wide, zero count", QString(), Hex("12 00 00 00 00")},
        {"ASCII: short string", QStringLiteral("EPSON VP-880"), Hex("06 0C") + "EPSON VP-880"},
        {"two Japanese characters: UTF-16", kanji, Hex("12 02 00 00 00 E5 65 2C 67")},
        {"two Japanese characters and ten letters: UTF-8 (16 < 24 bytes)", kanji + QStringLiteral("abcdefghij"),
         Hex("14 10 00 00 00") + QString(kanji + QStringLiteral("abcdefghij")).toUtf8()},
        {"256 ASCII characters: long string", QString(256, u'x'), Hex("0C 00 01 00 00") + QByteArray(256, 'x')},
        {"255 ASCII characters: still short", QString(255, u'y'), Hex("06 FF") + QByteArray(255, 'y')},
        {"a lone surrogate cannot be UTF-8: UTF-16", QStringLiteral("ab") + QChar(0xD800),
         Hex("12 03 00 00 00 61 00 62 00 00 D8")},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteString(c.value); });
        EXPECT_EQ(Dump(bytes), Dump(c.bytes)) << c.name;
        TMemoryStream in(bytes);
        TReader reader(in);
        EXPECT_EQ(reader.ReadString(), c.value) << c.name;
    }
}

TEST(ValueEncoding, ReadStringAcceptsFourEncodings) {
    const QByteArray encodings[] = {
        Hex("06 03") + "abc",
        Hex("0C 03 00 00 00") + "abc",
        Hex("12 03 00 00 00 61 00 62 00 63 00"),
        Hex("14 03 00 00 00") + "abc",
    };
    for (const QByteArray& bytes : encodings) {
        TMemoryStream in(bytes);
        TReader reader(in);
        EXPECT_EQ(reader.ReadString(), QStringLiteral("abc")) << Dump(bytes);
        EXPECT_EQ(in.Position(), in.Size());
    }
}

TEST(ValueEncoding, OtherValuesReadBack) {
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteIdent(QStringLiteral("poLandscape"));
        w.WriteIdent(QStringLiteral("nil"));
        w.WriteFloat(0.1);
        w.WriteSingle(1.5f);
        w.WriteCurrency(123456);
        w.WriteSet({QStringLiteral("boPrintBtn"), QStringLiteral("boCloseBtn")});
        w.WriteBinary(QByteArray("\x00\x01\x02", 3));
        w.WriteListBegin();
        w.WriteInteger(1);
        w.WriteListEnd();
    });
    EXPECT_EQ(Dump(bytes.left(2)), Dump(Hex("09 08")));
    TMemoryStream in(bytes);
    TReader r(in);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadIdent(), QStringLiteral("poLandscape"));
    EXPECT_EQ(r.NextValue(), vaNil);
    EXPECT_EQ(r.ReadIdent(), QStringLiteral("nil"));
    EXPECT_EQ(r.ReadFloat(), 0.1);
    EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadCurrency(), 123456);
    EXPECT_EQ(r.ReadSet(), QStringList({QStringLiteral("boPrintBtn"), QStringLiteral("boCloseBtn")}));
    EXPECT_EQ(r.ReadBinary(), QByteArray("\x00\x01\x02", 3));
    r.ReadListBegin();
    EXPECT_EQ(r.ReadInteger(), 1);
    EXPECT_TRUE(r.EndOfList());
    r.ReadListEnd();
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(ValueEncoding, ExtendedFloatsReadAsDoubles) {
    // 1.5 as a 10-byte extended: mantissa 0xC000000000000000, exponent 16383.
    TMemoryStream in(Hex("05 00 00 00 00 00 00 00 C0 FF 3F 05 00 00 00 00 00 00 00 A0 01 C0"));
    TReader r(in);
    EXPECT_EQ(r.ReadFloat(), 1.5);
    EXPECT_EQ(r.ReadFloat(), -5.0);
}

TEST(ValueEncoding, NamesAreLengthPrefixedWithoutTag) {
    EXPECT_EQ(Dump(Written([](TWriter& w) { w.WriteStr(QStringLiteral("Tag")); })), Dump(Hex("03") + "Tag"));
    EXPECT_EQ(Dump(Written([](TWriter& w) { w.WriteStr(QString()); })), Dump(Hex("00")));
    EXPECT_THROW(Written([](TWriter& w) { w.WriteStr(QString(256, u'n')); }), EWriteError);
}

}  // namespace
