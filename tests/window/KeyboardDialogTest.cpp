// The printer dialogs driven by a person's keys: Alt+letter reaches the field
// its label names, Return confirms, and the preview is repainted for the new
// paper at once. No scripted answers: the real dialogs run modally.
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/printer/kvSetPrinter.h"
#include "tests/window/WindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kvplatform;

namespace {

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Runs f on the modal dialog of that object name once it is shown and active.
void whenDialogShows(const char* name, std::function<void(QDialog&)> f, int triesLeft = 500) {
    QTimer::singleShot(10, [name, f = std::move(f), triesLeft]() mutable {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d->objectName() == QLatin1String(name) && d->isActiveWindow())
            f(*d);
        else if (triesLeft > 0)
            whenDialogShows(name, std::move(f), triesLeft - 1);
    });
}

// Lets the event loop run until done() holds, for up to two seconds.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 2000) return false;
        QTest::qWait(10);
    }
    return true;
}

void keyToFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), mods);
}

class KeyboardDialogs : public PreviewWindowTest {
protected:
    void TearDown() override {
        if (prev_) prev_->Close();
        prev_.reset();
        PreviewWindowTest::TearDown();
    }

    // Pages drawn on demand, so that the printer set-up button is offered.
    TkvPrevForm* openOnDemand() {
        prev_ = makePrev();
        prev_->SetBtnOptions(TkvPrevBtnOptions{boPrintBtn, boPrinterSetBtn, boZoomUpBtn, boPageWidthBtn, boCloseBtn});
        prev_->SetProcName(TPrevProc([this] { prev_->Canvas()->Rectangle(100, 100, 1000, 1000); }));
        TkvPrevForm* w = showModeless(*prev_);
        w->Widget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
        return w;
    }

    std::unique_ptr<TkvPrev> prev_;
};

struct OrientationKey {
    const char* what;
    Qt::Key letter;
    const char* button;
    TPrinterOrientation expected;
};

class SetUpFromTheKeyboard : public KeyboardDialogs, public ::testing::WithParamInterface<OrientationKey> {};

TEST_P(SetUpFromTheKeyboard, ReturnConfirmsAndThePageIsRepaintedAtOnce) {
    const OrientationKey& c = GetParam();
    TkvPrevForm* w = openOnDemand();
    // Start from the other orientation, so that the keys change something.
    ASSERT_TRUE(prev_->kvSetPrinter()->SetOrientation(c.expected == poLandscape ? poPortrait : poLandscape));
    w->PrinterSetBtnClick(nullptr);
    const bool wideBefore = w->Image1->Width() > w->Image1->Height();

    PaintCounter paints(w->Image1->Widget());
    bool reached = false;
    whenDialogShows("PrinterSetupDialog", [&](QDialog& d) {
        keyToFocus(c.letter, Qt::AltModifier);
        // A button's mnemonic clicks it after a short press, as a person sees it.
        QTest::qWait(300);
        auto* radio = d.findChild<QRadioButton*>(QLatin1String(c.button));
        ASSERT_NE(radio, nullptr);
        reached = radio->hasFocus() && radio->isChecked();
        paints.count = 0;
        keyToFocus(Qt::Key_Return);
    });
    QTest::mouseClick(w->PrinterSetBtn->Widget(), Qt::LeftButton);
    EXPECT_TRUE(reached) << "Alt+" << char(c.letter) << " did not reach " << c.button;
    EXPECT_EQ(prev_->kvSetPrinter()->Orientation(), c.expected);

    // Nothing else happens on screen: the window repaints by itself.
    EXPECT_TRUE(waitFor([&] { return paints.count > 0; })) << "the page was not repainted";
    EXPECT_NE(w->Image1->Width() > w->Image1->Height(), wideBefore);
    EXPECT_EQ(w->Image1->Width() > w->Image1->Height(), c.expected == poLandscape);
    EXPECT_TRUE(w->Widget()->updatesEnabled());
    EXPECT_TRUE(w->PrinterSetBtn->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Window, SetUpFromTheKeyboard,
                         ::testing::Values(OrientationKey{"AltA_Landscape", Qt::Key_A, "landscape", poLandscape},
                                           OrientationKey{"AltO_Portrait", Qt::Key_O, "portrait", poPortrait}),
                         [](const auto& info) { return std::string(info.param.what); });

// Every label with a mnemonic has a field that Alt+letter reaches; none
// shows its marker.
struct Mnemonic {
    const char* what;
    const char* dialog;
    const char* label;
    Qt::Key letter;
    const char* field;
};

class DialogMnemonics : public KeyboardDialogs, public ::testing::WithParamInterface<Mnemonic> {};

TEST_P(DialogMnemonics, AltLetterMovesTheFocusToTheLabelsField) {
    const Mnemonic& c = GetParam();
    TkvPrevForm* w = openOnDemand();
    QString focused, unbuddied;
    whenDialogShows(c.dialog, [&](QDialog& d) {
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->text().contains(u'&') && !label->buddy()) unbuddied += label->text() + u' ';
        bool found = false;
        for (QLabel* label : d.findChildren<QLabel*>()) found = found || label->text() == QString::fromUtf8(c.label);
        EXPECT_TRUE(found) << c.label;
        keyToFocus(c.letter, Qt::AltModifier);
        // A spin box passes its focus to its inner editor.
        for (QWidget* f = QApplication::focusWidget(); f && focused.isEmpty(); f = f->parentWidget())
            if (!f->objectName().startsWith(QLatin1String("qt_"))) focused = f->objectName();
        keyToFocus(Qt::Key_Escape);
    });
    QTest::mouseClick((std::string(c.dialog) == "PrintDialog" ? w->PrintBtn : w->PrinterSetBtn)->Widget(),
                      Qt::LeftButton);
    EXPECT_EQ(unbuddied.toStdString(), "");
    EXPECT_EQ(focused.toStdString(), c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Window, DialogMnemonics,
    ::testing::Values(Mnemonic{"PrintPrinterName", "PrintDialog", "プリンタ名(&N):", Qt::Key_N, "printer"},
                      Mnemonic{"PrintFromPage", "PrintDialog", "ページから(&F):", Qt::Key_F, "fromPage"},
                      Mnemonic{"PrintToPage", "PrintDialog", "ページまで(&T):", Qt::Key_T, "toPage"},
                      Mnemonic{"PrintCopies", "PrintDialog", "部数(&C):", Qt::Key_C, "copies"},
                      Mnemonic{"SetupPrinterName", "PrinterSetupDialog", "プリンタ名(&N):", Qt::Key_N, "printer"},
                      Mnemonic{"SetupPaper", "PrinterSetupDialog", "サイズ(&Z):", Qt::Key_Z, "paper"},
                      Mnemonic{"SetupBin", "PrinterSetupDialog", "給紙方法(&S):", Qt::Key_S, "bin"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
