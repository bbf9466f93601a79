// The page copy: its SVG keeps the page's text as text, and its bitmap has
// as many pixels as the screen the window is on.
#include "kvprev/platform/forms/Menus.h"
#include "kvprev/platform/ui/Clipboard.h"
#include "tests/window/WindowFixture.h"

#include <QRegularExpression>

using namespace kvplatform;

namespace {

TEST_F(PreviewWindowTest, ThePageCopyKeepsTextAsText) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    TkvPrevForm* w = showModeless(*prev);
    w->ActionPageCopyExecute(w->N1);
    const QString svg = QString::fromUtf8(Clipboard()->Svg());
    QString shown;
    const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    for (const QRegularExpressionMatch& m : text.globalMatch(svg)) {
        EXPECT_FALSE(m.captured(1).isEmpty()) << "no empty text elements";
        shown += m.captured(1);
    }
    EXPECT_EQ(shown, QStringLiteral("page1"));
    prev->Close();
}

TEST_F(PreviewWindowTest, ThePageCopysBitmapFollowsTheDevicePixelRatio) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    const TMetafile* page = prev->GetMetaImage(1);
    ASSERT_NE(page, nullptr);
    const QImage one = TClipboard::PictureToImage(*page);
    const QImage two = TClipboard::PictureToImage(*page, 2.0);
    EXPECT_EQ(two.size(), one.size() * 2);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size()));
}

}  // namespace
