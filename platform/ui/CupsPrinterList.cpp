// The system's printers through the print service (CUPS), on a connection of the
// program's own: its queues with their papers, margins and resolution, and the default
// printer as libcups would choose it (LPDEST or PRINTER, the user's saved default, the
// service's), with the instances the user saved.
#include <cups/cups.h>

#include <QSizeF>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/CupsConnection.h"
#include "platform/ui/CupsSavedChoices.h"
#include "platform/ui/PrinterList.h"

namespace orvale {

namespace {

// Read when a lookup is made. LPDEST wins when set and non-empty, then PRINTER. An empty result
// leaves the choice to the saved default and then to the service, as when PRINTER is lp and LPDEST
// is unset.
std::string DefaultFromEnvironment() {
  if (const char* lpdest = std::getenv("LPDEST"); lpdest != nullptr && *lpdest != '\0') return lpdest;
  // "lp" is the name many systems set without meaning a printer.
  if (const char* printer = std::getenv("PRINTER"); printer != nullptr && *printer != '\0' &&
                                                    std::string(printer) != "lp")
    return printer;
  return {};
}

// The paper a media keyword names ("iso_a4_210x297mm", or a legacy "A4").
QPageSize PaperOf(const char* keyword) {
  // Custom sizes and a null keyword give an invalid page size, which AddPaper skips. PWG names are
  // tried before legacy ones, and sizes come in hundredths of a millimetre: "iso_a4_210x297mm"
  // (21000 by 29700) becomes 210 by 297 mm, which FuzzyMatch lets Qt take as its named size.
  if (keyword == nullptr || std::string_view(keyword).substr(0, 7) == "custom_") return {};
  const pwg_media_t* media = pwgMediaForPWG(keyword);
  if (media == nullptr) media = pwgMediaForPPD(keyword);
  if (media == nullptr || media->width <= 0 || media->length <= 0) return {};
  return QPageSize(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
                   QPageSize::FuzzyMatch);
}

// A paper equivalent in size to one already listed, such as the same sheet under two keywords, is
// not added again; the first entry stays.
void AddPaper(std::vector<QPageSize>& papers, const QPageSize& paper) {
  if (!paper.isValid()) return;
  if (std::none_of(papers.begin(), papers.end(), [&](const QPageSize& p) { return p.isEquivalentTo(paper); }))
    papers.push_back(paper);
}

// The margins of a media collection, in hundredths of a millimetre.
std::optional<QMarginsF> MarginsOf(ipp_t* collection) {
  const auto margin = [&](const char* name) -> std::optional<double> {
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    if (attribute == nullptr) return std::nullopt;
    return ippGetInteger(attribute, 0) / 100.0;
  };
  const auto left = margin("media-left-margin"), top = margin("media-top-margin"),
             right = margin("media-right-margin"), bottom = margin("media-bottom-margin");
  // A collection missing any of the four margins yields none, so the printer's margins stay
  // unknown rather than partly zero.
  if (!left || !top || !right || !bottom) return std::nullopt;
  return QMarginsF(*left, *top, *right, *bottom);
}

void Describe(ipp_attribute_t* attribute, PrinterDescription& printer) {
  const std::string name = ippGetName(attribute);
  if (name == "printer-name") {
    printer.Name = ippGetString(attribute, 0, nullptr);
  } else if (name == "media-supported") {
    for (int i = 0; i < ippGetCount(attribute); ++i) AddPaper(printer.Papers, PaperOf(ippGetString(attribute, i, nullptr)));
  } else if (name == "media-default") {
    printer.DefaultPaper = PaperOf(ippGetString(attribute, 0, nullptr));
  } else if (name == "media-col-default" && ippGetValueTag(attribute) == IPP_TAG_BEGIN_COLLECTION) {
    printer.Margins = MarginsOf(ippGetCollection(attribute, 0));
  } else if (name == "printer-resolution-default" && ippGetValueTag(attribute) == IPP_TAG_RESOLUTION) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    // Only the horizontal resolution is kept. A value per centimetre becomes dots per inch,
    // rounded: 118 per cm gives 118 × 2.54 + 0.5 = 300.22, stored as 300.
    const int x = ippGetResolution(attribute, 0, &y, &units);
    printer.Resolution = units == IPP_RES_PER_CM ? static_cast<std::int32_t>(x * 2.54 + 0.5) : x;
  }
}

// The queues of a CUPS-Get-Printers answer, one group of attributes each.
std::vector<PrinterDescription> QueuesOf(ipp_t* response) {
  std::vector<PrinterDescription> queues;
  PrinterDescription printer;
  const auto flush = [&] {
    // A group without printer-name is dropped, and the description is reset after the move so the
    // next group starts empty.
    if (!printer.Name.empty()) queues.push_back(std::move(printer));
    printer = {};
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
    // A printer's attributes come one after another. An attribute of another group, or an unnamed
    // separator, ends the printer gathered so far.
    if (ippGetGroupTag(a) != IPP_TAG_PRINTER || ippGetName(a) == nullptr) {
      flush();
      continue;
    }
    Describe(a, printer);
  }
  flush();
  return queues;
}

// Answers nullopt only when a request finds the service silent, and an empty set when no service
// runs.
std::optional<PrinterSet> LookUp(const PrintServiceAddress& address, const std::string& environmentDefault) {
  CupsConnection service(address);
  if (service.NotRunning()) return PrinterSet{};
  static const char* const kAttributes[] = {"printer-name",     "media-supported",
                                            "media-default",    "media-col-default",
                                            "printer-resolution-default"};
  ipp_t* request = service.NewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  const IppAnswer queues = service.Do(request, "/");
  if (queues.Silent) return std::nullopt;
  PrinterSet set;
  if (queues.Accepted()) {
    const SavedPrinterChoices saved = ReadSavedPrinterChoices();
    for (PrinterDescription& queue : QueuesOf(queues.Response.get())) {
      // Each saved instance follows its queue as a copy of the queue's description under its own
      // name. Instances of queues the service did not list are not shown.
      const std::vector<std::string> instances = saved.InstancesOf(queue.Name);
      set.Printers.push_back(queue);
      for (const std::string& instance : instances) {
        set.Printers.push_back(queue);
        set.Printers.back().Name = instance;
      }
    }
    // The environment's default comes before the saved one. The service is asked for its own
    // default only when both are empty.
    set.DefaultName = !environmentDefault.empty() ? environmentDefault : saved.DefaultName;
  }
  if (set.DefaultName.empty()) {
    ipp_t* defaultRequest = service.NewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(defaultRequest, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const IppAnswer answer = service.Do(defaultRequest, "/");
    if (answer.Silent) return std::nullopt;
    if (ipp_attribute_t* name = answer.Accepted() ? ippFindAttribute(answer.Response.get(), "printer-name", IPP_TAG_NAME)
                                                  : nullptr)
      set.DefaultName = ippGetString(name, 0, nullptr);
  }
  // A default naming no listed printer or instance is cleared, not replaced by the next choice. So
  // an environment default naming a removed queue leaves no default even when one is saved.
  if (set.Find(set.DefaultName) == nullptr) set.DefaultName.clear();
  return set;
}

class CupsPrinterList final : public PrinterList {
 public:
  // The service address and the environment's default are taken on the thread that asks. The
  // lookup itself runs elsewhere and does not read its stop flag.
  PrinterLookup Lookup() const override {
    return [address = PrintServiceAddress::OfThisThread(),
            environmentDefault = DefaultFromEnvironment()](const std::atomic<bool>&) {
      return LookUp(address, environmentDefault);
    };
  }
};

}  // namespace

const PrinterList& SystemPrinterList() {
  static const CupsPrinterList list;
  return list;
}

}  // namespace orvale
