/*
 * Reads the lpoptions files into one set of choices: the system's file (under CUPS_SERVERROOT,
 * else /etc/cups) first, then the user's, so a user's line overrides a system line for the same
 * printer and option. Each Dest or Default line names a queue or an instance with its options. A
 * Default line also sets the default printer, and the last one read wins.
 */
#include "platform/ui/CupsSavedChoices.h"

#include <cups/cups.h>
#include <strings.h>

#include <cstdlib>

namespace orvale {

namespace {

// Adds the lines of one lpoptions file: "Dest name[/instance] options" and
// "Default name[/instance] options"; a later line's option wins.
void ReadFile(const std::string& path, SavedPrinterChoices& choices) {
  cups_file_t* file = cupsFileOpen(path.c_str(), "r");
  if (file == nullptr) return;
  char line[8192];
  char* value = nullptr;
  int number = 0;
  while (cupsFileGetConf(file, line, sizeof line, &value, &number) != nullptr) {
    const bool isDefault = strcasecmp(line, "default") == 0;
    if ((!isDefault && strcasecmp(line, "dest") != 0) || value == nullptr) continue;
    const std::string rest(value);
    const std::size_t end = rest.find_first_of(" \t");
    const std::string name = rest.substr(0, end);
    if (name.empty()) continue;
    if (isDefault) choices.DefaultName = name;
    const std::size_t slash = name.find('/');
    // An instance met for the first time starts from its queue's options as read so far, so
    // options the queue gains on later lines do not reach it.
    auto [entry, added] = choices.Options.try_emplace(name);
    if (added && slash != std::string::npos) entry->second = choices.For(name.substr(0, slash));
    cups_option_t* options = nullptr;
    // A line with a name but no options still records the printer.
    const int count = end == std::string::npos ? 0 : cupsParseOptions(rest.c_str() + end, 0, &options);
    for (int i = 0; i < count; ++i) entry->second[options[i].name] = options[i].value;
    cupsFreeOptions(count, options);
  }
  cupsFileClose(file);
}

}  // namespace

std::vector<std::string> SavedPrinterChoices::InstancesOf(const std::string& queue) const {
  std::vector<std::string> instances;
  const std::string prefix = queue + "/";
  // Only names that start with "queue/" and are longer than it count. This leaves out the queue
  // itself and any queue whose name merely begins the same way.
  for (const auto& [name, options] : Options) {
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) instances.push_back(name);
  }
  return instances;
}

SavedOptions SavedPrinterChoices::For(const std::string& printer) const {
  const auto found = Options.find(printer);
  return found != Options.end() ? found->second : SavedOptions{};
}

SavedPrinterChoices ReadSavedPrinterChoices() {
  SavedPrinterChoices choices;
  const char* serverRoot = std::getenv("CUPS_SERVERROOT");
  ReadFile(std::string(serverRoot != nullptr ? serverRoot : "/etc/cups") + "/lpoptions", choices);
  if (const char* home = std::getenv("HOME")) ReadFile(std::string(home) + "/.cups/lpoptions", choices);
  return choices;
}

}  // namespace orvale
