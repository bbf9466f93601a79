// The controls a window is built from: alignment, shapes, speed buttons,
// status bar panels, popup menus, hints, mouse routing and dragging.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/Menus.h"
#include "kvprev/platform/forms/Panel.h"
#include "kvprev/platform/forms/ScrollBox.h"
#include "kvprev/platform/forms/Shape.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/platform/forms/StatusBar.h"
#include "kvprev/platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace kvplatform;

namespace {

// Puts controls on a form and checks what a user or program would notice: bounds after alignment,
// pixels in grabbed images, Qt widget properties and the calls that event handlers record. The
// helper here gives a form of a chosen client size, already shown in the screen's corner, and
// boundsOf makes a control's position and size comparable in one step. Input comes from QTest,
// sent to a control's own widget or through the window when Qt must pick the target. Where a popup
// menu blocks the test, the steps to run meanwhile are queued with RunSoon first.
std::unique_ptr<TForm> shownForm(int clientW = 878, int clientH = 521) {
    auto form = std::unique_ptr<TForm>(NewForm<TForm>(nullptr));
    form->SetClientWidth(clientW);
    form->SetClientHeight(clientH);
    // Width and Height are read back after the client size is set, so the move to the corner keeps
    // that client size. Passing clientW and clientH here would count the frame in and make the
    // inside smaller.
    form->SetBounds(0, 0, form->Width(), form->Height());
    form->Show();
    return form;
}

QRect boundsOf(const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }

// The preview window's frame: icon bar on top, status bar below, the page
// area taking the rest, whatever their design bounds said.
TEST(Alignment, TopBottomAndClientShareTheClientArea) {
    auto form = shownForm();
    // The form passed to the constructor owns the control, so the tests hold plain pointers and
    // delete nothing. Owning is not placing: the control appears in the form only through
    // SetParent.
    auto* status = new TStatusBar(form.get());
    status->SetParent(form.get());
    status->SetHeight(26);
    auto* display = new TPanel(form.get());
    display->SetParent(form.get());
    display->SetBounds(0, 54, 878, 441);
    display->SetAlign(alClient);
    // The bar comes last, after the panel has already been aligned, so the expected bounds hold
    // only if adding it lays out its neighbours again. Neither the bar nor the status bar is given
    // an alignment here; they take top and bottom by themselves.
    auto* bar = new TCoolBar(form.get());
    bar->SetParent(form.get());
    bar->SetHeight(54);
    // Of the 521 rows the bar takes 54 at the top and the status bar 26 at the bottom, starting at
    // 521 - 26 = 495. That leaves 495 - 54 = 441 rows for the panel.
    EXPECT_EQ(boundsOf(bar), QRect(0, 0, 878, 54));
    EXPECT_EQ(boundsOf(status), QRect(0, 495, 878, 26));
    EXPECT_EQ(boundsOf(display), QRect(0, 54, 878, 441));

    form->SetClientWidth(700);
    EXPECT_EQ(boundsOf(display), QRect(0, 54, 700, 441));
    // A hidden control gives its space back: the panel moves up to row 0 and grows from 441 to 441
    // + 54 = 495 rows, while the status bar keeps its 26.
    bar->SetVisible(false);
    EXPECT_EQ(boundsOf(display), QRect(0, 0, 700, 495));
}

TEST(Alignment, LeftAndRightTakeTheirWidthFromTheMiddle) {
    auto form = shownForm(400, 300);
    auto* left = new TPanel(form.get());
    left->SetParent(form.get());
    left->SetWidth(50);
    left->SetAlign(alLeft);
    auto* right = new TPanel(form.get());
    right->SetParent(form.get());
    right->SetWidth(70);
    right->SetAlign(alRight);
    auto* middle = new TPanel(form.get());
    middle->SetParent(form.get());
    middle->SetAlign(alClient);
    // The right panel starts at 400 - 70 = 330, and the middle one gets 400 - 50 - 70 = 280
    // columns from 50 on. All three take the full client height of 300, though no height was set.
    EXPECT_EQ(boundsOf(left), QRect(0, 0, 50, 300));
    EXPECT_EQ(boundsOf(right), QRect(330, 0, 70, 300));
    EXPECT_EQ(boundsOf(middle), QRect(50, 0, 280, 300));
}

// Grabs the shape's widget alone, so pixel (0, 0) is the shape's own corner wherever it sits on
// the form.
QImage grabShape(TShape* shape) { return shape->Widget()->grab().toImage(); }

// A frame of the thinnest pen covers the first and last rows and columns
// and lets the inside show through.
TEST(Shapes, ThinFrameLiesOnTheOuterPixels) {
    auto form = shownForm(300, 300);
    form->SetColor(clWhite);
    auto* frame = new TShape(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(10, 10, 185, 209);
    frame->Brush().SetStyle(bsClear);
    // Width 0 still draws a line, one pixel thick: (10, 10) must be black and (11, 11) must not.
    frame->Pen().SetWidth(0);
    // The whole form is taken here, not just the shape, because the test also looks at pixels
    // beside the frame. Coordinates are therefore the form's, with the shape's offset of 10 added.
    const QImage image = form->GetFormImage();
    auto black = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    EXPECT_TRUE(black(10, 10));
    // A shape 185 wide from column 10 ends at column 10 + 184 = 194, so column 195 is already
    // outside. The same counting puts the last row at 10 + 208 = 218.
    EXPECT_TRUE(black(10 + 184, 10 + 100));
    EXPECT_TRUE(black(10 + 100, 10 + 208));
    EXPECT_FALSE(black(9, 100)) << "nothing outside";
    EXPECT_FALSE(black(10 + 185, 100));
    EXPECT_FALSE(black(100, 100)) << "clear brush";
    EXPECT_FALSE(black(11, 11));
}

TEST(Shapes, ShadowWithoutPenIsOneFlatColour) {
    auto form = shownForm(300, 300);
    auto* shadow = new TShape(form.get());
    shadow->SetParent(form.get());
    shadow->SetBounds(0, 0, 50, 40);
    // 7631988 is 0x747474, with red, green and blue all 0x74, so the expected colour does not
    // depend on the byte order of TColor.
    shadow->Brush().SetColor(TColor(7631988));
    shadow->Pen().SetStyle(psClear);
    const QImage image = grabShape(shadow);
    // The two outer corners matter most: without a pen the fill has to reach the very first and
    // last pixel, (0, 0) and (49, 39) in a shape of 50 by 40, and leave no rim where a line would
    // have been.
    for (QPoint p : {QPoint(0, 0), QPoint(49, 39), QPoint(25, 20)})
        EXPECT_EQ(QColor(image.pixel(p)), QColor(0x74, 0x74, 0x74)) << p.x() << "," << p.y();
}

TEST(Shapes, ThickPenStaysInsideTheBounds) {
    auto form = shownForm(300, 300);
    auto* box = new TShape(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 40, 40);
    box->Brush().SetColor(clWhite);
    box->Pen().SetWidth(5);
    const QImage image = grabShape(box);
    // Five pixels of pen cover columns 0 to 4 on the left and 35 to 39 on the right. A line
    // centred on the edge would lose part of its thickness outside and leave column 4 white. Row
    // 20 is far enough from the top and bottom lines not to touch them.
    EXPECT_LT(qGray(image.pixel(4, 20)), 64);
    EXPECT_GT(qGray(image.pixel(5, 20)), 200);
    EXPECT_LT(qGray(image.pixel(35, 20)), 64);
}

// The frame lies over the page; disabled, it must let the page have the click.
TEST(MouseRouting, DisabledShapesLetClicksThroughToTheImageBelow) {
    auto form = shownForm(300, 300);
    auto* page = new TImage(form.get());
    page->SetParent(form.get());
    page->SetBounds(20, 20, 100, 100);
    auto* frame = new TShape(form.get());
    frame->SetParent(form.get());
    // The frame starts one pixel before the page on both axes and ends with it, at 119, so the
    // click point (50, 60) lies in both controls.
    frame->SetBounds(19, 19, 101, 101);
    frame->Brush().SetStyle(bsClear);
    std::vector<std::tuple<TMouseButton, int, int>> presses;
    page->OnMouseDown =
        TMouseEvent([&](TObject*, TMouseButton b, TShiftState, int x, int y) { presses.emplace_back(b, x, y); });
    // Through the window, so that Qt picks the widget under the cursor.
    QWindow* window = form->Widget()->windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(50, 60));
    // The shape has no mouse handler of its own, yet while enabled it keeps the click from the
    // page.
    EXPECT_TRUE(presses.empty()) << "an enabled shape takes the click";
    frame->SetEnabled(false);
    // The last argument makes QTest wait 500 ms before clicking. Two quick clicks on one spot
    // could count as a double click, and the second press would then arrive as a different event.
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(50, 60), 500);
    ASSERT_EQ(presses.size(), 1u);
    // The handler gets coordinates relative to the page, not to the form: 50 - 20 = 30 and 60 - 20
    // = 40.
    EXPECT_EQ(presses[0], std::make_tuple(mbRight, 30, 40));
}

