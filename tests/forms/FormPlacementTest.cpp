// Where a form's window goes and what it may become: position policies
// against the work area, frame and client sizes, resize vetoes, window
// states, border styles and icons, and the pinned position.
#include "FormsTestSupport.h"

#include "kvprev/platform/forms/Form.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace kvplatform;

namespace {

// Shows forms under different settings and compares their place, size, state and window flags with
// what the settings call for. Requests come from two sides: from the program through the form's
// setters, and from the window system through the Qt window handle. The latter take effect as
// events, so those tests call Pump before looking at the form. Several groups run one test body
// over a table of cases, each row holding the settings and the expected outcome. A form from this
// helper belongs to the unique_ptr and starts hidden.
std::unique_ptr<TForm> makeForm(TComponent* owner = nullptr) { return std::unique_ptr<TForm>(NewForm<TForm>(owner)); }

QRect frameOf(const TForm& form) { return QRect(form.Left(), form.Top(), form.Width(), form.Height()); }

TEST(FormPlacement, WidthAndHeightMeasureTheFrameClientSizesTheInside) {
    auto form = makeForm();
    form->SetClientWidth(878);
    form->SetClientHeight(521);
    EXPECT_EQ(form->ClientWidth(), 878);
    EXPECT_EQ(form->ClientHeight(), 521);
    // Qt's size leaves out the frame, so it matches the client size, while Width and Height below
    // match frameGeometry, which includes it.
    EXPECT_EQ(form->Widget()->size(), QSize(878, 521));
    const QRect frame = form->Widget()->frameGeometry();
    EXPECT_EQ(form->Width(), frame.width());
    EXPECT_EQ(form->Height(), frame.height());
    form->SetBounds(20, 30, 800, 650);
    form->Show();
    EXPECT_EQ(form->Widget()->frameGeometry(), QRect(20, 30, 800, 650));
}

TEST(FormPlacement, DesignedPositionIsKept) {
    auto form = makeForm();
    form->SetBounds(425, 208, 300, 200);
    form->Show();
    EXPECT_EQ(frameOf(*form), QRect(425, 208, 300, 200));
}

struct CenterCase {
    const char* name;
    TPosition position;
    QSize size;
};

class CentringPolicies : public ::testing::TestWithParam<CenterCase> {};

// With no main form, every centring policy centres on the screen's free area;
// a form larger than the area keeps its top-left corner inside it.
TEST_P(CentringPolicies, CentreInTheWorkArea) {
    const CenterCase& c = GetParam();
    auto form = makeForm();
    form->SetBounds(3, 4, c.size.width(), c.size.height());
    form->SetPosition(c.position);
    form->Show();
    // The desktop policy measures against the whole desktop rectangle; the other policies use the
    // work area.
    const RECT area = c.position == poDesktopCenter ? Screen()->DesktopRect() : Screen()->WorkAreaRect();
    const int areaW = area.right - area.left, areaH = area.bottom - area.top;
    // For a form wider than the area the offset turns negative: with an area of 1280 from 0 and a
    // form of 2000 it is (1280 - 2000) / 2 = -360, which max raises to 0. Odd differences are cut
    // by the integer division, so the code under test has to round the same way.
    const int x = std::max<int>(area.left, area.left + (areaW - c.size.width()) / 2);
    const int y = std::max<int>(area.top, area.top + (areaH - c.size.height()) / 2);
    EXPECT_EQ(form->Left(), x);
    EXPECT_EQ(form->Top(), y);
    EXPECT_EQ(form->Position(), poDesigned) << "placed once; shown again it stays";
}

INSTANTIATE_TEST_SUITE_P(Policies, CentringPolicies,
                         ::testing::Values(CenterCase{"Screen", poScreenCenter, {300, 201}},
                                           CenterCase{"Desktop", poDesktopCenter, {301, 200}},
                                           CenterCase{"MainFormWithoutOne", poMainFormCenter, {250, 150}},
                                           CenterCase{"OwnerWithoutForm", poOwnerFormCenter, {250, 150}},
                                           CenterCase{"LargerThanTheArea", poScreenCenter, {2000, 1500}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormPlacement, OwnerFormCenterCentresOverTheOwner) {
    auto owner = makeForm();
    owner->SetBounds(100, 80, 600, 400);
    owner->Show();
    // The owning form frees the dialog, hence the plain pointer.
    auto* dialog = NewForm<TForm>(owner.get());
    dialog->SetBounds(0, 0, 200, 100);
    dialog->SetPosition(poOwnerFormCenter);
    dialog->Show();
    // Across this gives 100 + 200 = 300, and down 80 + 150 = 230.
    EXPECT_EQ(dialog->Left(), 100 + (600 - 200) / 2);
    EXPECT_EQ(dialog->Top(), 80 + (400 - 100) / 2);
}

TEST(FormPlacement, APlacedFormShownAgainStaysWhereItWasMoved) {
    auto form = makeForm();
    form->SetBounds(0, 0, 200, 100);
    form->SetPosition(poScreenCenter);
    form->Show();
    form->Hide();
    // The first showing has used up the centring policy, so a move made while hidden counts as the
    // form's place from then on.
    form->SetBounds(7, 9, 200, 100);
    form->Show();
    EXPECT_EQ(form->Left(), 7);
    EXPECT_EQ(form->Top(), 9);
}

// The preview window's rule: no side below 350, and no resizing at all when
// the program forbids it.
struct ResizeCase {
    const char* name;
    bool allow;
    QSize asked;
    QSize expected;
};

class CanResizeVeto : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(CanResizeVeto, AppliesToProgramAndWindowSystemResizes) {
    const ResizeCase& c = GetParam();
    auto form = makeForm();
    form->SetBounds(10, 10, 500, 400);
    // The handler may change the size and refuse it in the same call. A refusal wins: the raised
    // values are dropped and the old size stays.
    form->OnCanResize = TCanResizeEvent([&](TObject*, int& w, int& h, bool& resize) {
        w = std::max(w, 350);
        h = std::max(h, 350);
        resize = c.allow;
    });
    // In the first case 200 by 600 is asked for; the width is raised to 350 and the height of 600
    // passes.
    form->SetBounds(10, 10, c.asked.width(), c.asked.height());
    EXPECT_EQ(QSize(form->Width(), form->Height()), c.expected) << "program";

    // The same size arriving from the window system is corrected afterwards.
    form->SetBounds(10, 10, 500, 400);
    form->Show();
    const QMargins frame = form->Widget()->windowHandle()->frameMargins();
    // The window handle takes the inside size, whereas the cases give outer sizes, so the frame's
    // margins are taken off first.
    form->Widget()->windowHandle()->resize(c.asked - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    Pump();
    const QSize windowExpected = c.allow ? c.expected : QSize(500, 400);
    EXPECT_EQ(QSize(form->Width(), form->Height()), windowExpected) << "window system";
}

INSTANTIATE_TEST_SUITE_P(Cases, CanResizeVeto,
                         ::testing::Values(ResizeCase{"RaisedToTheMinimum", true, {200, 600}, {350, 600}},
                                           ResizeCase{"LargeEnough", true, {640, 480}, {640, 480}},
                                           ResizeCase{"Refused", false, {640, 480}, {500, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormPlacement, ConstraintsHoldTheSize) {
    auto form = makeForm();
    form->Constraints().SetMinWidth(300);
    form->Constraints().SetMaxHeight(250);
    // Both limits act in one call: the width of 100 is raised to 300 and the height of 900 is cut
    // to 250.
    form->SetBounds(0, 0, 100, 900);
    EXPECT_EQ(form->Width(), 300);
    EXPECT_EQ(form->Height(), 250);
}

TEST(FormPlacement, OnResizeFollowsEverySizeChange) {
    auto form = makeForm();
    int resizes = 0;
    form->OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
    form->SetWidth(form->Width() + 10);
    form->SetLeft(form->Left() + 10);  // a move alone is no resize
    EXPECT_EQ(resizes, 1);
}

TEST(FormPlacement, MaximisedFillsTheWorkArea) {
    auto form = makeForm();
    form->SetBounds(10, 10, 300, 200);
    // The state is set while the form is hidden and has to be kept until the window is shown.
    form->SetWindowState(wsMaximized);
    form->Show();
    Pump();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Width(), Screen()->WorkAreaWidth());
    EXPECT_EQ(form->Height(), Screen()->WorkAreaHeight());
    form->SetWindowState(wsNormal);
    Pump();
    // The size from before maximising has to be remembered, since setting wsNormal names no size.
    EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(300, 200));
}

// A window manager may offer minimise and maximise whatever the border icons
// say (openbox does): a state whose button the form lacks is refused, one
// the program sets is kept.
struct StateCase {
    const char* name;
    TBorderIcons icons;
    Qt::WindowState asked;
    bool byProgram;
    TWindowState expected;
};

class WindowManagerStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(WindowManagerStates, FollowTheBorderIcons) {
    const StateCase& c = GetParam();
    auto form = makeForm();
    form->SetBorderIcons(c.icons);
    form->SetBounds(10, 10, 300, 200);
    form->Show();
    Pump();
    // The two branches differ in who asks. SetWindowState is the program's wish, while
    // setWindowStates on the handle changes the window behind the form's back, as a window manager
    // would.
    if (c.byProgram)
        form->SetWindowState(c.asked == Qt::WindowMaximized ? wsMaximized : wsMinimized);
    else
        form->Widget()->windowHandle()->setWindowStates(c.asked);
    Pump();
    EXPECT_EQ(form->WindowState(), c.expected);
    // The Qt widget is checked as well as the form's own record, so a refused state has to be
    // undone in the window too. The mask leaves out other bits, such as the one for the active
    // window.
    const bool normal = !(form->Widget()->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    EXPECT_EQ(normal, c.expected == wsNormal);
    if (c.expected == wsNormal) {
        // After a refusal the old place and size have to come back, not only the normal state.
        EXPECT_EQ(frameOf(*form), QRect(10, 10, 300, 200));
    }
}

// The first and last rows have the same icons and ask for the same state; only the asker differs,
// and so does the outcome.
INSTANTIATE_TEST_SUITE_P(Cases, WindowManagerStates,
                         ::testing::Values(StateCase{"MaximiseWithoutItsButton", TBorderIcons{biSystemMenu},
                                                     Qt::WindowMaximized, false, wsNormal},
                                           StateCase{"MinimiseWithoutItsButton", TBorderIcons{biSystemMenu},
                                                     Qt::WindowMinimized, false, wsNormal},
                                           StateCase{"MaximiseWithItsButton", TBorderIcons{biSystemMenu, biMaximize},
                                                     Qt::WindowMaximized, false, wsMaximized},
                                           StateCase{"MaximisedByTheProgram", TBorderIcons{biSystemMenu},
                                                     Qt::WindowMaximized, true, wsMaximized}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window type has to match exactly, all the flags in present must be set and none of those in
// absent. Flags that a row names in neither are left unchecked.
struct FlagsCase {
    const char* name;
    TFormBorderStyle style;
    TBorderIcons icons;
    TFormStyle formStyle;
    Qt::WindowType type;
    Qt::WindowFlags present;
    Qt::WindowFlags absent;
    bool userSizeable;
};

class WindowKinds : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(WindowKinds, BorderStyleIconsAndStyleGiveTheWindowFlags) {
    const FlagsCase& c = GetParam();
    auto form = makeForm();
    form->SetBorderStyle(c.style);
    form->SetBorderIcons(c.icons);
    form->SetFormStyle(c.formStyle);
    form->Show();
    const Qt::WindowFlags flags = form->Widget()->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, c.type);
    EXPECT_EQ(flags & c.present, c.present);
    EXPECT_EQ(flags & c.absent, Qt::WindowFlags());
    const QWidget* w = form->Widget();
    // A form the user may not resize has equal minimum and maximum sizes, which is how Qt fixes a
    // window's size.
    EXPECT_EQ(w->minimumSize() != w->maximumSize(), c.userSizeable);
}

// Stands before the table because objects at this level are initialised in order within a file,
// and the table's rows copy it.
const TBorderIcons allIcons{biSystemMenu, biMinimize, biMaximize};

// Border icons are a wish that the border style can overrule: with the same full set, bsNone has
// no close button, bsDialog no minimise button and bsToolWindow no maximise button.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WindowKinds,
    ::testing::Values(
        FlagsCase{"Sizeable", bsSizeable, allIcons, fsNormal, Qt::Window,
                  Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint,
                  Qt::FramelessWindowHint, true},
        FlagsCase{"SystemMenuOnly", bsSizeable, TBorderIcons{biSystemMenu}, fsNormal, Qt::Window,
                  Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, true},
        FlagsCase{"NoIcons", bsSingle, TBorderIcons{}, fsNormal, Qt::Window, Qt::WindowTitleHint,
                  Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint, false},
        FlagsCase{"None", bsNone, allIcons, fsNormal, Qt::Window, Qt::FramelessWindowHint, Qt::WindowCloseButtonHint,
                  false},
        FlagsCase{"Dialog", bsDialog, allIcons, fsNormal, Qt::Dialog, Qt::WindowCloseButtonHint,
                  Qt::WindowMinimizeButtonHint, false},
        FlagsCase{"DialogHelp",
                  bsDialog,
                  TBorderIcons{biSystemMenu, biHelp},
                  fsNormal,
                  Qt::Dialog,
                  Qt::WindowContextHelpButtonHint,
                  {},
                  false},
        FlagsCase{"ToolWindow", bsToolWindow, allIcons, fsNormal, Qt::Tool, {}, Qt::WindowMaximizeButtonHint, false},
        FlagsCase{"SizeToolWin", bsSizeToolWin, allIcons, fsNormal, Qt::Tool, {}, {}, true},
        FlagsCase{"StayOnTop", bsSizeable, allIcons, fsStayOnTop, Qt::Window, Qt::WindowStaysOnTopHint, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormPlacement, ChangingTheBorderOfAShownFormKeepsItShown) {
    auto form = makeForm();
    form->SetBounds(40, 50, 300, 200);
    form->Show();
    form->SetBorderStyle(bsSingle);
    // Qt hides a widget when its window flags change, so the form has to show itself again after
    // taking the new border.
    EXPECT_TRUE(form->Widget()->isVisible());
    EXPECT_EQ(form->Left(), 40);
}

TEST(FormPlacement, APinnedFormReturnsToItsPlace) {
    auto form = makeForm();
    form->SetBounds(40, 50, 300, 200);
    form->SetMovable(false);
    form->Show();
    // Moves the window through its handle, as a user's drag would, and not through the form. The
    // correction follows as an event, so the position is read after Pump.
    form->Widget()->windowHandle()->setFramePosition(QPoint(200, 210));
    Pump();
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 50);
    form->SetBounds(60, 70, 300, 200);  // the program may still move it
    Pump();
    // The program's move also sets the new place to hold; otherwise the pump would bring the form
    // back to 40.
    EXPECT_EQ(form->Left(), 60);
}

TEST(FormPlacement, TheIconBecomesTheWindowIcon) {
    auto form = makeForm();
    TIcon icon;
    icon.LoadFromFile(QStringLiteral(KV_TEST_DATA "/pictures/icon-32bit.ico"));
    form->SetIcon(icon);
    // value(0) gives an invalid size when the icon holds no picture, so a missing icon fails the
    // comparison without an index error.
    EXPECT_EQ(form->Widget()->windowIcon().availableSizes().value(0), QSize(icon.Width(), icon.Height()));
    form->SetIcon(TIcon());
    EXPECT_TRUE(form->Icon().Empty());
}

TEST(FormPlacement, ShowActivatesTheWindow) {
    auto form = makeForm();
    int activations = 0;
    form->OnActivate = TNotifyEvent([&](TObject*) { ++activations; });
    form->Show();
    // Activation is reported by the window system after Show has returned, so the events have to
    // run before the form can count as active.
    Pump();
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(Screen()->ActiveForm(), form.get());
}

}  // namespace
