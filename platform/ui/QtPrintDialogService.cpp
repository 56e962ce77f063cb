/*
 * Shows the print dialog modally over the active window and returns its answer, or a
 * default-constructed answer when it is not accepted.
 */
#include "platform/ui/QtPrintDialogService.h"

#include <QApplication>

#include "platform/ui/PrinterChoiceDialog.h"

namespace orvale {

PrintDialogAnswer QtPrintDialogService::Show(const PrintDialogRequest& request) {
  PrinterChoiceDialog dialog(request, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Answer();
}

}  // namespace orvale
