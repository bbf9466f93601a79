#pragma once
// A shown modeless preview window with the focus on its page, and keys sent
// where a person's keys go: to the focused widget.
#include "kvprev/platform/forms/ScrollBox.h"
#include "tests/window/WindowFixture.h"

#include <QApplication>
#include <QTest>

#include <memory>

class FocusedWindowTest : public PreviewWindowTest {
protected:
    TkvPrevForm* open(int pages) {
        prev_ = makePrev();
        recordPages(*prev_, pages);
        TkvPrevForm* w = showModeless(*prev_);
        QApplication::setActiveWindow(w->Widget()->window());
        w->ScrollBox1->SetFocus();
        QCoreApplication::processEvents();
        return w;
    }
    void TearDown() override {
        if (prev_) prev_->Close();
        prev_.reset();
        PreviewWindowTest::TearDown();
    }
    // The offscreen platform does not give a window its focus back after a
    // dialog or menu closed, as a desktop does.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!QApplication::focusWidget() && prev_ && prev_->Form()) {
            QApplication::setActiveWindow(prev_->Form()->Widget()->window());
            static_cast<TkvPrevForm*>(prev_->Form())->ScrollBox1->SetFocus();
        }
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, k, mods);
    }

    std::unique_ptr<TkvPrev> prev_;
};
