/*
 * Registers and unregisters plug-in libraries through one helper that loads the library, finds the
 * named export and runs it with a buffer for its message.
 */
#include "platform/com/PluginLibrary.h"

#include "platform/com/PluginExports.h"

namespace orvale {

namespace {

bool RunRegistrationExport(const std::filesystem::path& library, const char* exportName,
                           std::string& error) {
  void* handle = LoadPluginLibrary(library, error);
  if (handle == nullptr) return false;
  const auto run =
      reinterpret_cast<RegisterServerFunction>(FindPluginExport(handle, exportName, library, error));
  if (run == nullptr) return false;
  char text[1024] = {};
  const std::int32_t code = run(text, sizeof text);
  // A negative code is failure; the library's own text wins over a generic one naming the export
  // and library.
  if (code >= 0) return true;
  error = text[0] != '\0' ? std::string(text)
                          : std::string(exportName) + " of " + library.string() + " failed.";
  return false;
}

}  // namespace

bool RegisterServer(const std::filesystem::path& library, std::string& error) {
  return RunRegistrationExport(library, kRegisterServerExport, error);
}

bool UnregisterServer(const std::filesystem::path& library, std::string& error) {
  return RunRegistrationExport(library, kUnregisterServerExport, error);
}

}  // namespace orvale
