#pragma once
// The virtual printers of the test fixture (tests/data/printers/standard.json),
// with forms stored and jobs written in a scratch folder, never in the tree.
#include <QString>

class QTemporaryDir;

// False, and why in *error, when the printers do not load.
bool UseBenchPrinters(const QTemporaryDir& scratch, QString* error = nullptr);
