// A form read from its stored text, shown and used as a person does: its
// controls lie in their parents at their stored bounds, in stream order, and
// answer the mouse and the keyboard. A stored form that cannot be built
// leaves nothing behind.
#include "kvprev/platform/component/ClassInfo.h"
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/forms/Button.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/forms/Menus.h"
#include "kvprev/platform/forms/Panel.h"
#include "tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

class TStoredForm : public TForm {
    KV_CLASS(TStoredForm)
public:
    explicit TStoredForm(TComponent* AOwner) : TForm(AOwner) {}
    TButton* Button1 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* Button2 = nullptr;
    int Clicks1 = 0, Clicks2 = 0;
    void Button1Click(TObject*) { ++Clicks1; }
    void Button2Click(TObject*) { ++Clicks2; }
};

const TClassInfo& TStoredForm::StaticClassInfo() {
    using P = TPublished<TStoredForm>;
    static const TClassInfo info =
        DeclareClass<TStoredForm, TForm>("TStoredForm", {
                                                            P::Field("Button1", &TStoredForm::Button1),
                                                            P::Field("Panel1", &TStoredForm::Panel1),
                                                            P::Field("Button2", &TStoredForm::Button2),
                                                            P::Method("Button1Click", &TStoredForm::Button1Click),
                                                            P::Method("Button2Click", &TStoredForm::Button2Click),
                                                        });
    return info;
}

const char* const kStoredForm = R"(object StoredForm: TStoredForm
  Caption = 'Stored'
  ClientHeight = 120
  ClientWidth = 334
  object Button1: TButton
    Left = 128
    Top = 26
    Width = 75
    Height = 25
    Caption = 'Button1'
    OnClick = Button1Click
  end
  object Panel1: TPanel
    Left = 10
    Top = 60
    Width = 300
    Height = 50
    object Button2: TButton
      Left = 5
      Top = 8
      Width = 90
      Height = 30
      Caption = 'Button2'
        OnClick = Button2Click
    end
  end
end
)";

// Windows of the application that show and are not the given form.
int otherShownWindows(const QWidget* except) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible()) ++n;
    return n;
}

class StoredForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const TClassInfo* info :
             {&TButton::StaticClassInfo(), &TPanel::StaticClassInfo(), &TPopupMenu::StaticClassInfo()})
            RegisterClass(*info);
    }
    void TearDown() override {
        form_.reset();
        Pump();
    }
    TStoredForm* readAndShow(const QString& text) {
        form_ = std::make_unique<TStoredForm>(nullptr);
        ReadComponentFromText(text, form_.get());
        form_->Show();
        form_->Widget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
        return form_.get();
    }
    std::unique_ptr<TStoredForm> form_;
};

TEST_F(StoredForm, ControlsLieInTheirParentsAtTheirStoredBoundsInStreamOrder) {
    TStoredForm* f = readAndShow(QString::fromUtf8(kStoredForm));
    ASSERT_NE(f->Button1, nullptr);
    ASSERT_NE(f->Button2, nullptr);
    EXPECT_EQ(f->Button1->Parent(), f);
    EXPECT_EQ(f->Button2->Parent(), f->Panel1);
    ASSERT_EQ(f->ControlCount(), 2);
    EXPECT_EQ(f->Controls(0), f->Button1);
    EXPECT_EQ(f->Controls(1), f->Panel1);
    EXPECT_EQ(f->Button1->Widget()->parentWidget(), f->ClientWidget());
    EXPECT_EQ(f->Button2->Widget()->parentWidget(), f->Panel1->ClientWidget());
    EXPECT_EQ(f->Button1->Widget()->geometry(), QRect(128, 26, 75, 25));
    EXPECT_EQ(f->Button2->Widget()->geometry(), QRect(5, 8, 90, 30));
    EXPECT_TRUE(f->Button1->Widget()->isVisible());
    EXPECT_TRUE(f->Button2->Widget()->isVisible());
    EXPECT_FALSE(f->Button1->Widget()->isWindow());
    // Where the button is stored is where the mouse finds it.
    EXPECT_EQ(f->ClientWidget()->childAt(165, 38), f->Button1->Widget());
    EXPECT_EQ(otherShownWindows(f->Widget()), 0);
}

TEST_F(StoredForm, TheStoredButtonsAnswerTheMouseAndTheKeyboard) {
    TStoredForm* f = readAndShow(QString::fromUtf8(kStoredForm));
    auto* button1 = qobject_cast<QPushButton*>(f->Button1->Widget());
    auto* button2 = qobject_cast<QPushButton*>(f->Button2->Widget());
    ASSERT_TRUE(button1 && button2);
    QTest::mouseClick(button1, Qt::LeftButton);
    EXPECT_EQ(f->Clicks1, 1);
    QTest::mouseClick(button2, Qt::LeftButton, {}, QPoint(45, 15));
    EXPECT_EQ(f->Clicks2, 1);

    // Tab moves from one button to the next, Space and Return press the focused one.
    button1->setFocus();
    ASSERT_TRUE(button1->hasFocus());
    QTest::keyClick(button1, Qt::Key_Tab);
    EXPECT_TRUE(button2->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f->Clicks2, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->Clicks2, 3);
    EXPECT_EQ(f->Clicks1, 1);
}

struct BadForm {
    const char* what;
    const char* text;
    const char* named;  // what the error message must name
};

class StoredFormBadInput : public StoredForm, public ::testing::WithParamInterface<BadForm> {};

TEST_P(StoredFormBadInput, FailsNamingTheCulpritAndLeavesNothingBehind) {
    const BadForm& c = GetParam();
    auto form = std::make_unique<TStoredForm>(nullptr);
    form->Show();
    QString message;
    try {
        ReadComponentFromText(QString::fromUtf8(c.text), form.get());
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains(QLatin1String(c.named))) << message.toStdString();
    // Nothing of the stored form survives: no component, no control, no window.
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->Button1, nullptr);
    EXPECT_EQ(form->Widget()->findChildren<QPushButton*>().size(), 0);
    Pump();
    EXPECT_EQ(otherShownWindows(form->Widget()), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredFormBadInput,
                         ::testing::Values(BadForm{"UnregisteredClass", R"(object StoredForm: TStoredForm
  object Button1: TButton
    Caption = 'Button1'
  end
  object Panel1: TPanel
    object Gauge1: TGaugeNobodyRegistered
      Left = 4
    end
  end
end
)",
                                                   "TGaugeNobodyRegistered"},
                                           BadForm{"ParentIsNotAControl", R"(object StoredForm: TStoredForm
  object Button1: TButton
    Caption = 'Button1'
  end
  object Holder1: TPopupMenu
    object Button2: TButton
      Caption = 'Button2'
    end
  end
end
)",
                                                   "Holder1"},
                                           BadForm{"ParentThatDoesNotExist", R"(object StoredForm: TStoredForm
  object Button1: TButton
    Caption = 'Button1'
  end
  inherited Panel9: TPanel
    object Button2: TButton
      Caption = 'Button2'
    end
  end
end
)",
                                                   "Panel9"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
