#pragma once
// What the window benchmark and the screenshot share: a Qt application on
// the virtual printers of the test fixture, a main form, and the preview
// window installed.
#include <QApplication>

#include <memory>

// Headless unless QT_QPA_PLATFORM says otherwise (xvfb-run, a desktop).
std::unique_ptr<QApplication> StartPreviewApplication(int& argc, char** argv);
// Frees the application's forms while the window system is still there.
void FinishPreviewApplication();