TEST(SpeedButtons, ClickRunsOnClickOnlyWhileEnabled) {
    auto form = shownForm(300, 100);
    auto* button = new TSpeedButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(5, 0, 80, 50);
    button->SetCaption(QStringLiteral("印刷 (&P)"));
    int clicks = 0;
    button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    button->SetEnabled(false);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    // Click called by the program obeys Enabled just as the mouse does, so the count stays at the
    // one click made before the button was disabled.
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(static_cast<QToolButton*>(button->Widget())->text(), QStringLiteral("印刷 (&P)"));
}

TEST(SpeedButtons, TwoStateGlyphGivesTheDisabledLook) {
    auto form = shownForm(300, 100);
    auto* button = new TSpeedButton(form.get());
    button->SetParent(form.get());
    // A strip of two pictures, each 16 by 16: the normal look in columns 0 to 15 and the disabled
    // look in columns 16 to 31.
    QImage glyph(32, 16, QImage::Format_RGB32);
    glyph.fill(Qt::magenta);  // the bottom-left colour: transparent
    // Each half gets a square from 2 to 13, which leaves a margin of two pixels in the transparent
    // colour around it.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            glyph.setPixel(x, y, qRgb(0, 0, 255));
            glyph.setPixel(16 + x, y, qRgb(128, 128, 128));
        }
    button->SetGlyph(glyph);
    // The count is set after the picture, so the button has to cut the strip anew at this point.
    // 32 columns in two glyphs give the icon size of 16 checked below.
    button->SetNumGlyphs(2);
    button->SetCaption(QStringLiteral("次頁"));
    button->SetLayout(blGlyphTop);
    auto* tool = static_cast<QToolButton*>(button->Widget());
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(tool->iconSize(), QSize(16, 16));
    const QImage normal = tool->icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = tool->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(QColor(normal.pixel(8, 8)), QColor(0, 0, 255));
    // Pixel (8, 8) of the disabled picture is pixel (24, 8) of the strip, inside the grey square.
    // Qt's own greying of the blue picture would not be expected to give exactly this grey.
    EXPECT_EQ(QColor(disabled.pixel(8, 8)), QColor(128, 128, 128));
    EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
}

