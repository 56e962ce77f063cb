#pragma once
// The program's print dialog service: the program's own print dialog (PrinterChoiceDialog)
// over the printers the request lists. It holds no printer and never asks the print
// service, so that making it at start-up and showing it cost nothing of the service.
#include "platform/ui/PrintDialogService.h"

namespace orvale {

class QtPrintDialogService final : public PrintDialogService {
 public:
  PrintDialogAnswer Show(const PrintDialogRequest& request) override;
};

}  // namespace orvale
