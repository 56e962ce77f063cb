#pragma once
// Loading plug-in libraries and finding their C entry points: the one loader behind the
// program's grabber plug-ins and the card libraries' image-format plug-ins. A plug-in's
// code runs as the user who loads it, so none is loaded from what another user may change.
//
// A library stays loaded until its owner unloads it. The program never unloads a grabber
// plug-in: objects it made may outlive any one call, and their code must stay mapped
// until they are released. korrin32 unloads a format plug-in after each operation, as its
// contract says: nothing of the plug-in outlives the call.
#include <filesystem>
#include <string>

namespace orvale {

// Loads `library` (an absolute path); null and `error` set when it cannot be loaded, or
// when another user may change it or a folder above it.
void* LoadPluginLibrary(const std::filesystem::path& library, std::string& error);

// The address of the export `name` of a loaded library; null and `error` set when the
// library has none.
void* FindPluginExport(void* handle, const char* name, const std::filesystem::path& library,
                       std::string& error);

// Unloads a library loaded by LoadPluginLibrary; nothing of it may be used afterwards.
void UnloadPluginLibrary(void* handle);

}  // namespace orvale
