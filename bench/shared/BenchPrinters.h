#pragma once
// The virtual printers of the test fixture (tests/data/printers/standard.json),
// with forms stored and jobs written in a scratch folder, never in the tree.
#include <QApplication>
#include <QString>

#include <memory>

class QTemporaryDir;

// False, and why in *error, when the printers do not load.
bool UseBenchPrinters(const QTemporaryDir& scratch, QString* error = nullptr);
// A Qt application on the offscreen platform and those printers, with a
// scratch folder of its own; nullptr when the printers do not load.
std::unique_ptr<QApplication> StartOffscreenBench(int& argc, char** argv);
