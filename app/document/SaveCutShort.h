#pragma once
// A document save cut short between its two files: the program was killed after its
// bitmap took the companion bitmap's place and before its text took the document's
// (PromptedFileWrite.h), so the new bitmap stands beside the old text, and the previous
// bitmap, the one saved with that text, still waits beside it under the writer's name
// (KilledWriters.h). The document's text, put in place after its bitmap by every save,
// then changed before the previous bitmap was set aside.
#include <filesystem>
#include <optional>
#include <string>

namespace orvale {

// When the last save of `document`, whose companion bitmap is `bitmap`, was cut short so,
// puts the previous bitmap back in place, so that the document's files belong together
// again, and keeps the bitmap of the unfinished save under a name of its own. What was
// found and done, to tell the user; nullopt when the two files belong together.
std::optional<std::string> MendSaveCutShort(const std::filesystem::path& document,
                                            const std::filesystem::path& bitmap);

}  // namespace orvale
