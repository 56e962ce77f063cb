#pragma once
// The rows a PNG's zlib stream holds: each row of each interlace pass with its filter
// byte, from which the most its file can need is judged.
#include <cstdint>
#include <optional>
#include <span>

namespace orvale {

// The bytes of the rows the header of a PNG (its first chunk, at its start) describes;
// none when `head` holds no header.
std::optional<std::uint64_t> PngRowDataBytes(std::span<const std::uint8_t> head);

}  // namespace orvale
