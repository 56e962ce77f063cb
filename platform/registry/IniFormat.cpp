/*
 * Converts between the settings file's text and SettingsSections, and escapes names and values so
 * that any bytes survive a write and a read. ParseIniSettings reads lines, trims blanks, starts a
 * section at each bracketed line, and applies each key=value line as a change to the current
 * section. Comments and other lines are kept raw within a section, or in Preamble before the first
 * section. FormatIniSettings writes the same order back with CR LF line ends and escapes.
 * UnescapeIniText undoes EscapeIniText, and IsIniText decides which texts may be parsed at all.
 */
#include "platform/registry/IniFormat.h"

#include "platform/runtime/LineInput.h"

namespace orvale {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  // High nibble, then low: the byte 0x07 becomes "\x07".
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only space and tab are trimmed, which is why EscapeIniText turns edge blanks into "\s".
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string EscapeIniText(std::string_view text, IniTextRole role) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // Reading trims edge blanks, so those are escaped: " a b " becomes "\sa b\s".
    const bool atEnd = i == 0 || i + 1 == text.size();
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7F) AppendHexEscape(out, byte);
    else if (c == ' ' && atEnd) out += "\\s";
    else if (role == IniTextRole::Name &&
             (c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#'))))
      AppendHexEscape(out, byte);
    else out += c;
  }
  return out;
}

std::string UnescapeIniText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end is copied as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char code = text[i + 1];
    switch (code) {
      case '\\': out += '\\'; ++i; continue;
      case 'r': out += '\r'; ++i; continue;
      case 'n': out += '\n'; ++i; continue;
      case 't': out += '\t'; ++i; continue;
      case 's': out += ' '; ++i; continue;
      case 'x':
        // Needs two hex digits of either case; "\x4" at the end falls through and is kept as
        // typed.
        if (i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
          out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
          i += 3;
          continue;
        }
        break;
      default:
        break;
    }
    // Only the backslash is added here; the character after it is copied on the next pass.
    out += '\\';  // not an escape: keep the backslash
  }
  return out;
}

bool IsIniText(std::string_view fileText) {
  // Texts starting with a UTF-16 byte order mark are refused.
  if (fileText.starts_with("\xFF\xFE") || fileText.starts_with("\xFE\xFF")) return false;
  const bool lineFeeds = fileText.find('\n') != std::string_view::npos;
  for (std::size_t i = 0; i < fileText.size(); ++i) {
    const auto byte = static_cast<unsigned char>(fileText[i]);
    if (byte >= 0x20 || byte == '\t' || byte == '\n') continue;
    if (byte != '\r') return false;
    // Lines that end in CR alone are read; a CR amid lines that end in LF is no line end.
    if (lineFeeds && (i + 1 == fileText.size() || fileText[i + 1] != '\n')) return false;
  }
  return true;
}

SettingsSections ParseIniSettings(std::string_view fileText) {
  SettingsSections contents;
  std::string current;  // the section the lines belong to; empty before the first
  bool inSection = false;
  StringLineSource lines{std::string(fileText)};
  std::string line;
  RunError error;
  while (lines.ReadLine(line, error) == ReadStatus::Line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty()) continue;
    const bool comment = trimmed.front() == ';' || trimmed.front() == '#';
    // Comment lines are ruled out first, so a commented bracket line stays a comment. The name is
    // trimmed inside the brackets, then unescaped.
    if (!comment && trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string name = UnescapeIniText(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
      contents.AddSection(name);
      current = contents.FindSection(name)->Name;  // a repeated section goes on the first
      inSection = true;
      continue;
    }
    const auto equals = trimmed.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : TrimBlanks(trimmed.substr(0, equals));
    // Lines with no "=" or an empty key, comments, and every line before the first section are
    // kept raw, so a key=value line before any section ends up in Preamble.
    if (comment || key.empty() || !inSection) {
      if (inSection) contents.AddRawLine(current, line);
      else contents.Preamble.push_back(line);
      continue;
    }
    // The value is everything after the first "=", so any later "=" belongs to the value.
    const SettingChange change{current, UnescapeIniText(key),
                               UnescapeIniText(TrimBlanks(trimmed.substr(equals + 1)))};
    contents.Apply({&change, 1});
  }
  return contents;
}

std::string FormatIniSettings(const SettingsSections& contents) {
  std::string text;
  for (const auto& line : contents.Preamble) {
    text += line;
    text += "\r\n";
  }
  for (const auto& section : contents.Sections()) {
    // A blank line goes before each section unless nothing has been written yet.
    if (!text.empty()) text += "\r\n";
    text += '[';
    text += EscapeIniText(section.Name, IniTextRole::Name);
    text += "]\r\n";
    for (const auto& entry : section.Entries()) {
      if (entry.Raw) {
        // Raw lines are written back exactly as they were read, without escapes.
        text += entry.Value;
      } else {
        text += EscapeIniText(entry.Key, IniTextRole::Name);
        text += '=';
        text += EscapeIniText(entry.Value, IniTextRole::Value);
      }
      text += "\r\n";
    }
  }
  return text;
}

}  // namespace orvale
