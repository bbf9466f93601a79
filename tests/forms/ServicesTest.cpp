// The user-interface services: message boxes and their test recorder, the
// keyboard state, the clipboard, the screen, redraw locks and cursor names.
#include "FormsTestSupport.h"

#include "kvprev/platform/component/TypeInfo.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/Clipboard.h"
#include "kvprev/platform/ui/KeyboardState.h"
#include "kvprev/platform/ui/MessageBox.h"
#include "kvprev/platform/ui/RedrawLock.h"
#include "kvprev/platform/ui/Screen.h"
#include "kvprev/platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace kvplatform;

namespace {

struct DefaultAnswerCase {
    const char* name;
    UINT flags;
    int answer;
};

class MessageBoxDefaults : public ::testing::TestWithParam<DefaultAnswerCase> {};

TEST_P(MessageBoxDefaults, TheRecorderAnswersWithTheDefaultButton) {
    TMessageBoxRecorder boxes;
    EXPECT_EQ(MessageBox(QStringLiteral("t"), QStringLiteral("c"), GetParam().flags), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxDefaults,
                         ::testing::Values(DefaultAnswerCase{"Ok", MB_OK | MB_ICONINFORMATION, IDOK},
                                           DefaultAnswerCase{"OkCancel", MB_OKCANCEL, IDOK},
                                           DefaultAnswerCase{"OkCancelSecond", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                                           DefaultAnswerCase{"YesNo", MB_YESNO | MB_ICONQUESTION, IDYES},
                                           DefaultAnswerCase{"YesNoSecond", MB_YESNO | MB_DEFBUTTON2, IDNO},
                                           DefaultAnswerCase{"YesNoCancelThird", MB_YESNOCANCEL | MB_DEFBUTTON3,
                                                             IDCANCEL},
                                           DefaultAnswerCase{"DefaultBeyondTheButtons", MB_OK | MB_DEFBUTTON3, IDOK}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxes, RecordersKeepEveryCallAndNest) {
    TMessageBoxRecorder outer(IDNO);
    Application()->MessageBox(QStringLiteral("表示中のフォームをモーダル表示で開くことはできません(矛盾)．　　"),
                              QStringLiteral("印刷プレビュー制御コンポーネント"), MB_OK | MB_ICONWARNING);
    {
        TMessageBoxRecorder inner;
        EXPECT_EQ(MessageBox(QStringLiteral("inner"), QString(), MB_YESNO), IDYES);
        EXPECT_EQ(inner.Calls().size(), 1u);
    }
    EXPECT_EQ(MessageBox(QStringLiteral("again"), QString(), MB_YESNO), IDNO);
    ASSERT_EQ(outer.Calls().size(), 2u);
    EXPECT_EQ(outer.Calls()[0].Caption, QStringLiteral("印刷プレビュー制御コンポーネント"));
    EXPECT_EQ(outer.Calls()[0].Flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(outer.Calls()[1].Text, QStringLiteral("again"));
}

struct ShownBoxCase {
    const char* name;
    UINT flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    int result;
};

class ShownMessageBoxes : public ::testing::TestWithParam<ShownBoxCase> {};

// Without a recorder the box is a real one: icon, text and caption as given,
// and the button pressed is the result.
TEST_P(ShownMessageBoxes, ShowIconTextCaptionAndReturnTheButton) {
    const ShownBoxCase& c = GetParam();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, caption;
    RunSoon([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        caption = box->windowTitle();
        box->button(c.press)->click();
    });
    EXPECT_EQ(MessageBox(QStringLiteral("プリンタがインストールされていないので印刷できません．　　"),
                         QStringLiteral("　印刷"), c.flags),
              c.result);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(text, QStringLiteral("プリンタがインストールされていないので印刷できません．　　"));
    EXPECT_EQ(caption, QStringLiteral("　印刷"));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ShownMessageBoxes,
    ::testing::Values(
        ShownBoxCase{"Information", MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok, IDOK},
        ShownBoxCase{"Warning", MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok, IDOK},
        ShownBoxCase{"Error", MB_OKCANCEL | MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Cancel, IDCANCEL},
        ShownBoxCase{"Question", MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::No, IDNO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardState, SetAndGetRoundTripEveryByte) {
    std::array<BYTE, KeyboardStateSize> saved{}, state{}, back{};
    ASSERT_TRUE(GetKeyboardState(saved.data()));
    state = saved;
    state[VK_CONTROL] = 0x81;  // down and toggled, as a print job wants Ctrl
    state[200] = 0x01;
    ASSERT_TRUE(SetKeyboardState(state.data()));
    ASSERT_TRUE(GetKeyboardState(back.data()));
    EXPECT_EQ(back, state);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 1, 1);
    EXPECT_EQ(GetKeyState(200), 1);
    SetKeyboardState(saved.data());
    EXPECT_FALSE(GetKeyboardState(nullptr));
    EXPECT_FALSE(SetKeyboardState(nullptr));
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
}

TEST(KeyboardState, KeysPressedInTheApplicationShowInTheState) {
    auto form = std::unique_ptr<TForm>(NewForm<TForm>(nullptr));
    form->Show();
    const bool toggled = GetKeyState('A') & 1;
    QTest::keyPress(form->Widget(), Qt::Key_A);
    EXPECT_LT(GetKeyState('A'), 0);
    EXPECT_NE(bool(GetKeyState('A') & 1), toggled);
    QTest::keyRelease(form->Widget(), Qt::Key_A);
    EXPECT_GE(GetKeyState('A'), 0);
    QTest::keyPress(form->Widget(), Qt::Key_Shift);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    QTest::keyRelease(form->Widget(), Qt::Key_Shift);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(VirtualKeys, MapBothWays) {
    for (int vk : {int('A'), int('Z'), int('0'), VK_F1, VK_F24, VK_RETURN, VK_ESCAPE, VK_NEXT, VK_SNAPSHOT, VK_SHIFT})
        EXPECT_EQ(VirtualKeyFromQtKey(QtKeyFromVirtualKey(vk)), vk) << vk;
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Enter), VK_RETURN);
    EXPECT_EQ(QtKeyFromVirtualKey(VK_LMENU), int(Qt::Key_Alt));
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Dead_Grave), 0);
}

TEST(Clipboard, APictureGoesOnAsSvgWithAPngBeside) {
    TMetafile page;
    MakeBlockPage(page);
    ASSERT_TRUE(Clipboard()->Assign(page));
    EXPECT_TRUE(Clipboard()->HasPicture());
    EXPECT_TRUE(Clipboard()->HasImage());
    const QByteArray svg = Clipboard()->Svg();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("<path") || svg.contains("<text") || svg.contains("<rect") || svg.contains("<polygon"));
    EXPECT_TRUE(svg.contains("width=\"210.")) << "210 mm at 96 dpi: " << svg.left(300).constData();
    const QImage png = Clipboard()->Image();
    ASSERT_EQ(png.size(), QSize(794, 1123));
    EXPECT_LT(qGray(png.pixel(397, 600)), 60) << "the block";
    EXPECT_GT(qGray(png.pixel(20, 600)), 200) << "white paper around it";
}

TEST(Clipboard, ABitmapComesBackAsIs) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(Clipboard()->Assign(image));
    EXPECT_FALSE(Clipboard()->HasPicture());
    EXPECT_EQ(Clipboard()->Image().convertToFormat(QImage::Format_RGB32), image);
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasImage());
}

