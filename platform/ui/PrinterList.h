#pragma once
// The printers the system offers, each as the print service describes it, and which of
// them is the default. The program asks the print service (CUPS) off the window's thread
// (LookUpPrinters); tests install a fixed list, so that the machine's own printers never
// count.
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvale {

struct PrinterDescription {
  std::string Name;              // the queue's, or "name/instance" for its saved set of options
  std::vector<QPageSize> Papers; // the papers it takes; empty when it does not say
  QPageSize DefaultPaper;        // invalid when it does not say
  std::optional<QMarginsF> Margins;  // millimetres; none when it does not say
  std::int32_t Resolution = 0;   // dots per inch; 0 when it does not say

  // The papers to choose from: its own, else the common ones.
  std::vector<QPageSize> PaperChoices() const;
  // Its page when nothing is chosen: its paper (else Letter) and margins (else a quarter
  // inch).
  QPageLayout DefaultLayout(QPageLayout::Orientation orientation) const;
  std::int32_t DotsPerInch() const;
};

struct PrinterSet {
  std::vector<PrinterDescription> Printers;
  std::string DefaultName;  // empty when none is set, as a system with printers may have it

  std::vector<std::string> Names() const;
  const PrinterDescription* Find(const std::string& name) const;
};

// Printers known by their names alone.
PrinterSet PrintersNamed(const std::vector<std::string>& names, std::string defaultName);

// The papers offered where no printer says which it takes (a PDF file).
std::vector<QPageSize> CommonPapers();
// A quarter inch all round, the page's margins where no printer gives them.
QPageLayout QuarterInchLayout(const QPageSize& paper, QPageLayout::Orientation orientation);

// One look-up of the printers, made off the window's thread: it owns what it reads. It
// gives nothing when the print service does not answer; with no service running, no
// printer.
using PrinterLookup = std::function<std::optional<PrinterSet>(const std::atomic<bool>& stop)>;

class PrinterList {
 public:
  virtual ~PrinterList() = default;
  // Made on the window's thread.
  virtual PrinterLookup Lookup() const = 0;
};

// The system's printers, through the print service (CUPS).
const PrinterList& SystemPrinterList();

// Installs `list` for the whole program (nullptr restores the system's). The caller
// keeps ownership.
void SetPrinterList(PrinterList* list);
const PrinterList& CurrentPrinterList();

// Looks the printers up off the window's thread and hands them to `done` on it: nothing
// when the print service did not answer within its bound. `context` gone first, `done`
// is never called.
void LookUpPrinters(QObject& context, std::function<void(std::optional<PrinterSet>)> done);

class FixedPrinterList final : public PrinterList {
 public:
  explicit FixedPrinterList(PrinterSet printers) : printers_(std::move(printers)) {}
  FixedPrinterList(const std::vector<std::string>& names, std::string defaultName)
      : printers_(PrintersNamed(names, std::move(defaultName))) {}
  PrinterLookup Lookup() const override;

 private:
  PrinterSet printers_;
};

// Installs a list for the lifetime of a scope and restores the previous one.
class ScopedPrinterList {
 public:
  explicit ScopedPrinterList(PrinterList& list);
  ~ScopedPrinterList();
  ScopedPrinterList(const ScopedPrinterList&) = delete;
  ScopedPrinterList& operator=(const ScopedPrinterList&) = delete;

 private:
  PrinterList* previous_;
};

}  // namespace orvale
