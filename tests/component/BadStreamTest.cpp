// Broken binary streams end in a clean error: truncation anywhere, a wrong
// signature, unknown tags, lengths beyond the stream, nesting without end.
// Run under the sanitizers, these also show that nothing reads out of
// bounds or allocates what the stream does not hold.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Reader.h"
#include "tests/component/SampleComponents.h"
#include "tests/component/TestBytes.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// The component stays with the caller. Bytes() hands back what the memory stream holds once
// WriteComponent has returned, so the result outlives the stream.
QByteArray Stream(TComponent* c) {
    TMemoryStream s;
    s.WriteComponent(c);
    return s.Bytes();
}

// The children are made with new but owned by the local form, which frees them on return; the
// bytes are taken before that.
QByteArray DemoForm() {
    TSampleForm form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* prev = new TSamplePreview(&form);
    prev->SetName(QStringLiteral("kvPrev1"));
    FillDemoPaper(*prev);
    FillDemoSettings(*prev->Internal);
    // DevSize and DevData are shortened together, so that the size written to the stream still
    // matches the data behind it.
    prev->Internal->DevSize = 40;  // keep the truncation loop short
    prev->Internal->DevData.resize(40);
    prev->Lines.Add(QStringLiteral("line"));
    static_cast<TSampleItem*>(prev->Items.Add())->Caption = QString::fromUtf8("日本");
    prev->OnShow = TNotifyEvent(&form, &TSampleForm::ButtonClick);
    auto* settings = new TSampleSettings(&form);
    settings->SetName(QStringLiteral("Settings1"));
    prev->SetLink(settings);
    return Stream(&form);
}

void ReadForm(const QByteArray& bytes) {
    TSampleForm form(nullptr);
    TMemoryStream s(bytes);
    s.ReadComponent(&form);
}

TEST(BadStream, EveryTruncationFails) {
    const QByteArray whole = DemoForm();
    ReadForm(whole);  // the whole stream reads
    // The loop starts at 0, the empty stream, and stops one byte short of the whole, which is the
    // one length that reads.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QByteArray cut = whole.left(n);
        EXPECT_THROW(ReadForm(cut), EReadError) << "cut at " << n;
        EXPECT_THROW(ObjectBinaryToText(cut), EReadError) << "cut at " << n;
    }
}

TEST(BadStream, MalformedStreamsFail) {
    // Signature, then the class name behind its length byte (0B is 11 letters), then 00 for an
    // empty component name. A case that starts with this header goes on where the first record
    // name is due.
    const QByteArray header = QByteArray("TPF0") + Hex("0B") + "TSampleForm" + Hex("00");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // In the oversized cases the length field claims far more than follows: 0A 00 00 00 80
    // announces 2147483648 bytes and two are there. The reader has to compare the length with what
    // remains before it allocates or copies.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"wrong signature", QByteArray("TPF1") + Hex("0B") + "TSampleForm" + Hex("00 00 00")},
        {"unknown tag", header + Hex("03") + "Tag" + Hex("16") + Hex("00 00")},
        {"tag 0xFF", header + Hex("03") + "Tag" + Hex("FF") + Hex("00 00")},
        {"unknown prefix flags", QByteArray("TPF0") + Hex("F8 0B") + "TSampleForm" + Hex("00 00 00")},
        {"long string longer than the stream", header + Hex("03") + "Tag" + Hex("0C FF FF FF FF") + "abc"},
        {"wide string longer than the stream", header + Hex("03") + "Tag" + Hex("12 FF FF FF 7F") + "ab"},
        {"binary longer than the stream",
         QByteArray("TPF0") + Hex("0D") + "TkvSetPrinter" + Hex("00 08") + "ADevData" + Hex("0A 00 00 00 80 00 00")},
        {"name longer than the stream", header + Hex("FE") + "Ta"},
        {"missing end of children", header + Hex("00")},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(ReadForm(c.bytes), EReadError) << c.name;
        EXPECT_THROW(ObjectBinaryToText(c.bytes), EReadError) << c.name;
    }
}

TEST(BadStream, DeepNestingFails) {
    const QByteArray header = QByteArray("TPF0") + Hex("0B") + "TSampleForm" + Hex("00");
    // Each 01 opens a list inside the one before, and the 00 bytes close them. A reader that
    // called itself for each level without a limit would go 100000 calls deep.
    const QByteArray lists = header + Hex("03") + "Tag" + QByteArray(100000, '\x01') + QByteArray(100000, '\x00');
    EXPECT_THROW(ObjectBinaryToText(lists), EReadError);
    EXPECT_THROW(ReadForm(lists), EReadError);
    TMemoryStream s(lists);
    TReader r(s);
    // The signature and three strings (class name, empty component name, record name Tag) are
    // consumed first, so SkipValue starts exactly on the first 01.
    r.ReadSignature();
    r.ReadStr();
    r.ReadStr();
    r.ReadStr();
    EXPECT_THROW(r.SkipValue(), EReadError);

    // Components inside components, each a TSampleForm without records.
    QByteArray objects = QByteArray("TPF0");
    // The 00 00 after each class name is an empty name and the end of the records. The next object
    // then stands where a child is expected, so every object lies within the previous one.
    for (int i = 0; i < 5000; ++i) objects += Hex("0B") + "TSampleForm" + Hex("00 00");
    objects += QByteArray(5000 * 2, '\x00');
    EXPECT_THROW(ObjectBinaryToText(objects), EReadError);
    EXPECT_THROW(ReadForm(objects), EReadError);
}

TEST(BadStream, NestingUpToTheLimitReads) {
    const QByteArray header = QByteArray("TPF0") + Hex("04") + "TAny" + Hex("00");
    const int depth = kMaxStreamNesting - 1;  // the object itself is one level
    // Every list is closed, and 00 00 ends the records and the children, so the depth is the one
    // unusual thing in this stream.
    const QByteArray lists =
        header + Hex("03") + "Tag" + QByteArray(depth, '\x01') + QByteArray(depth, '\x00') + Hex("00 00");
    EXPECT_NO_THROW(ObjectBinaryToText(lists));
}

}  // namespace