TEST(Clipboard, AnEmptyPictureIsRefused) {
    Clipboard()->Clear();
    TMetafile empty;
    EXPECT_FALSE(Clipboard()->Assign(empty));
    EXPECT_FALSE(Clipboard()->Assign(QImage()));
    EXPECT_FALSE(Clipboard()->HasPicture());
}

TEST(Screen, GeometryComesFromThePrimaryScreen) {
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect work = s->availableGeometry();
    EXPECT_EQ(Screen()->Width(), s->geometry().width());
    EXPECT_EQ(Screen()->Height(), s->geometry().height());
    EXPECT_EQ(Screen()->WorkAreaLeft(), work.left());
    EXPECT_EQ(Screen()->WorkAreaTop(), work.top());
    EXPECT_EQ(Screen()->WorkAreaWidth(), work.width());
    EXPECT_EQ(Screen()->WorkAreaHeight(), work.height());
    EXPECT_EQ(Screen()->Forms(-1), nullptr);
    EXPECT_EQ(Screen()->Forms(Screen()->FormCount()), nullptr);
}

TEST(Screen, CursorNamesAreStoredAndRead) {
    QString name;
    ASSERT_TRUE(CursorIdents().ToIdent(crHourGlass, name));
    EXPECT_EQ(name, QStringLiteral("crHourGlass"));
    qint64 value = 0;
    ASSERT_TRUE(CursorIdents().FromIdent(u"CRHANDPOINT", value));
    EXPECT_EQ(value, crHandPoint);
    EXPECT_FALSE(CursorIdents().FromIdent(u"crNoSuchCursor", value));
    EXPECT_FALSE(CursorIdents().ToIdent(12345, name));
}

TEST(Screen, TheBusyCursorCoversTheApplicationUntilReset) {
    Screen()->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen()->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RedrawLock, DrawingStopsUntilTheOutermostLockEnds) {
    QWidget w;
    {
        TRedrawLock outer(&w);
        {
            TRedrawLock inner(&w);
            EXPECT_FALSE(w.updatesEnabled());
        }
        EXPECT_FALSE(w.updatesEnabled());
    }
    EXPECT_TRUE(w.updatesEnabled());
    auto* gone = new QWidget;
    TRedrawLock lock(gone);
    delete gone;  // the lock outlives its widget harmlessly
}

}  // namespace
