// The demo's forms as stored, and the page its button records.
#include "demo/ChartUnit.h"
#include "demo/Unit1.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/OpDump.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/printer/kvSetPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

class DemoForms : public ::testing::Test {
protected:
    void SetUp() override {
        SetFormDatabasePath(dir_.filePath(QStringLiteral("forms.json")));
        ASSERT_TRUE(SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json")));
    }
    void TearDown() override {
        delete Form1;
        delete ChartForm;
        Form1 = nullptr;
        ChartForm = nullptr;
        SetFormDatabasePath(QString());
    }
    void createForms() {
        Form1 = NewForm<TForm1>(nullptr);
        ChartForm = NewForm<TChartForm>(nullptr);
    }
    QTemporaryDir dir_;
};

TEST_F(DemoForms, Form1HasItsStoredSettings) {
    createForms();
    EXPECT_EQ(Form1->Caption(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->ClientWidth(), 334);
    EXPECT_EQ(Form1->ClientHeight(), 86);
    ASSERT_NE(Form1->Button1, nullptr);
    EXPECT_EQ(Form1->Button1->Caption(), QStringLiteral("Button1"));
    TkvPrev* prev = Form1->kvPrev1;
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->BottomMargin(), 139);
    EXPECT_EQ(prev->FormWidth(), 800);
    EXPECT_EQ(prev->Title(), QStringLiteral("印刷プレビュー[Mr.VOLTEN]"));
    EXPECT_EQ(prev->kvSetPrinter()->Name(), QStringLiteral("Default"));
    EXPECT_EQ(prev->DesignPrinterName(), QStringLiteral("EPSON VP-880"));
}

TEST_F(DemoForms, Button1LiesOnTheShownForm1WhereItIsStored) {
    createForms();
    Form1->Show();
    QWidget* button = Form1->Button1->Widget();
    EXPECT_EQ(Form1->Button1->Parent(), Form1);
    EXPECT_EQ(button->parentWidget(), Form1->ClientWidget());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(128, 26, 75, 25));
    EXPECT_EQ(Form1->ClientWidget()->childAt(165, 38), button);
    EXPECT_FALSE(ChartForm->Visible());
}

TEST_F(DemoForms, WithoutPrintersThePageKeepsTheStoredGeometry) {
    ASSERT_TRUE(SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/empty.json")));
    createForms();
    TkvPrev* prev = Form1->kvPrev1;
    EXPECT_TRUE(prev->NoPrinter());
    EXPECT_EQ(prev->PaperWidth(), 2099);
    EXPECT_EQ(prev->PaperHeight(), 2968);
}

TEST_F(DemoForms, TheButtonRecordsTheFramedChartPage) {
    createForms();
    for (int press = 0; press < 2; ++press) {
        Form1->Button1->Click();
        TkvPrev* prev = Form1->kvPrev1;
        EXPECT_EQ(prev->PageCount(), 1);
        EXPECT_EQ(ChartForm->PieSeries1().Count(), 6);
        const QStringList ops = DumpPictureDeep(*prev->StoredPage(1)->Handle());
        EXPECT_TRUE(ops.contains(QStringLiteral("Rectangle 200,300,1900,1394")));
        EXPECT_TRUE(ops.filter(QStringLiteral("PlayMetafile 200,300,1900,1394")).size() == 1);
        EXPECT_FALSE(ops.filter(QStringLiteral("'東京都 1231'")).isEmpty());
    }
}

}  // namespace
