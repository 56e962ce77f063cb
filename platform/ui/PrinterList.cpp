/*
 * Provides helpers for printer descriptions and sets, and one process-wide pointer to the
 * installed PrinterList, which falls back to SystemPrinterList when none is installed.
 * LookUpPrinters runs the current list's look-up through CallPrintService under
 * kPrinterLookupDeadline. ScopedPrinterList saves that pointer and puts it back at the end of a
 * scope.
 */
#include "platform/ui/PrinterList.h"

#include <algorithm>

#include "platform/ui/PrintServiceCall.h"

namespace orvale {

namespace {

// Not owned; null means the system's list is used.
PrinterList* g_list = nullptr;

constexpr std::int32_t kUnsaidResolution = 300;

}  // namespace

PrinterSet PrintersNamed(const std::vector<std::string>& names, std::string defaultName) {
  PrinterSet printers;
  // Each printer has its name and nothing else: no papers, an invalid default paper, no margins
  // and resolution 0, so every fallback below applies.
  for (const std::string& name : names) printers.Printers.push_back({name, {}, {}, {}, 0});
  printers.DefaultName = std::move(defaultName);
  return printers;
}

std::vector<QPageSize> CommonPapers() {
  std::vector<QPageSize> papers;
  for (const QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
                                         QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
    papers.emplace_back(id);
  return papers;
}

QPageLayout QuarterInchLayout(const QPageSize& paper, QPageLayout::Orientation orientation) {
  return QPageLayout(paper, orientation, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

std::vector<QPageSize> PrinterDescription::PaperChoices() const {
  return Papers.empty() ? CommonPapers() : Papers;
}

QPageLayout PrinterDescription::DefaultLayout(QPageLayout::Orientation orientation) const {
  const QPageSize paper = DefaultPaper.isValid() ? DefaultPaper : QPageSize(QPageSize::Letter);
  if (!Margins) return QuarterInchLayout(paper, orientation);
  return QPageLayout(paper, orientation, *Margins, QPageLayout::Millimeter);
}

std::int32_t PrinterDescription::DotsPerInch() const { return Resolution > 0 ? Resolution : kUnsaidResolution; }

std::vector<std::string> PrinterSet::Names() const {
  std::vector<std::string> names;
  for (const PrinterDescription& printer : Printers) names.push_back(printer.Name);
  return names;
}

const PrinterDescription* PrinterSet::Find(const std::string& name) const {
  const auto found = std::find_if(Printers.begin(), Printers.end(),
                                  [&](const PrinterDescription& printer) { return printer.Name == name; });
  return found != Printers.end() ? &*found : nullptr;
}

void SetPrinterList(PrinterList* list) { g_list = list; }

const PrinterList& CurrentPrinterList() { return g_list != nullptr ? *g_list : SystemPrinterList(); }

void LookUpPrinters(QObject& context, std::function<void(std::optional<PrinterSet>)> done) {
  CallPrintService<std::optional<PrinterSet>>(
      context, kPrinterLookupDeadline, CurrentPrinterList().Lookup(),
      [done = std::move(done)](std::optional<std::optional<PrinterSet>> printers) {
        // An empty outer optional (deadline passed or the look-up threw) and an empty inner one
        // (the look-up itself gave nothing) both reach done as nullopt.
        done(printers ? std::move(*printers) : std::nullopt);
      });
}

PrinterLookup FixedPrinterList::Lookup() const {
  // The init-capture copies the set, so the worker owns what it returns even after this list is
  // gone.
  return [printers = printers_](const std::atomic<bool>&) -> std::optional<PrinterSet> { return printers; };
}

// Restoring the saved pointer undoes nested scopes in reverse order; the installed list must
// outlive the scope.
ScopedPrinterList::ScopedPrinterList(PrinterList& list) : previous_(g_list) { SetPrinterList(&list); }

ScopedPrinterList::~ScopedPrinterList() { SetPrinterList(previous_); }

}  // namespace orvale