TEST(SpeedButtons, OneButtonOfAGroupIsDown) {
    auto form = shownForm(300, 100);
    TSpeedButton* buttons[3];
    for (auto*& b : buttons) {
        b = new TSpeedButton(form.get());
        b->SetParent(form.get());
        // Sharing one group index other than 0 is what ties the three buttons together, so that
        // pressing one releases the others.
        b->SetGroupIndex(1);
    }
    buttons[0]->Click();
    buttons[2]->Click();
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[2]->Down());
    buttons[2]->Click();
    EXPECT_TRUE(buttons[2]->Down()) << "without AllowAllUp it stays down";
    // The Qt button carries the pressed state too, so what is drawn agrees with what Down answers.
    EXPECT_TRUE(static_cast<QToolButton*>(buttons[2]->Widget())->isChecked());
}

TEST(Hints, HintsShowOnlyWhereShowHintIsOn) {
    auto form = shownForm(300, 100);
    auto* button = new TSpeedButton(form.get());
    button->SetParent(form.get());
    button->SetHint(QStringLiteral("横幅基準表示"));
    EXPECT_TRUE(button->Widget()->toolTip().isEmpty()) << "the window's ShowHint is off";
    // The button has made no choice of its own yet, so it follows the form, and its tool tip is
    // filled in without the hint being set again.
    form->SetShowHint(true);
    EXPECT_EQ(button->Widget()->toolTip(), QStringLiteral("横幅基準表示"));
    // From here on the button's own setting wins over the form's, which is still on.
    button->SetShowHint(false);
    EXPECT_TRUE(button->Widget()->toolTip().isEmpty());
}

TEST(StatusBars, PanelsHaveWidthsAndTheLastReachesTheEnd) {
    auto form = shownForm(878, 521);
    auto* bar = new TStatusBar(form.get());
    bar->SetParent(form.get());
    bar->SetHeight(26);
    auto* page = bar->Panels().Add();
    page->SetWidth(300);
    bar->Panels().Add()->SetWidth(50);
    // The pointer from the first Add is used after a second panel has been added, so a panel has
    // to stay where it is in memory while the collection grows.
    page->SetText(QStringLiteral(" Page  2/5  A4"));
    EXPECT_EQ(bar->Panels().Count(), 2);
    EXPECT_EQ(bar->Panels()[0]->Text(), QStringLiteral(" Page  2/5  A4"));
    EXPECT_EQ(bar->PanelRect(0), QRect(0, 0, 300, 26));
    // The last panel asked for 50 but runs to the end of the bar: 878 - 300 = 578.
    EXPECT_EQ(bar->PanelRect(1), QRect(300, 0, 578, 26));
    // With two panels the valid indexes are 0 and 1; an index equal to the count is refused with
    // an exception.
    EXPECT_THROW(bar->Panels().Items(2), EListError);
    // The grip goes first, so that the ink found below cannot come from it.
    bar->SetSizeGrip(false);
    const QImage image = bar->Widget()->grab().toImage();
    EXPECT_TRUE(InkBounds(image).isValid()) << "text and edges are painted";
}

