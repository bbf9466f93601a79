#pragma once
// The driver's own dialog on a device mode: paper, bin, orientation, copies,
// collation, colour and duplex. Controls the driver does not support are shown
// disabled. Object names of the controls (for scripted answers): "paper",
// "bin" (combo boxes whose item data is the code), "orientation", "color",
// "duplex" (combo boxes whose item data is the DMORIENT_/DMCOLOR_/DMDUP_
// value), "copies" (spin box), "collate" (check box).
#include "kvprev/platform/printing/PrinterDescription.h"
#include "kvprev/platform/printing/PrinterDriver.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
namespace kvplatform {

class DocumentPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    DocumentPropertiesDialog(const PrinterDescription& printer, DevModeBytes devMode, QWidget* parent = nullptr);

    // The device mode with the dialog's choices written in.
    DevModeBytes devMode() const;

private:
    PrinterDescription printer_;
    DevModeBytes devMode_;
    QComboBox* paper_ = nullptr;
    QComboBox* bin_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QCheckBox* collate_ = nullptr;
    QComboBox* color_ = nullptr;
    QComboBox* duplex_ = nullptr;
};

// Runs the dialog (or its scripted answer) over `devMode`; true and the edited
// device mode in `devMode` when confirmed.
bool EditDevModeInDialog(const PrinterDescription& printer, DevModeBytes& devMode);

}  // namespace kvplatform
