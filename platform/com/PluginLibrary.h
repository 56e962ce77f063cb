#pragma once
// Plug-in libraries of the object system: loaded by the shared loader (PluginLoader.h),
// and registered by running their registration function.
#include <filesystem>
#include <string>

#include "platform/loader/PluginLoader.h"

namespace orvale {

// Runs the library's registration function, which writes its classes into the class
// registry (or, unregistering, takes them out).
bool RegisterServer(const std::filesystem::path& library, std::string& error);
bool UnregisterServer(const std::filesystem::path& library, std::string& error);

}  // namespace orvale
