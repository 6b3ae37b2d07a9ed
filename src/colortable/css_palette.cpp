/*
 * Turns a colour table into the text of a style sheet in three passes over the entry names.
 * FormatCssPalette first asks CssPropertyNames for the whole list of unique names, which gets each
 * base from CssIdentifierOf, then writes one declaration per entry by matching index. Both
 * CssIdentifierOf and CommentText walk a name through NextCodePoint, which moves its position on
 * every call, even over bad bytes, so their loops end.
 */
#include "colortable/css_palette.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "colortable/css_color.h"

namespace velmora {
namespace {

// The code point of the well-formed UTF-8 sequence at `at`, moving past it; otherwise nothing,
// moving past one byte.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  // The cast matters where char is signed: a byte such as 0xE2 would otherwise compare as negative
  // and pass for ASCII. The caller must keep `at` below the text's size.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    ++at;
    return std::nullopt;
  }
  if (at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not well-formed.
  if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    // Only one byte is skipped, so the rest of a refused sequence is read again, and a valid
    // character right after a bad lead byte is still found.
    ++at;
    return std::nullopt;
  }
  at += length;
  return code;
}

bool IsAsciiNameCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The non-ASCII code points that every definition of CSS identifiers accepts.
bool IsIdentifierCodePoint(char32_t c) {
  return c == 0xB7 || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) ||
         (c >= 0xF8 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
         c == 0x203F || c == 0x2040 || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || c >= 0x10000;
}

std::string CommentText(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> code = NextCodePoint(name, at);
    if (!code) {
      text += "\xEF\xBF\xBD";
    } else if (*code < 0x20 || (*code >= 0x7F && *code <= 0x9F)) {
      text += ' ';
    } else {
      // Tests the output rather than the input, so a '*' already written is what counts.
      if (*code == '/' && !text.empty() && text.back() == '*')
        text += ' ';
      text.append(name.substr(start, at - start));
    }
  }
  return text;
}

}  // namespace

std::string CssIdentifierOf(std::string_view name) {
  std::string identifier;
  identifier.reserve(name.size());
  // The stretch of hyphens and dropped characters since the last kept character.
  std::size_t hyphens = 0;
  bool dropped = false;
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> code = NextCodePoint(name, at);
    if (code && *code == '-') {
      ++hyphens;
      continue;
    }
    if (!code || !(IsAsciiNameCharacter(*code) || IsIdentifierCodePoint(*code))) {
      dropped = true;
      continue;
    }
    // A dropped character overrides the hyphen count: "a-(b" gives "a-b", while "a--b" keeps both
    // hyphens.
    if (dropped) {
      if (!identifier.empty())
        identifier += '-';
    } else {
      identifier.append(hyphens, '-');
    }
    hyphens = 0;
    dropped = false;
    identifier.append(name.substr(start, at - start));
  }
  if (!dropped)
    identifier.append(hyphens, '-');
  return identifier;
}

std::vector<std::string> CssPropertyNames(const ColorTable& table) {
  std::vector<std::string> names;
  names.reserve(table.size());
  std::unordered_set<std::string> taken;
  // The next suffix to try for a name already taken, so that many equal names stay linear.
  std::unordered_map<std::string, std::size_t> nextSuffix;
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string identifier = CssIdentifierOf(table[i].name);
    // A made-up name can equal a real one, such as an entry called "color-3", so it goes through
    // the same duplicate check.
    std::string wanted =
        "--" + (identifier.empty() ? "color-" + std::to_string(i + 1) : identifier);
    std::string name = wanted;
    if (taken.contains(name)) {
      // The reference keeps the counter between entries: a third "red" starts at 3. The loop is
      // still needed, because an entry named "red-2" may already hold that suffix.
      std::size_t& suffix = nextSuffix.try_emplace(wanted, 2).first->second;
      do {
        name = wanted + "-" + std::to_string(suffix++);
      } while (taken.contains(name));
    }
    // Copies the name before the move below empties it.
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string FormatCssPalette(const ColorTable& table) {
  const std::vector<std::string> names = CssPropertyNames(table);
  std::string text = ":root {\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    text += "  ";
    text += names[i];
    text += ": ";
    text += FormatCssHex(table[i].color);
    text += ';';
    const std::string& name = table[i].name;
    // Skips the leading "--". A numbered duplicate differs too, so a second "red" becomes
    // "--red-2" with the comment "red".
    if (!name.empty() && std::string_view(names[i]).substr(2) != name) {
      text += " /* ";
      text += CommentText(name);
      text += " */";
    }
    text += '\n';
  }
  text += "}\n";
  return text;
}

}  // namespace velmora
