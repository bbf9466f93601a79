// The text form: its look, the loss-free round trip binary -> text ->
// binary, and the parser's refusals.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Writer.h"
#include "tests/component/SampleComponents.h"
#include "tests/component/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kvplatform;

namespace {

QByteArray Stream(TComponent* c) {
    TMemoryStream s;
    s.WriteComponent(c);
    return s.Bytes();
}

// A stream of one component "X: TAny" with a single record Value.
QByteArray OneRecord(const std::function<void(TWriter&)>& value) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WriteStr(QStringLiteral("TAny"));
    w.WriteStr(QStringLiteral("X"));
    w.WriteStr(QStringLiteral("Value"));
    value(w);
    w.WriteListEnd();
    w.WriteListEnd();
    return s.Bytes();
}

TEST(ObjectText, SettingsStreamAsText) {
    TSampleSettings settings(nullptr);
    settings.SetName(QStringLiteral("Default"));
    FillDemoSettings(settings);
    settings.DevSize = 3;
    settings.DevData = QByteArray("\x01\xAB\xFF", 3);
    settings.PaperName = QString::fromUtf8("日本");
    EXPECT_EQ(ObjectBinaryToText(Stream(&settings)), QStringLiteral("object Default: TkvSetPrinter\n"
                                                                    "  PrinterName = 'EPSON VP-880'\n"
                                                                    "  DevDataSize = 3\n"
                                                                    "  ADevData = {\n"
                                                                    "    01ABFF}\n"
                                                                    "  DesignValue = (\n"
                                                                    "    'EPSON VP-880'\n"
                                                                    "    0\n"
                                                                    "    #26085#26412\n"
                                                                    "    9\n"
                                                                    "    7\n"
                                                                    "    0)\n"
                                                                    "end\n"));
}

