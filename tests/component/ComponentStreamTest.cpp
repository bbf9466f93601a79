// Whole components in the binary stream: the exact bytes of the settings
// stream and of the designed-paper record, reading into an existing
// component (renaming, loading state, Loaded last), references resolved
// after the whole stream, and the records a read refuses.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/Fixups.h"
#include "kvprev/platform/component/GlobalComponents.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Writer.h"
#include "tests/component/SampleComponents.h"
#include "tests/component/TestBytes.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace kvplatform;

namespace {

QByteArray Stream(TComponent* c) {
    TMemoryStream s;
    s.WriteComponent(c);
    return s.Bytes();
}

// The component belongs to the caller. An exception from the read passes through, which the tests
// for refused streams rely on.
void ReadInto(const QByteArray& bytes, TComponent* c) {
    TMemoryStream s(bytes);
    s.ReadComponent(c);
}

// Builds the expected settings stream by hand; each name stands behind its length byte. The size
// 1044 appears twice, low byte first: as the value 03 14 04 (0x0414) and as the four-byte length
// 14 04 00 00. So devData must hold exactly 1044 bytes, or the records after it shift. DesignValue
// is a list, opened by 01 and closed by 00, in which 02 09 is the paper number and 02 07 the bin
// number.
QByteArray DemoSettingsStream(const QByteArray& devData) {
    return QByteArray("TPF0") + Hex("0D") + "TkvSetPrinter" + Hex("07") + "Default" +  //
           Hex("0B") + "PrinterName" + Hex("06 0C") + "EPSON VP-880" +                 //
           Hex("0B") + "DevDataSize" + Hex("03 14 04") +                               //
           Hex("08") + "ADevData" + Hex("0A 14 04 00 00") + devData +                  //
           Hex("0B") + "DesignValue" + Hex("01 06 0C") + "EPSON VP-880" +              //
           Hex("02 00 12 00 00 00 00 02 09 02 07 02 00 00") + Hex("00 00");
}

class ComponentStream : public ::testing::Test {
protected:
    // The log is shared by the tests of one process. Without the clearing, entries from an earlier
    // test would spoil the comparisons of the whole log.
    void SetUp() override { SampleLog().clear(); }
};

TEST_F(ComponentStream, SettingsStreamHasTheStoredLayout) {
    TSampleSettings settings(nullptr);
    settings.SetName(QStringLiteral("Default"));
    FillDemoSettings(settings);
    const QByteArray bytes = Stream(&settings);
    // The 1044 bytes of device data plus 124 bytes of signature, names, tags, lengths and end
    // marks make 1168.
    EXPECT_EQ(bytes.size(), 1168);
    EXPECT_EQ(Dump(bytes), Dump(DemoSettingsStream(settings.DevData)));
}

TEST_F(ComponentStream, OptionalRecordsOnlyWhenSet) {
    TSampleSettings settings(nullptr);
    settings.SetTag(5);
    // Left is the low word and Top the high word of one number: 1310730 is 20 * 65536 + 10. They
    // come out as two records, 02 0A and 02 14.
    settings.SetDesignInfo((20 << 16) | 10);  // Left 10, Top 20
    const QByteArray bytes = Stream(&settings);
    // With no printer name set there is no PrinterName record, while DevDataSize and ADevData are
    // written even for zero bytes. Inside DesignValue, which has fixed places, the empty strings
    // cannot be left out and appear as 12 with a zero length.
    const QByteArray expected = QByteArray("TPF0") + Hex("0D") + "TkvSetPrinter" + Hex("00") +  //
                                Hex("03") + "Tag" + Hex("02 05") +                              //
                                Hex("04") + "Left" + Hex("02 0A") + Hex("03") + "Top" + Hex("02 14") + Hex("0B") +
                                "DevDataSize" + Hex("02 00") +                    //
                                Hex("08") + "ADevData" + Hex("0A 00 00 00 00") +  //
                                Hex("0B") + "DesignValue" +
                                Hex("01 12 00 00 00 00 02 00 12 00 00 00 00 02 00 02 00 02 00 00") + Hex("00 00");
    EXPECT_EQ(Dump(bytes), Dump(expected));
}

TEST_F(ComponentStream, DesignPaperValueHasTheDemoBytes) {
    TSamplePreview preview(nullptr);
    FillDemoPaper(preview);
    const QByteArray bytes = Stream(&preview);
    // Integers take the shortest form that holds them with their sign. 32 fits one byte (02 20),
    // but 180 is above 127 and needs two (03 B4 00). 03 33 08 is 0x0833, or 2099, and 03 98 0B is
    // 0x0B98, or 2968.
    const QByteArray record = Hex("10") + "DesignPaperValue" + Hex("01 06 0C") + "EPSON VP-880" + Hex("06 02") + "A4" +
                              Hex("12 00 00 00 00 03 33 08 03 98 0B 03 B4 00 03 B4 00 02 00 02 20 03 0D 08 02 2B "
                                  "03 6E 0B 02 09 00");
    EXPECT_TRUE(bytes.contains(record)) << Dump(bytes);
    // PrinterData follows DesignPaperValue: the internal settings as a whole stream.
    const QByteArray inner = Stream(preview.Internal);
    QByteArray length(4, '\0');
    // The length is stored low byte first whatever the byte order of the machine, so it is
    // converted and not copied from memory.
    qToLittleEndian<quint32>(quint32(inner.size()), length.data());
    // Searching for the joined bytes also proves that the two records are neighbours and in this
    // order.
    EXPECT_TRUE(bytes.contains(record + Hex("0B") + "PrinterData" + Hex("0A") + length + inner));
}

TEST_F(ComponentStream, ReadingRestoresEveryRecord) {
    TSampleSettings settings(nullptr);
    // The length has to be 1044 to match the sizes written into the stream. A filler other than
    // zero shows that the bytes were really copied and the buffer was not just resized.
    const QByteArray devData(1044, '\x5A');
    ReadInto(DemoSettingsStream(devData), &settings);
    EXPECT_EQ(settings.Name(), QStringLiteral("Default"));
    EXPECT_EQ(settings.PrinterName, QStringLiteral("EPSON VP-880"));
    EXPECT_EQ(settings.DevSize, 1044);
    EXPECT_EQ(settings.DevData, devData);
    EXPECT_EQ(settings.DesignPrinterName, QStringLiteral("EPSON VP-880"));
    EXPECT_EQ(settings.PaperNumber, 9);
    EXPECT_EQ(settings.BinNumber, 7);
    // The setter ran while the component was loading and reading; Loaded cleared both.
    EXPECT_TRUE(settings.StateAtSetPrinterName.Contains(csLoading));
    EXPECT_TRUE(settings.StateAtSetPrinterName.Contains(csReading));
    EXPECT_FALSE(settings.ComponentState().Contains(csLoading));
    EXPECT_FALSE(settings.ComponentState().Contains(csReading));
    // The log holds this one entry, so Loaded ran once, and it ran after the stored name had been
    // set, since the entry already carries it.
    EXPECT_EQ(SampleLog(), std::vector<std::string>{"Loaded:Default"});
}

// The form serves two purposes here: it is a global component whose name must not be reused, and
// it is the owner within which names must be unique. The first kind of clash is settled with a
// suffix, the second fails the read.
TEST_F(ComponentStream, RenamingOnRead) {
    TSampleForm form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    RegisterGlobalComponent(&form);
    auto* other = new TSampleSettings(&form);
    other->SetName(QStringLiteral("Taken"));

    struct Case {
        const char* storedName;
        bool designing;
        const char* expectedName;  // nullptr: the read fails
    };
    const Case cases[] = {
        {"Default", false, "Default"},   // the stored name replaces the current one
        {"Form1", false, "Form1_1"},     // a global component's name gets a suffix
        {"Taken", false, nullptr},       // another component of the owner has it
        {"Default", true, "Settings1"},  // a component being designed keeps its name
    };
    for (const Case& c : cases) {
        // Made on the stack inside the loop, so it leaves the form at the end of each round.
        // Otherwise the next round could not give the name Settings1 again.
        TSampleSettings reading(&form);
        reading.SetName(QStringLiteral("Settings1"));
        if (c.designing) reading.SetDesigning(true);
        TSampleSettings source(nullptr);
        source.SetName(QString::fromLatin1(c.storedName));
        const QByteArray bytes = Stream(&source);
        if (!c.expectedName) {
            EXPECT_THROW(ReadInto(bytes, &reading), EComponentError) << c.storedName;
            // A failed read must still take the component out of the loading state, since the
            // component lives on afterwards.
            EXPECT_FALSE(reading.ComponentState().Contains(csLoading));
            continue;
        }
        ReadInto(bytes, &reading);
        EXPECT_EQ(reading.Name(), QString::fromLatin1(c.expectedName)) << c.storedName;
    }
    // Form1_1 is taken too: the next gets Form1_2.
    auto* first = new TSampleForm(nullptr);
    first->SetName(QStringLiteral("Form1_1"));
    RegisterGlobalComponent(first);
    // This one has no owner, so the suffix comes from the global components alone. The search
    // tries Form1, then Form1_1, and takes the first free name, Form1_2.
    TSampleSettings reading(nullptr);
    TSampleSettings source(nullptr);
    source.SetName(QStringLiteral("Form1"));
    ReadInto(Stream(&source), &reading);
    EXPECT_EQ(reading.Name(), QStringLiteral("Form1_2"));
    delete first;
    // Deleting a registered component also takes it off the global list, so no lookup can return a
    // freed pointer.
    EXPECT_EQ(FindGlobalComponent(u"Form1_1"), nullptr);
}

TEST_F(ComponentStream, InvalidStoredNameFails) {
    QByteArray bytes = DemoSettingsStream(QByteArray(1044, 0));
    // The literal is split after \x07 because a hex escape runs on over every hex digit that
    // follows, and D, e, f and a are all hex digits.
    bytes.replace(QByteArray("\x07"
                             "Default"),
                  QByteArray("\x07"
                             "De fault"));
    TSampleSettings settings(nullptr);
    // A stored name has to pass the same identifier rule as one given through SetName, and the
    // space breaks it.
    EXPECT_THROW(ReadInto(bytes, &settings), EComponentError);
}

TEST_F(ComponentStream, FormWithChildrenRoundTrips) {
    TSampleForm form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* prev = new TSamplePreview(&form);
    prev->SetName(QStringLiteral("kvPrev1"));
    FillDemoPaper(*prev);
    FillDemoSettings(*prev->Internal);
    prev->Title = QString::fromUtf8("印刷プレビュー[Mr.VOLTEN]");
    prev->LeftMargin = -47;
    // 1LL << 40 is 1099511627776, which does not fit 32 bits, so the value would be damaged if any
    // step on the way were narrower than 64.
    prev->BigNumber = 1LL << 40;
    // This quotient has no finite binary form. It is compared with EXPECT_EQ below, so the test
    // passes just when storing and reading keep every bit.
    prev->Ratio = 2968.0 / 2099.0;
    prev->Zoom = szPageWidth;
    prev->Buttons = {sbPrint, sbFirst, sbClose};
    prev->FormColor = 15658734;
    prev->ImageDrag = false;
    prev->Font.Name = QString::fromUtf8("ＭＳ Ｐゴシック");
    prev->Font.Height = -12;
    prev->Font.Charset = 128;
    prev->Lines.Add(QStringLiteral("first"));
    // An empty line must come back as a line of its own, or the two string lists would differ in
    // length.
    prev->Lines.Add(QString());
    auto* item = static_cast<TSampleItem*>(prev->Items.Add());
    item->Caption = QStringLiteral("one");
    item->Value = 1;
    // An item with nothing set must still be stored, as the count of 2 below expects.
    prev->Items.Add();
    prev->OnShow = TNotifyEvent(&form, &TSampleForm::ButtonClick);
    prev->OnPage = TSamplePageEvent(&form, &TSampleForm::PageShown);
    auto* settings = new TSampleSettings(&form);
    settings->SetName(QStringLiteral("Settings1"));
    // The settings were added to the form after kvPrev1, so they come later in the stream. When
    // the item is read its target does not exist yet, and the link has to wait.
    item->Link = settings;
    const QByteArray bytes = Stream(&form);

    TSampleForm copy(nullptr);
    ReadInto(bytes, &copy);
    // ASSERT and not EXPECT, since the lines below dereference the pointer.
    ASSERT_NE(copy.kvPrev1, nullptr);  // published fields follow the names
    ASSERT_NE(copy.Settings1, nullptr);
    TSamplePreview& p = *copy.kvPrev1;
    EXPECT_EQ(p.Title, prev->Title);
    EXPECT_EQ(p.LeftMargin, -47);
    EXPECT_EQ(p.BigNumber, 1LL << 40);
    EXPECT_EQ(p.Ratio, prev->Ratio);
    EXPECT_EQ(p.Zoom, szPageWidth);
    EXPECT_EQ(p.Buttons, prev->Buttons);
    EXPECT_EQ(p.FormColor, 15658734);
    EXPECT_FALSE(p.ImageDrag);
    EXPECT_EQ(p.Font.Name, prev->Font.Name);
    EXPECT_EQ(p.Font.Height, -12);
    EXPECT_EQ(p.Font.Charset, 128);
    EXPECT_EQ(p.Lines.ToStringList(), prev->Lines.ToStringList());
    ASSERT_EQ(p.Items.Count(), 2);
    EXPECT_EQ(static_cast<TSampleItem*>(p.Items.Items(0))->Caption, QStringLiteral("one"));
    EXPECT_EQ(static_cast<TSampleItem*>(p.Items.Items(0))->Link, copy.Settings1);
    EXPECT_EQ(p.Internal->DevData, prev->Internal->DevData);
    EXPECT_EQ(p.PaperValues[1], 2968);
    // Nothing ever set a link on this preview, so it still points to internal settings, and they
    // must be those of the copy, not of the original.
    EXPECT_EQ(p.Link, p.Internal);
    // Events were stored by method name and bound to the new root.
    p.OnShow(&p);
    p.OnPage(&p, 3);
    // The counters are checked on the copy: had the events kept the object they were first bound
    // to, the original form would have counted the call.
    EXPECT_EQ(copy.Clicks, 1);
    EXPECT_EQ(copy.LastPage, 3);
    // And the copy writes the same bytes.
    EXPECT_EQ(Dump(Stream(&copy)), Dump(bytes));
}

TEST_F(ComponentStream, ReferencesResolveAfterTheWholeStream) {
    // kvPrev1 names Settings1, which comes later in the stream, and its own
    // "Default": both are set after every child has been read, before Loaded.
    const QString text = QStringLiteral(
        "object Form1: TSampleForm\n"
        "  object kvPrev1: TSamplePreview\n"
        "    kvSetPrinter = Settings1\n"
        "  end\n"
        "  object kvPrev2: TSamplePreview\n"
        "    kvSetPrinter = kvPrev2.Default\n"
        "  end\n"
        "  object Settings1: TkvSetPrinter\n"
        "  end\n"
        "end\n");
    TSampleForm form(nullptr);
    ReadComponentFromText(text, &form);
    ASSERT_NE(form.kvPrev1, nullptr);
    EXPECT_EQ(form.kvPrev1->Link, form.Settings1);
    // The kvSetPrinter record ends up in the member Link. For kvPrev2 the path names the preview
    // itself and then Default, the name of its internal settings.
    auto* prev2 = static_cast<TSamplePreview*>(form.FindComponent(u"kvPrev2"));
    EXPECT_EQ(prev2->Link, prev2->Internal);
    // The log fixes the order: links are set in the order of the stream, then Loaded runs for the
    // root and after it for the children. A Loaded method can therefore count on every link within
    // the form.
    EXPECT_EQ(SampleLog(), (std::vector<std::string>{"SetLink:Settings1", "SetLink:Default", "Loaded:Form1",
                                                     "Loaded:kvPrev1", "Loaded:kvPrev2", "Loaded:Settings1"}));
    // The link asked for a removal notice: deleting the settings falls back.
    delete form.Settings1;
    // The delete also clears the published field, so the form is not left with a dangling pointer.
    EXPECT_EQ(form.Settings1, nullptr);
    EXPECT_EQ(form.kvPrev1->Link, form.kvPrev1->Internal);
}

// A reference that cannot be resolved is no error. It stays pending, and the end of a later read
// tries it again.
TEST_F(ComponentStream, ReferenceToAnotherFormWaitsForIt) {
    TSampleForm form1(nullptr);
    ReadComponentFromText(QStringLiteral("object Form1: TSampleForm\n"
                                         "  object kvPrev1: TSamplePreview\n"
                                         "    kvSetPrinter = Form2.Shared\n"
                                         "  end\n"
                                         "end\n"),
                          &form1);
    EXPECT_EQ(form1.kvPrev1->Link, form1.kvPrev1->Internal);  // Form2 does not exist yet
    TSampleForm form2(nullptr);
    // The form is registered while it has no name yet; the read names it Form2. It must be
    // registered by the time that read ends, because the pending path starts from the global name
    // Form2.
    RegisterGlobalComponent(&form2);
    ReadComponentFromText(QStringLiteral("object Form2: TSampleForm\n"
                                         "  object Shared: TkvSetPrinter\n"
                                         "  end\n"
                                         "end\n"),
                          &form2);
    // No separate fixup call was needed: reading Form2 set the link in the other form.
    EXPECT_EQ(form1.kvPrev1->Link, form2.FindComponent(u"Shared"));
}

TEST_F(ComponentStream, NegativeFloatsAreStoredAndZeroIsLeftOut) {
    for (const double ratio : {-2.5, -1e-3, 0.0}) {
        TSampleForm form(nullptr);
        form.SetName(QStringLiteral("Form1"));
        auto* prev = new TSamplePreview(&form);
        prev->SetName(QStringLiteral("kvPrev1"));
        prev->Ratio = ratio;
        const QByteArray bytes = Stream(&form);
        // The record name stands as plain text in the stream, so finding it shows whether the
        // value was stored: it is there for -2.5 and absent for 0.0.
        EXPECT_EQ(bytes.contains("Ratio"), ratio != 0) << ratio;
        TSampleForm copy(nullptr);
        ReadInto(bytes, &copy);
        ASSERT_NE(copy.kvPrev1, nullptr);
        // For 0.0 the read sets nothing, so the copy passes because a new preview starts with that
        // very value.
        EXPECT_EQ(copy.kvPrev1->Ratio, ratio);
    }
}

TEST_F(ComponentStream, PendingReferenceOfADestroyedComponentIsDropped) {
    {
        // The inner block destroys the form while its reference to Form3.Shared is still pending.
        TSampleForm form1(nullptr);
        ReadComponentFromText(QStringLiteral("object Form1: TSampleForm\n"
                                             "  object kvPrev1: TSamplePreview\n"
                                             "    kvSetPrinter = Form3.Shared\n"
                                             "  end\n"
                                             "end\n"),
                              &form1);
    }
    TSampleForm form3(nullptr);
    RegisterGlobalComponent(&form3);
    ReadComponentFromText(QStringLiteral("object Form3: TSampleForm\n"
                                         "  object Shared: TkvSetPrinter\n"
                                         "  end\n"
                                         "end\n"),
                          &form3);
    // Form3.Shared can be found now, so this pass would resolve the old reference if it were still
    // listed, and would call the setter of a freed preview.
    GlobalFixupReferences();
    // The reference died with its component: nothing was set on it.
    EXPECT_EQ(std::count(SampleLog().begin(), SampleLog().end(), "SetLink:Shared"), 0);
}

// The name labels failures in the trace. The text describes the object, and the test turns it into
// a binary stream before reading.
struct RefusedRecord {
    const char* name;
    const char* text;
};

TEST_F(ComponentStream, RefusedRecordsFailTheRead) {
    // Every text is well formed, so the conversion accepts it and the refusal comes from the read.
    // Limits depend on the field: LeftMargin refuses 40000, while BigNumber takes 1LL << 40 in the
    // round trip above. Enumerations and Booleans are not taken from integers, even where the
    // number would fit.
    const RefusedRecord cases[] = {
        {"unknown record", "object X: TSamplePreview\n  NoSuch = 1\nend\n"},
        {"unknown nested record", "object X: TSamplePreview\n  Font.NoSuch = 1\nend\n"},
        {"read-only property", "object X: TSamplePreview\n  AboutText = 'x'\nend\n"},
        {"string for an integer", "object X: TSamplePreview\n  LeftMargin = 'x'\nend\n"},
        {"integer out of the field's range", "object X: TSamplePreview\n  LeftMargin = 40000\nend\n"},
        {"unknown enumeration value", "object X: TSamplePreview\n  ZoomType = szHuge\nend\n"},
        {"integer for an enumeration", "object X: TSamplePreview\n  ZoomType = 1\nend\n"},
        {"unknown set member", "object X: TSamplePreview\n  BtnOptions = [sbPrint, sbHelp]\nend\n"},
        {"integer for a Boolean", "object X: TSamplePreview\n  ImageDrag = 1\nend\n"},
        {"unknown colour name", "object X: TSamplePreview\n  FormColor = clNoSuch\nend\n"},
        {"reference to a component of the wrong class",
         "object X: TSampleForm\n  object P: TSamplePreview\n    kvSetPrinter = Q\n  end\n  object Q: TSamplePreview\n "
         " end\nend\n"},
        {"method the root does not have",
         "object X: TSampleForm\n  object P: TSamplePreview\n    OnShow = NoSuchMethod\n  end\nend\n"},
        {"method with other parameters",
         "object X: TSampleForm\n  object P: TSamplePreview\n    OnShow = PageShown\n  end\nend\n"},
        {"unknown child class", "object X: TSampleForm\n  object P: TNoSuchClass\n  end\nend\n"},
        {"duplicate child name",
         "object X: TSampleForm\n  object P: TkvSetPrinter\n  end\n  object P: TkvSetPrinter\n  end\nend\n"},
        {"list where a collection belongs", "object X: TSamplePreview\n  Items = (1)\nend\n"},
        {"short designed-paper list", "object X: TSamplePreview\n  DesignPaperValue = ('a' 'b' 'c' 1 2)\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversion stands outside EXPECT_THROW, so an exception raised here fails the test
        // and cannot pass for the refusal that is wanted.
        const QByteArray bytes = ObjectTextToBinary(QString::fromLatin1(c.text));
        const TClassInfo* cls = nullptr;
        {
            TMemoryStream probe(bytes);
            // The probe reads just far enough to learn the class name, so that a root of that
            // class can be made. It has its own stream, and the real read begins at the signature
            // again.
            TReader r(probe);
            r.ReadSignature();
            cls = FindClass(r.ReadStr());
        }
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<TComponent> root(cls->CreateComponent(nullptr));
        // The cases fail with different exception classes, so the common base is expected here.
        EXPECT_THROW(ReadInto(bytes, root.get()), Exception);
        EXPECT_FALSE(root->ComponentState().Contains(csLoading));
        // The states must be cleared on failure too, as the root stays in the hands of the caller.
        EXPECT_FALSE(root->ComponentState().Contains(csReading));
        // A child whose read failed is gone; the root owns only what was read whole.
        for (int i = 0; i < root->ComponentCount(); ++i)
            EXPECT_FALSE(root->Components(i)->ComponentState().Contains(csReading));
    }
}

TEST_F(ComponentStream, ErrorsNameTheComponentAndRecord) {
    TSamplePreview p(nullptr);
    try {
        ReadComponentFromText(QStringLiteral("object kvPrev1: TSamplePreview\n  NoSuch = 1\nend\n"), &p);
        // Reached if the read throws nothing; without it the test would pass silently in that
        // case.
        FAIL();
    } catch (const EReadError& e) {
        // The name kvPrev1 comes from the stream, as the component had none before the read. The
        // message puts the path to the record in front of the cause.
        EXPECT_EQ(e.Message(), QStringLiteral("Error reading kvPrev1.NoSuch: Property NoSuch does not exist"));
    }
}

TEST_F(ComponentStream, ReadComponentWithoutInstanceCreatesTheStoredClass) {
    TSampleSettings source(nullptr);
    source.SetName(QStringLiteral("Made"));
    FillDemoSettings(source);
    TMemoryStream s(Stream(&source));
    // With no component passed in, the class name in the stream decides what is made. The new
    // component has no owner, so the caller must delete it.
    std::unique_ptr<TComponent> made(s.ReadComponent(nullptr));
    auto* settings = dynamic_cast<TSampleSettings*>(made.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Name(), QStringLiteral("Made"));
    EXPECT_EQ(settings->DevData, source.DevData);

    TMemoryStream unknown(QByteArray("TPF0") + Hex("06") + "TNoSuc" + Hex("00 00 00"));
    EXPECT_THROW(unknown.ReadComponent(nullptr), EClassNotFound);
}

TEST_F(ComponentStream, StreamPositionEndsAfterTheComponent) {
    TSampleSettings a(nullptr);
    FillDemoSettings(a);
    TMemoryStream s;
    s.WriteComponent(&a);
    // Two components are written back to back, and this position marks where the first ends and
    // the second begins.
    const qint64 first = s.Position();
    s.WriteComponent(&a);
    s.SetPosition(0);
    TSampleSettings b(nullptr);
    s.ReadComponent(&b);
    // The reader must leave the stream right after the last byte of the component. If it read
    // ahead and kept the surplus, the second read would start in the wrong place.
    EXPECT_EQ(s.Position(), first);
    s.ReadComponent(&b);
    EXPECT_EQ(s.Position(), s.Size());
}

}  // namespace
