#pragma once
// A picture file decoded in colour, for what the program shows as the user made it (the
// report's logo), by the same decoders and checks as the pictures it analyses.
#include <QImage>
#include <filesystem>

namespace orvale {

// The picture in `path` as 32-bit colour, or a null image when the file cannot be read
// or is no sound picture.
QImage LoadColourPicture(const std::filesystem::path& path);

}  // namespace orvale