TEST(StatusBars, PanelTextSitsWhereItsAlignmentSays) {
    auto form = shownForm(878, 521);
    auto* bar = new TStatusBar(form.get());
    bar->SetParent(form.get());
    bar->SetHeight(26);
    bar->SetSizeGrip(false);
    auto* panel = bar->Panels().Add();
    panel->SetWidth(400);
    // The second panel keeps the measured one at 400. As the last panel it would stretch to 878,
    // and the middle and right positions expected below would not hold.
    bar->Panels().Add();
    // The text's pixels: what differs from the bar without it.
    const auto textBox = [&](TAlignment alignment) {
        panel->SetAlignment(alignment);
        panel->SetText(QString());
        // Background and panel edges are the same in both grabs, so they cancel out and just the
        // text's pixels differ.
        const QImage empty = bar->Widget()->grab().toImage();
        panel->SetText(QStringLiteral("MMMM"));
        const QImage drawn = bar->Widget()->grab().toImage();
        // Starts as a null rectangle, and uniting it with a pixel gives that pixel. If no pixel
        // differs it stays invalid, which the assertion after the three calls catches.
        QRect box;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != empty.pixel(x, y)) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect left = textBox(taLeftJustify), centre = textBox(taCenter), right = textBox(taRightJustify);
    ASSERT_TRUE(left.isValid() && centre.isValid() && right.isValid());
    EXPECT_LT(left.left(), 20);
    // The middle of a panel 400 wide is 200. The tolerance of 3 allows for uneven space beside the
    // letters and for rounding.
    EXPECT_NEAR(centre.center().x(), 200, 3);
    EXPECT_GT(right.right(), 380);
    EXPECT_LT(right.right(), 400);
}

TEST(PopupMenus, TheChosenItemRunsAfterTheMenuCloses) {
    auto form = shownForm(300, 300);
    auto* menu = new TPopupMenu(form.get());
    // A caption of a single "-" makes a separator, which the check of the Qt actions confirms.
    const char* captions[] = {"現在の頁をコピー", "画面をコピー", "-", "キャンセル"};
    std::vector<TMenuItem*> items;
    for (const char* caption : captions) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(QString::fromUtf8(caption));
        menu->Items()->Add(item);
        items.push_back(item);
    }
    items[1]->SetEnabled(false);
    // A letter's key code is its upper-case character, so the shortcut is the modifier bit joined
    // with 'C'.
    items[0]->SetShortCut(scCtrl | 'C');
    QStringList run;
    // Starts as true, so that the final check also fails when no handler has run.
    bool menuOpenDuringClick = true;
    // The handler takes item by value because the loop variable changes with each round and is
    // gone by the time the menu opens. The other variables outlive the menu and are taken by
    // reference.
    for (TMenuItem* item : items)
        item->OnClick = TNotifyEvent([&, item](TObject*) {
            run << item->Caption();
            menuOpenDuringClick = QApplication::activePopupWidget() != nullptr;
        });
    QStringList shown;
    QList<bool> enabled;
    QString shortcut;
    // Popup returns only after the menu has closed, so the code that reads and closes the menu has
    // to be queued before the call.
    RunSoon([&] {
        auto* qmenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(qmenu, nullptr);
        for (QAction* a : qmenu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            enabled << a->isEnabled();
        }
        shortcut = qmenu->actions().at(0)->shortcut().toString();
        // The action is triggered while the menu is still open. OnClick must nevertheless wait
        // until the popup is gone, so that a handler could open a window of its own without the
        // menu in the way.
        qmenu->actions().at(0)->trigger();
        qmenu->close();
    });
    menu->Popup(40, 40);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("現在の頁をコピー"), QStringLiteral("画面をコピー"),
                                  QStringLiteral("-"), QStringLiteral("キャンセル")}));
    // A separator reports itself as enabled in Qt, hence the third value is true.
    EXPECT_EQ(enabled, (QList<bool>{true, false, true, true}));
    EXPECT_EQ(shortcut, QStringLiteral("Ctrl+C"));
    EXPECT_EQ(run, QStringList{QStringLiteral("現在の頁をコピー")});
    EXPECT_FALSE(menuOpenDuringClick);
}

