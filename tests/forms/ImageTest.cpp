// The image control plays its picture again at whatever size it has: the
// ink scales with the control and stays sharp on dense displays.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/forms/Image.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kvplatform;

namespace {

struct Shown {
    std::unique_ptr<TForm> form{NewForm<TForm>(nullptr)};
    TImage* image = nullptr;
    TMetafile page;
    Shown() {
        form->SetClientWidth(700);
        form->SetClientHeight(900);
        form->SetColor(clWhite);
        MakeBlockPage(page);
        image = new TImage(form.get());
        image->SetParent(form.get());
        image->SetStretch(true);
        image->AssignPicture(page);
        form->Show();
    }
};

// The block covers the middle eight tenths of the page in both directions.
void expectBlockAt(const QRect& ink, QSize size) {
    EXPECT_NEAR(ink.left(), size.width() * 0.1, 1.5);
    EXPECT_NEAR(ink.right() + 1, size.width() * 0.9, 1.5);
    EXPECT_NEAR(ink.bottom() + 1, size.height() * 0.9, 1.5);
}

TEST(Image, StretchedPictureFollowsTheControlsSize) {
    Shown s;
    for (QSize size : {QSize(290, 411), QSize(580, 822)}) {
        s.image->SetBounds(0, 0, size.width(), size.height());
        const QImage shot = s.image->Widget()->grab().toImage();
        ASSERT_EQ(shot.size(), size);
        SCOPED_TRACE(size.width());
        expectBlockAt(InkBounds(shot), size);
    }
}

TEST(Image, WithoutStretchThePictureKeepsItsNaturalSize) {
    Shown s;
    s.image->SetStretch(false);
    s.image->SetBounds(0, 0, 400, 400);
    const QRect ink = InkBounds(s.image->Widget()->grab().toImage());
    // 210 page units (21 mm) at 96 dpi.
    EXPECT_NEAR(ink.left(), 21.0 / 25.4 * 96, 1.5);
    EXPECT_EQ(ink.bottom(), 399) << "the rest of the page lies beyond the control";
}

TEST(Image, DenseDisplaysGetTheirOwnPixels) {
    Shown s;
    const QSize size(145, 205);
    auto render = [&](qreal ratio) {
        QImage target(size * ratio, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::white);
        s.image->SetBounds(0, 0, size.width(), size.height());
        QPainter painter(&target);
        s.image->PaintTo(painter);
        return target;
    };
    const QRect normal = InkBounds(render(1)), dense = InkBounds(render(2));
    EXPECT_NEAR(dense.left(), 2 * normal.left(), 2);
    EXPECT_NEAR(dense.width(), 2 * normal.width(), 2);
    // A sharp edge: the pixel beside the block's left edge is fully light.
    const QImage denseImage = render(2);
    const int y = dense.center().y();
    EXPECT_GT(qGray(denseImage.pixel(dense.left() - 1, y)), 200);
    EXPECT_LT(qGray(denseImage.pixel(dense.left() + 1, y)), 60);
}

TEST(Image, AnEmptyPictureDrawsNothing) {
    Shown s;
    s.image->SetBounds(0, 0, 200, 200);
    s.image->ClearPicture();
    EXPECT_TRUE(s.image->Picture().Empty());
    EXPECT_FALSE(InkBounds(s.form->GetFormImage()).isValid());
}

TEST(Image, AssignSharesTheRecordsOfTheSource) {
    Shown s;
    EXPECT_EQ(s.image->Picture().Handle(), s.page.Handle());
}

}  // namespace
