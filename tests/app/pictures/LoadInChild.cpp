/*
 * Runs a picture load inside a bounded child process and brings its outcome back through a file
 * written beside the picture. LoadWithLittleMemory reports whether the load succeeded, the
 * messages it showed and the image decoder's log lines. PeakOfLoading measures how far the child's
 * peak resident memory rose during a second load, which the two public Peak functions turn into
 * bytes or bytes a pixel. Each caller removes its answer file before and after the child runs, so
 * a missing file means the child wrote none.
 */
#include "LoadInChild.h"

#include <QtGlobal>
#include <QString>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/pictures/ImageLoader.h"
#include "platform/ui/MessageService.h"
#include "tests/support/BoundedChild.h"

namespace orvale::testing {

namespace {

// Decoder log lines gathered by KeepDecoderMessages, in the order they arrive; the child writes
// them after its own result.
std::string decoderMessages;

// Installed as Qt's message handler in the child: it keeps only messages whose category starts
// with the image I/O prefix and drops every other one, including those with no category.
void KeepDecoderMessages(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && QString(context.category).startsWith("qt.gui.imageio"))
    decoderMessages += "\n[decoder] " + message.toStdString();
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file reads as empty, which every caller takes as no answer.
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a field of the kernel's status file, whose values are in kB, and returns it in bytes:
// "VmRSS:   1234 kB" gives 1234 × 1024 = 1263616. A field that is not found gives 0.
std::int64_t StatusField(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size())) * 1024;
  return 0;
}

}  // namespace

std::string LoadWithLittleMemory(const std::filesystem::path& path, std::size_t memory, unsigned seconds) {
  // Removing the file first keeps an answer left by an earlier run from being read as this one's.
  const std::filesystem::path answer = path.string() + ".answer";
  std::filesystem::remove(answer);
  RunsWithinBounds(
      [&] {
        qInstallMessageHandler(KeepDecoderMessages);
        ScriptedMessageService messages;
        ScopedMessageService installed(messages);
        LoadedImage image;
        // "Loaded" only on that status; otherwise the result starts with whatever messages the
        // load showed.
        std::string result = LoadFileIntoDataBuffer(path, false, image) == ImageLoadStatus::Loaded ? "Loaded" : "";
        for (const auto& shown : messages.Messages()) result += shown.text;
        std::ofstream(answer, std::ios::binary) << result << decoderMessages;
      },
      memory, seconds);
  // A child that stopped before its last line leaves no file.
  if (!std::filesystem::exists(answer)) return "(no answer within the bounds)";
  std::string result = Contents(answer);
  std::filesystem::remove(answer);
  return result;
}

namespace {

// The peak of loading `path` over what the child held before, and the picture's pixels
// (0 when it was refused), as "bytes pixels"; empty when the child gave no answer.
std::string PeakOfLoading(const std::filesystem::path& path) {
  const std::filesystem::path answer = path.string() + ".peak";
  std::filesystem::remove(answer);
  // A 4 GiB bound, and 0 seconds for no time bound of its own.
  RunsWithinBounds(
      [&] {
        ScriptedMessageService messages;
        ScopedMessageService installed(messages);
        {
          // Once first, so that what the first load costs once (the decoder's tables, the
          // allocator's arenas) is not counted.
          LoadedImage first;
          LoadFileIntoDataBuffer(path, true, first);
        }
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::int64_t before = StatusField("VmRSS");
        LoadedImage image;
        const bool loaded = LoadFileIntoDataBuffer(path, true, image) == ImageLoadStatus::Loaded;
        // Computed in double so that a large width times height cannot overflow int.
        const double pixels = loaded ? static_cast<double>(image.Width) * image.Height : 0;
        std::ofstream(answer) << StatusField("VmHWM") - before << ' ' << pixels;
      },
      std::size_t{4} << 30, 0);
  const std::string peak = Contents(answer);
  std::filesystem::remove(answer);
  return peak;
}

}  // namespace

double PeakBytesAPixelOfLoading(const std::filesystem::path& path) {
  std::istringstream peak(PeakOfLoading(path));
  double bytes = 0, pixels = 0;
  // Gives -1 both when the child gave no answer and when the load was refused (0 pixels), so a
  // refusal never divides by zero.
  return peak >> bytes >> pixels && pixels > 0 ? bytes / pixels : -1;
}

double PeakBytesOfLoading(const std::filesystem::path& path) {
  std::istringstream peak(PeakOfLoading(path));
  double bytes = 0;
  // A refused load still gives its bytes; only a missing answer gives -1.
  return peak >> bytes ? bytes : -1;
}

}  // namespace orvale::testing
