#pragma once
// The program's print dialog: the printers the print service listed and "Print to File
// (PDF)" with the file's name, the copies, the paper and the orientation. A report is one
// page, so there is no page range. It shows only what it is given and never asks the
// print service itself, so that it opens at once whatever the service does.
#include <QDialog>
#include <vector>

#include "platform/ui/PrintDialogService.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvale {

class PrinterChoiceDialog final : public QDialog {
 public:
  PrinterChoiceDialog(const PrintDialogRequest& request, QWidget* owner);
  // What the user chose (Cancelled false).
  PrintDialogAnswer Answer() const;

 private:
  const PrinterDescription* ChosenPrinter() const;
  void PrinterChanged();
  void Browse();
  void UpdatePrintButton();

  PrintDialogRequest request_;
  std::vector<QPageSize> papers_;
  QComboBox* cboPrinter;
  QLabel* lblPrinterNote;
  QLineEdit* txtFile;
  QPushButton* cmdBrowse;
  QSpinBox* spnCopies;
  QComboBox* cboPaper;
  QRadioButton* optPortrait;
  QRadioButton* optLandscape;
  QPushButton* cmdPrint;
  QPushButton* cmdCancel;
};

}  // namespace orvale
