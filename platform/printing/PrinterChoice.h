#pragma once
// The printer and device mode a print or setup dialog works on before the
// user confirms: it starts as the printer object's, follows the printer chosen
// in the dialog (whose driver defaults it then takes) and is handed to the
// printer object only on confirmation.
#include "kvprev/platform/printing/PrinterDescription.h"
#include "kvprev/platform/printing/PrinterDriver.h"

#include <QString>

#include <optional>

class QComboBox;
class QWidget;
namespace kvplatform {

class PrinterChoice {
public:
    // The printer object's current printer and device mode; EPrinter when it has none.
    PrinterChoice();

    int index() const { return index_; }
    const QString& name() const { return name_; }
    const PrinterDescription& printer() const { return printer_; }
    DevModeBytes& devMode() { return devMode_; }

    // Another printer of the printer object's list: its driver's defaults.
    // False (nothing changed) when the spooler does not know it.
    bool choose(int index);
    // The driver's own dialog on the device mode; true when confirmed.
    bool editProperties();
    // Lets the driver validate the device mode after the dialog changed fields.
    void validate();
    // The printer object takes the printer and the device mode.
    void apply() const;

    // A combo box of the printers that are not hidden (item data: the index).
    QComboBox* makeCombo(QWidget* parent) const;

private:
    int index_ = -1;
    QString name_;
    PrinterDescription printer_;
    DevModeBytes devMode_;
};

}  // namespace kvplatform
