// Twenty pages of running text, from the paragraph list to the PDF printer:
// every character is drawn once, in order, and the PDF reads back as the text.
#include "tests/recorder/FlowTestSupport.h"
#include "tests/support/PdfPrinterTest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// Sentences of a made-up notice, with brackets and punctuation that kinsoku moves.
const char16_t* const Sentences[] = {
    u"図書館の利用者は、館内では静かに過ごしてください。",
    u"貸出期間は二週間です（ただし、新刊は一週間とします）。",
    u"「返却ポスト」は開館時間外でも利用できます。",
    u"雑誌の最新号は館内でのみ閲覧できます。",
    u"資料を汚したり、破ったりした場合は、同じものを弁償していただきます。",
    u"予約した資料は、連絡のあった日から七日間お取り置きします。",
    u"館内での飲食は、休憩室を除いて禁止です。",
    u"『郷土資料』の複写には、申請書の提出が必要です。",
    u"携帯電話での通話は、玄関ホールでお願いします。",
    u"お子さまの読み聞かせ会は、毎週土曜日の午前十時から始まります。",
};

class Paging : public PdfPrinterTest {};

TEST_F(Paging, TwentyPagesLoseAndRepeatNothingAndPrintAsText) {
    TStringList sl;
    QString input;
    constexpr int ParagraphCount = 194;  // twenty pages in this column
    for (int p = 0; p < ParagraphCount; ++p) {
        QString paragraph;
        for (int s = 0; s < 4 + p % 5; ++s)
            paragraph += QString::fromUtf16(Sentences[(p * 3 + s) % std::size(Sentences)]);
        sl.Add(paragraph);
        if (p % 7 == 6) sl.Add(QString());  // a blank line now and then
        input += paragraph;
    }

    TkvPrev prev(nullptr);
    prev.BeginDoc();
    UseFlowFont(*prev.Canvas());
    constexpr int Top = 200, Bottom = 2700, RowH = 60;
    for (int page = 1; page <= 100; ++page) {
        const int end = prev.StringListOut(sl, {foJustify}, 200, 1900, Top, Bottom, RowH, 2);
        EXPECT_LE(end, Bottom + RowH) << page;
        if (sl.Count() == 0) break;
        prev.NewPage();
        UseFlowFont(*prev.Canvas());
    }
    prev.EndDoc();
    ASSERT_EQ(prev.PageCount(), 20);

    QString drawn;
    for (int page = 1; page <= prev.PageCount(); ++page) {
        const auto lines = DrawnLines(*prev.StoredPage(page));
        ASSERT_FALSE(lines.empty()) << page;
        EXPECT_EQ(lines.front().y, Top) << page;
        for (const DrawnLine& line : lines) drawn += line.text;
    }
    EXPECT_EQ(drawn, input);

    prev.Print();
    QString printed;
    printedText(QStringLiteral("flow.pdf"), {}, printed);
    if (HasFatalFailure() || IsSkipped()) return;
    printed.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(printed, input);
}

}  // namespace
