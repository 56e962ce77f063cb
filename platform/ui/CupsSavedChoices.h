#pragma once
// The user's saved printer choices, as lpoptions keeps them (the system's file, then the
// user's ~/.cups/lpoptions): a default printer, and options for a queue or for an
// instance of it ("name/instance", a saved set of options shown as a printer of its
// own). Read from the local files alone, never from the print service.
#include <map>
#include <string>
#include <vector>

namespace orvale {

using SavedOptions = std::map<std::string, std::string>;

struct SavedPrinterChoices {
  std::string DefaultName;  // "name" or "name/instance"; empty: none saved
  // By "name" or "name/instance"; an instance has its queue's options under its own.
  std::map<std::string, SavedOptions> Options;

  std::vector<std::string> InstancesOf(const std::string& queue) const;
  SavedOptions For(const std::string& printer) const;
};

SavedPrinterChoices ReadSavedPrinterChoices();

}  // namespace orvale