TEST(PopupMenus, ClosingWithoutAChoiceRunsNothing) {
    // Without an owner the menu lives on the stack, and it owns its item, which goes with it.
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    menu.Items()->Add(item);
    int clicks = 0;
    item->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    RunSoon([] { QApplication::activePopupWidget()->close(); });
    menu.Popup(10, 10);
    EXPECT_EQ(clicks, 0);
}

// The page is dragged with the grabbed point under the cursor: a press
// starts the drag at once, moves report where the cursor is over the target,
// the release drops it.
TEST(Dragging, APressedImageFollowsTheMouseToItsDrop) {
    auto form = shownForm(400, 400);
    auto* box = new TScrollBox(form.get());
    box->SetParent(form.get());
    box->SetBorderStyle(bsNone);
    box->SetAlign(alClient);
    auto* page = new TImage(box->Owner());
    page->SetParent(box);
    page->SetBounds(50, 50, 100, 100);
    QPoint down;
    QStringList log;
    page->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int x, int y) {
        // Remembers which point of the page was grabbed; each later move is measured against it.
        down = QPoint(x, y);
        page->BeginDrag(true);
    });
    page->OnDragOver = TDragOverEvent([&](TObject* sender, TObject* source, int x, int y, TDragState state,
                                          bool& accept) {
        accept = source == page;
        log << QStringLiteral("over %1").arg(int(state));
        auto* image = static_cast<TImage*>(sender);
        // x and y are relative to the page as it stands now, so the distance from the grabbed
        // point is the step still to make. With the page at 50, a grab at 10 and the cursor at 40,
        // Left becomes 50 + 40 - 10 = 80.
        image->SetBounds(image->Left() + x - down.x(), image->Top() + y - down.y(), image->Width(), image->Height());
    });
    page->OnDragDrop = TDragDropEvent(
        [&](TObject*, TObject* source, int, int) { log << QStringLiteral("drop %1").arg(source == page); });
    page->OnEndDrag = TEndDragEvent(
        [&](TObject*, TObject* target, int, int) { log << QStringLiteral("end %1").arg(target == page); });
    QWidget* w = page->Widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_TRUE(page->Dragging());
    QTest::mouseMove(w, QPoint(40, 50));
    EXPECT_EQ(QPoint(page->Left(), page->Top()), QPoint(80, 80));
    // The page has moved, so this point counts from its new corner: 80 + 15 - 10 = 85 across and
    // 80 + 25 - 20 = 85 down.
    QTest::mouseMove(page->Widget(), QPoint(15, 25));
    EXPECT_EQ(QPoint(page->Left(), page->Top()), QPoint(85, 85));
    QTest::mouseRelease(page->Widget(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_FALSE(page->Dragging());
    // The first move reports state 0 and the later one state 2. The release adds no further move;
    // it gives the drop and then the end, both naming the page, which is source and target at
    // once.
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("over 0,over 2,drop 1,end 1"));
}

TEST(Dragging, EscapeCancelsWithoutADrop) {
    auto form = shownForm(400, 400);
    auto* page = new TImage(form.get());
    page->SetParent(form.get());
    page->SetBounds(50, 50, 100, 100);
    QStringList log;
    page->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { page->BeginDrag(true); });
    page->OnDragOver = TDragOverEvent([](TObject*, TObject*, int, int, TDragState, bool&) {});
    page->OnDragDrop = TDragDropEvent([&](TObject*, TObject*, int, int) { log << QStringLiteral("drop"); });
    page->OnEndDrag = TEndDragEvent([&](TObject*, TObject* target, int, int) {
        // A null target is how OnEndDrag tells a cancelled drag from a completed one.
        log << (target ? QStringLiteral("end on target") : QStringLiteral("end cancelled"));
    });
    QTest::mousePress(page->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(page->Widget(), QPoint(20, 20));
    QTest::keyClick(page->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(page->Dragging());
    EXPECT_EQ(log, QStringList{QStringLiteral("end cancelled")});
    // Lets go of the button that QTest still holds down, after the drag itself is over.
    QTest::mouseRelease(page->Widget(), Qt::LeftButton);
}

TEST(Shortcuts, VirtualKeysAndModifiersBecomeKeySequences) {
    EXPECT_EQ(ShortCutToKeySequence(scCtrl | scShift | 'P'), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The function keys have consecutive codes, so four after F1 is F5.
    EXPECT_EQ(ShortCutToKeySequence(VK_F1 + 4), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(ShortCutToKeySequence(scNone).isEmpty());
}

}  // namespace
