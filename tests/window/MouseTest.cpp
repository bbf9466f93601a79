// The mouse on the page view: the wheel scrolls, a left press drags the page
// with its frame and shadow, a right press opens the popup menu.
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/Menus.h"
#include "kvprev/platform/forms/ScrollBox.h"
#include "kvprev/platform/forms/Shape.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "tests/window/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace kvplatform;

namespace {

void wheel(TkvPrevForm* w, int delta) {
    QWidget* viewport = w->ScrollBox1->ClientWidget();
    QWheelEvent e(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &e);
}

TEST_F(PreviewWindowTest, TheWheelScrollsByAFifthOfItsDelta) {
    auto prev = makePrev();
    recordPages(*prev, 2);
    TkvPrevForm* w = showModeless(*prev);
    click(w->PageWidthBtn);
    TControlScrollBar& bar = w->ScrollBox1->VertScrollBar();
    ASSERT_EQ(bar.Position(), 0);
    wheel(w, -120);
    EXPECT_EQ(bar.Position(), 24) << "turned toward the user: down";
    wheel(w, 7);
    EXPECT_EQ(bar.Position(), 23);
    wheel(w, 240);
    EXPECT_EQ(bar.Position(), 0) << "kept within the range";
    EXPECT_EQ(w->ScrollBox1->HorzScrollBar().Position(), 0);
    EXPECT_EQ(prev->PageNumber(), 1);
    EXPECT_EQ(prev->ZoomType(), ztPageWidth);
    prev->Close();
}

TEST_F(PreviewWindowTest, DraggingMovesThePageWithFrameAndShadow) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    TkvPrevForm* w = showModeless(*prev);
    const QRect fitted = boundsOf(w->Image1);
    QWidget* page = w->Image1->Widget();
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_TRUE(w->Image1->Dragging());
    QTest::mouseMove(page, QPoint(60, 50));
    EXPECT_EQ(boundsOf(w->Image1), fitted.translated(40, 20));
    QTest::mouseMove(page, QPoint(10, 25));
    const QRect dragged = fitted.translated(30, 15);
    EXPECT_EQ(boundsOf(w->Image1), dragged);
    EXPECT_EQ(boundsOf(w->Shape1), dragged.adjusted(-1, -1, 0, 0));
    EXPECT_EQ(boundsOf(w->Shape2), dragged.adjusted(2, 2, 4, 4));
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_FALSE(w->Image1->Dragging());
    EXPECT_EQ(boundsOf(w->Image1), dragged);

    // Dragging does not move the stored position: zooming down goes back to
    // it, zooming up grows from where the page is.
    click(w->ZoomDownBtn);
    EXPECT_EQ(w->Image1->Left(), fitted.left());
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(page, QPoint(40, 30));
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(20, 30));
    click(w->ZoomUpBtn);
    EXPECT_EQ(w->Image1->Left(), fitted.left() + 20);
    prev->Close();
}

TEST_F(PreviewWindowTest, WithoutImageDragAPressOnlyRecordsThePoint) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    prev->SetImageDrag(false);
    TkvPrevForm* w = showModeless(*prev);
    const QRect fitted = boundsOf(w->Image1);
    QWidget* page = w->Image1->Widget();
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_FALSE(w->Image1->Dragging());
    QTest::mouseMove(page, QPoint(60, 50));
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(boundsOf(w->Image1), fitted);
    EXPECT_FALSE(w->ScrollBox1->VertScrollBar().Visible());
    prev->Close();
}

struct MenuState {
    QStringList captions;
    std::vector<bool> enabled;
    QPoint at;
};

// Right-clicks the page and reads the menu while it is open, then closes it.
MenuState popupOn(TkvPrevForm* w, QPoint click) {
    MenuState state;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            state.captions << a->text();
            state.enabled.push_back(a->isEnabled());
        }
        state.at = menu->pos();
        menu->close();
    });
    QTest::mousePress(w->Image1->Widget(), Qt::RightButton, {}, click);
    QTest::mouseRelease(w->Image1->Widget(), Qt::RightButton, {}, click);
    return state;
}

TEST_F(PreviewWindowTest, TheRightButtonOpensThePopupMenuAtTheClick) {
    auto prev = makePrev();
    recordPages(*prev, 1);
    TkvPrevForm* w = showModeless(*prev);
    const MenuState state = popupOn(w, QPoint(40, 60));
    // The design's items first; the keyed commands follow them.
    ASSERT_GE(state.captions.size(), 4);
    EXPECT_EQ(state.captions.mid(0, 4),
              (QStringList{QStringLiteral("現在の頁をコピー"), QStringLiteral("画面をコピー"),
                           QStringLiteral("画面ハードコピー"), QStringLiteral("キャンセル")}));
    EXPECT_EQ(std::vector<bool>(state.enabled.begin(), state.enabled.begin() + 4),
              (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(state.at, w->Image1->Widget()->mapToGlobal(QPoint(40, 60)));
    EXPECT_FALSE(w->Image1->Dragging());
    prev->Close();
}

TEST_F(PreviewWindowTest, WithoutPrintersTheWindowCommandsAreOffInThePopup) {
    usePrinters("empty.json");
    auto prev = makePrev();
    recordPages(*prev, 1);
    TkvPrevForm* w = showModeless(*prev);
    const MenuState state = popupOn(w, QPoint(10, 10));
    ASSERT_GE(state.enabled.size(), 4u);
    EXPECT_EQ(std::vector<bool>(state.enabled.begin(), state.enabled.begin() + 4),
              (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(w->N2->Enabled());
    EXPECT_FALSE(w->N3->Enabled());
    prev->Close();
}

}  // namespace
