// A print that fails from the window's print button: the preview comes back
// and a real message box, captioned with the window's title, says why. No
// message-box recorder here: the box is found on screen and closed by a click.
#include "kvprev/platform/forms/SpeedButton.h"
#include "kvprev/platform/printing/DialogScript.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

struct SeenBox {
    bool found = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Looks for a message box until one is up (or about 10 s have passed), notes
// what it says and clicks its button.
void answerMessageBox(SeenBox& seen, int triesLeft = 1000) {
    QTimer::singleShot(10, [&seen, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (triesLeft > 0) answerMessageBox(seen, triesLeft - 1);
            return;
        }
        seen = SeenBox{true, box->windowTitle(), box->text(), box->icon()};
        ASSERT_EQ(box->buttons().size(), 1);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
}

class FailedPrint : public ::testing::Test {
protected:
    void SetUp() override {
        SetFormDatabasePath(dir_.filePath(QStringLiteral("forms.json")));
        QString error;
        ASSERT_TRUE(SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json"), &error))
            << error.toStdString();
        // The output folder cannot be made: a file is in its way.
        QFile blocker(dir_.filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        CurrentVirtualSpooler()->setOutputFolder(blocker.fileName() + QStringLiteral("/out"));
    }
    void TearDown() override {
        ClearDialogAnswers();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        SetFormDatabasePath(QString());
    }
    QTemporaryDir dir_;
};

TEST_F(FailedPrint, TheWindowShowsTheErrorInAMessageBoxAndGoesOn) {
    TkvPrev prev(nullptr);
    prev.SetName(QStringLiteral("kvPrev1"));
    prev.BeginDoc();
    prev.Canvas()->TextOut(300, 400, QStringLiteral("page 1"));
    prev.NewPage();
    prev.Canvas()->TextOut(300, 400, QStringLiteral("page 2"));
    prev.EndDoc();
    prev.Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev.Form());
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    prev.Display(2);

    QueueDialogAnswer([](QDialog&) { return true; });
    SeenBox seen;
    answerMessageBox(seen);
    QTest::mouseClick(window->PrintBtn->Widget(), Qt::LeftButton);

    ASSERT_TRUE(seen.found) << "a failed print was not reported";
    EXPECT_EQ(seen.title, window->Caption());
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Dot 180 Tractor"))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QStringLiteral("output folder"))) << seen.text.toStdString();
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // Every restoring step ran.
    EXPECT_EQ(prev.PageNumber(), 2);
    EXPECT_TRUE(window->PrintBtn->Enabled());
    EXPECT_FALSE(prev.Printing());
    prev.Close();
}

}  // namespace