TEST(ObjectText, ValueForms) {
    struct Case {
        const char* name;
        std::function<void(TWriter&)> write;
        const char* text;
    };
    const Case cases[] = {
        {"quote doubled", [](TWriter& w) { w.WriteString(QStringLiteral("it's")); }, "'it''s'"},
        {"control and non-ASCII characters", [](TWriter& w) { w.WriteString(QString::fromUtf8("a\r\nß")); },
         "'a'#13#10#223"},
        {"empty string", [](TWriter& w) { w.WriteString(QString()); }, "''"},
        {"negative integer", [](TWriter& w) { w.WriteInteger(-32769); }, "-32769"},
        {"64-bit integer", [](TWriter& w) { w.WriteInteger(-9223372036854775807LL - 1); }, "-9223372036854775808"},
        {"float keeps a point", [](TWriter& w) { w.WriteFloat(2.0); }, "2.0"},
        {"float shortest form", [](TWriter& w) { w.WriteFloat(0.1); }, "0.1"},
        {"negative zero keeps its sign", [](TWriter& w) { w.WriteFloat(-0.0); }, "-0.0"},
        {"single", [](TWriter& w) { w.WriteSingle(1.5f); }, "1.5s"},
        {"currency", [](TWriter& w) { w.WriteCurrency(-123450); }, "-12.3450c"},
        {"most negative currency", [](TWriter& w) { w.WriteCurrency(std::numeric_limits<qint64>::min()); },
         "-922337203685477.5808c"},
        {"date", [](TWriter& w) { w.WriteDate(38000.5); }, "38000.5d"},
        {"identifier", [](TWriter& w) { w.WriteIdent(QStringLiteral("kvPrev1.Default")); }, "kvPrev1.Default"},
        {"Booleans and nil",
         [](TWriter& w) {
             w.WriteListBegin();
             w.WriteBoolean(true);
             w.WriteBoolean(false);
             w.WriteIdent(QStringLiteral("nil"));
             w.WriteListEnd();
         },
         "(\n    True\n    False\n    nil)"},
        {"set",
         [](TWriter& w) {
             w.WriteSet({QStringLiteral("boPrintBtn"), QStringLiteral("boCloseBtn")});
         },
         "[boPrintBtn, boCloseBtn]"},
        {"empty set", [](TWriter& w) { w.WriteSet({}); }, "[]"},
        {"empty list",
         [](TWriter& w) {
             w.WriteListBegin();
             w.WriteListEnd();
         },
         "()"},
        {"empty binary", [](TWriter& w) { w.WriteBinary({}); }, "{}"},
        {"empty collection",
         [](TWriter& w) {
             w.WriteValue(vaCollection);
             w.WriteListEnd();
         },
         "<>"},
        {"collection with an order index",
         [](TWriter& w) {
             w.WriteValue(vaCollection);
             w.WriteInteger(3);
             w.WriteListBegin();
             w.WriteStr(QStringLiteral("Caption"));
             w.WriteString(QStringLiteral("c"));
             w.WriteListEnd();
             w.WriteListEnd();
         },
         "<\n    item [3]\n      Caption = 'c'\n    end>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray binary = OneRecord(c.write);
        const QString text = ObjectBinaryToText(binary);
        EXPECT_EQ(text, QStringLiteral("object X: TAny\n  Value = %1\nend\n").arg(QString::fromLatin1(c.text)));
        EXPECT_EQ(Dump(ObjectTextToBinary(text)), Dump(binary));
    }
}

TEST(ObjectText, LongStringsSplitAndJoin) {
    const QString long_(150, u'a');
    const QByteArray binary = OneRecord([&](TWriter& w) { w.WriteString(long_); });
    const QString text = ObjectBinaryToText(binary);
    EXPECT_TRUE(text.contains(QStringLiteral(" +\n"))) << text.toStdString();
    EXPECT_EQ(Dump(ObjectTextToBinary(text)), Dump(binary));
}

TEST(ObjectText, FormRoundTripsByteForByte) {
    TSampleForm form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* prev = new TSamplePreview(&form);
    prev->SetName(QStringLiteral("kvPrev1"));
    FillDemoPaper(*prev);
    FillDemoSettings(*prev->Internal);
    prev->Title = QString::fromUtf8("印刷プレビュー[Mr.VOLTEN]");
    prev->Buttons = {sbPrint, sbFirst, sbPrior, sbNext, sbLast, sbClose};
    prev->Ratio = 1.0 / 3.0;
    prev->BigNumber = -(1LL << 50);
    prev->Font.Charset = 128;
    prev->Lines.Add(QStringLiteral("x"));
    static_cast<TSampleItem*>(prev->Items.Add())->Caption = QStringLiteral("c");
    prev->OnShow = TNotifyEvent(&form, &TSampleForm::ButtonClick);
    auto* external = new TSampleSettings(&form);
    external->SetName(QStringLiteral("Settings1"));
    prev->SetLink(external);
    const QByteArray binary = Stream(&form);
    const QString text = ObjectBinaryToText(binary);
    for (const char* line :
         {"object Form1: TSampleForm", "  object kvPrev1: TSamplePreview", "    kvSetPrinter = Settings1",
          "    BtnOptions = [sbPrint, sbFirst, sbPrior, sbNext, sbLast, sbClose]",
          "    Font.Charset = SHIFTJIS_CHARSET", "    Lines.Strings = (\n      'x')", "    OnShow = ButtonClick",
          "    PrinterData = {", "  object Settings1: TkvSetPrinter"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(Dump(ObjectTextToBinary(text)), Dump(binary));

    // Through streams as well as strings.
    TMemoryStream in(binary), textStream, out;
    ObjectBinaryToText(in, textStream);
    textStream.SetPosition(0);
    ObjectTextToBinary(textStream, out);
    EXPECT_EQ(Dump(out.Bytes()), Dump(binary));
}

TEST(ObjectText, TextReadsIntoAComponent) {
    TSamplePreview p(nullptr);
    ReadComponentFromText(QStringLiteral("object kvPrev1: TSamplePreview\r\n"
                                         "  Title = \n"
                                         "    'ab' +\n"
                                         "    'c'#$41\n"
                                         "  LeftMargin = $10\n"
                                         "  FormColor = clWhite\n"
                                         "  Ratio = 1.5e2\n"
                                         "  ZOOMTYPE = SZOTHER\n"
                                         "end"),
                          &p);
    EXPECT_EQ(p.Name(), QStringLiteral("kvPrev1"));
    EXPECT_EQ(p.Title, QStringLiteral("abcA"));
    EXPECT_EQ(p.LeftMargin, 16);
    EXPECT_EQ(p.FormColor, 0xFFFFFF);
    EXPECT_EQ(p.Ratio, 150.0);
    EXPECT_EQ(p.Zoom, szOther);
    EXPECT_EQ(ComponentToText(&p).left(30), QStringLiteral("object kvPrev1: TSamplePreview"));
}

TEST(ObjectText, HeaderFormsRoundTrip) {
    const QString text = QStringLiteral(
        "inherited Form2: TForm2\n"
        "  inline Frame1: TFrame1 [2]\n"
        "  end\n"
        "  object TNamelessThing\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(text)), text);
}

TEST(ObjectText, ClassNamesStayBelowThePrefixRange) {
    // A first byte of 0xF0 or more marks the flags prefix, so a class name
    // of 240 bytes could not be read back.
    const auto object = [](int length) { return QStringLiteral("object X: %1\nend\n").arg(QString(length, u'T')); };
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(object(239))), object(239));
    EXPECT_THROW(ObjectTextToBinary(object(240)), EWriteError);
}

TEST(ObjectText, BadTextFailsWithTheLine) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"no object", "thing X: T\nend\n"},
        {"missing end", "object X: T\n  A = 1\n"},
        {"missing value", "object X: T\n  A =\nend\n"},
        {"unterminated string", "object X: T\n  A = 'abc\nend\n"},
        {"bad character code", "object X: T\n  A = #\nend\n"},
        {"odd hex digits", "object X: T\n  A = {ABC}\nend\n"},
        {"bad hex digit", "object X: T\n  A = {AG}\nend\n"},
        {"unclosed list", "object X: T\n  A = (1 2\n"},
        {"set without comma", "object X: T\n  A = [a b]\nend\n"},
        {"set ending in a comma", "object X: T\n  A = [a,]\nend\n"},
        {"collection without item", "object X: T\n  A = <thing end>\nend\n"},
        {"integer too large", "object X: T\n  A = 9223372036854775808\nend\n"},
        {"Null inside a list", "object X: T\n  A = (Null)\nend\n"},
        {"text after the end", "object X: T\nend\nend\n"},
        {"property after a child", "object X: T\n  object Y: T\n  end\n  A = 1\nend\n"},
        {"non-ASCII identifier", "object X: T\n  Ä = 1\nend\n"},
        {"letters after a number", "object X: T\n  A = 12abc\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ObjectTextToBinary(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const EParserError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Line "))) << e.Message().toStdString();
        }
    }
}

TEST(ObjectText, DeepNestingFailsCleanly) {
    const QString lists =
        QStringLiteral("object X: T\n  A = ") + QString(5000, u'(') + QString(5000, u')') + QStringLiteral("\nend\n");
    EXPECT_THROW(ObjectTextToBinary(lists), EParserError);
    QString objects;
    for (int i = 0; i < 5000; ++i) objects += QStringLiteral("object X: T\n");
    for (int i = 0; i < 5000; ++i) objects += QStringLiteral("end\n");
    EXPECT_THROW(ObjectTextToBinary(objects), EParserError);
}

TEST(ObjectText, BinaryWithoutTextFormIsRefused) {
    // Names that no text could carry, and numbers that have no finite form.
    const QByteArray cases[] = {
        QByteArray("TPF0") + Hex("04") + "T Me" + Hex("00 00 00"),
        QByteArray("TPF0") + Hex("01") + "T" + Hex("00 03") + "end" + Hex("02 01 00 00"),
        OneRecord([](TWriter& w) { w.WriteFloat(std::numeric_limits<double>::infinity()); }),
        OneRecord([](TWriter& w) { w.WriteIdent(QStringLiteral("a b")); }),
    };
    for (const QByteArray& b : cases) EXPECT_THROW(ObjectBinaryToText(b), EReadError) << Dump(b);
}

}  // namespace
