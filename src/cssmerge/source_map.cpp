/*
 * Reads the source maps that input sheets name and writes the map of a merged output, both in
 * version 3 of the format. For reading, FindMapComment finds the map's URL, DecodeDataUrl unpacks
 * a "data:" one, and ParseSourceMap fills an InputSourceMap, whose sorted lines Find and NextAfter
 * search. TextPositions turns byte offsets into the line and column pairs that such lookups take.
 * For writing, SourceMapWriter keeps its place in the output: Map says where the next bytes come
 * from, Advance then passes over those bytes, and Json prints the whole.
 */
#include "cssmerge/source_map.h"

#include <algorithm>

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes "-" and "_" for 62 and 63 beside "+" and "/", so the URL-safe alphabet is read too, in
// data URLs as in mappings. Any other byte gives -1, "=" included, so a caller that allows padding
// must pass over it first.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+' || c == '-')
    return 62;
  if (c == '/' || c == '_')
    return 63;
  return -1;
}

// The length of the UTF-8 character that starts at `at`, or 0 when the bytes there are none.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  // The cast matters: where char is signed, bytes from 0x80 up would be negative and fail the
  // comparisons below. `at` must lie inside the text, as the lead byte is read without a test.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80)
    return 1;
  // C0 and C1 are no lead bytes: they could only begin two-byte spellings of characters below
  // 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0, a second byte below A0 would spell a character that fits in two bytes; after ED,
    // one above 9F would spell a surrogate (ED A0 80 would be U+D800).
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0, a second byte below 90 would spell a character that fits in three bytes; after F4,
    // one above 8F would pass U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The length is tested first, so that no byte past the end is read. Only the second byte has
  // narrowed bounds; the loop tests the others against 80..BF.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
    return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
      return 0;
  }
  return length;
}

// Each byte after the first carries six bits and the first one the rest: U+00E9 gives 0xC0 | 3 and
// 0x80 | 0x29, so C3 A9. Surrogates are not refused here; ReadString replaces them before it
// calls.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A reader of the little JSON that a map is: values are read or passed over without recursion,
// so that no nesting can exhaust the stack.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  // On failure only blanks have been passed, so the caller can try another character or kind of
  // value at the same place.
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }

  // Resolves escapes while copying and leaves pos_ behind the closing quote. False when no string
  // comes next, an escape is cut short or the text ends first; `out` may then hold a part of it.
  // Raw control characters are accepted as they stand.
  bool ReadString(std::string& out) {
    out.clear();
    if (!Take('"'))
      return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"')
        return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ == text_.size())
        return false;
      const char escaped = text_[pos_++];
      switch (escaped) {
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          std::uint32_t code = 0;
          if (!ReadHex4(code))
            return false;
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            std::uint32_t low = 0;
            if (!ReadHex4(low))
              return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              AppendUtf8(out, 0xFFFD);
              code = low;
            }
          }
          AppendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
          break;
        }
        default:
          // Covers the escaped quote, backslash and slash; an unknown escape stands for its own
          // character.
          out.push_back(escaped);
      }
    }
    return false;
  }

  // Reads a number's digits as a whole number; fractions and exponents are passed over.
  bool ReadNumber(std::int64_t& value) {
    SkipBlanks();
    const std::size_t start = pos_;
    bool negative = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Further digits are passed over without being added once the value reaches this bound. It
      // is below 2^50 before each step and so below 2^54 after it, which cannot overflow.
      if (value < (std::int64_t{1} << 50))
        value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    while (pos_ < text_.size() &&
           (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E' || text_[pos_] == '+' ||
            text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9'))) {
      ++pos_;
    }
    if (negative)
      value = -value;
    return pos_ > start + (negative ? 1 : 0);
  }

  bool TakeWord(std::string_view word) {
    SkipBlanks();
    if (text_.substr(pos_, word.size()) != word)
      return false;
    pos_ += word.size();
    return true;
  }

  // Passes over one value of any kind, counting brackets rather than recursing.
  bool SkipValue() {
    SkipBlanks();
    if (pos_ == text_.size())
      return false;
    std::size_t depth = 0;
    std::string ignored;
    do {
      SkipBlanks();
      if (pos_ == text_.size())
        return false;
      const char c = text_[pos_];
      if (c == '"') {
        // Strings are read whole, so that brackets inside them do not change the depth.
        if (!ReadString(ignored))
          return false;
      } else if (c == '{' || c == '[') {
        ++depth;
        ++pos_;
      } else if (c == '}' || c == ']') {
        if (depth == 0)
          return false;
        --depth;
        ++pos_;
      } else {
        ++pos_;
      }
    } while (depth != 0);
    return true;
  }

  // Reads an array of strings, a null standing for a missing one.
  bool ReadStringArray(std::vector<std::optional<std::string>>& out) {
    out.clear();
    if (!Take('['))
      return false;
    if (Take(']'))
      return true;
    std::string value;
    do {
      if (TakeWord("null")) {
        // A null keeps its place in the list, since mappings name sources by number and contents
        // are matched to sources by position.
        out.emplace_back();
      } else if (ReadString(value)) {
        out.emplace_back(value);
      } else {
        return false;
      }
    } while (Take(','));
    return Take(']');
  }

 private:
  bool ReadHex4(std::uint32_t& code) {
    if (pos_ + 4 > text_.size())
      return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  // Only a view: the text must outlive the reader.
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Reads one Base64 VLQ value at `pos`; false at a malformed or overlong one.
bool ReadVlq(std::string_view text, std::size_t& pos, std::int64_t& value) {
  // Each digit holds five bits, the lowest group first, and its bit of value 32 says that another
  // digit follows. The lowest bit of the result is the sign: "gB" is 32 and 1, so the result is 1
  // << 5 = 32 and the value 16.
  std::uint64_t result = 0;
  int shift = 0;
  for (;;) {
    // The thirteenth digit is shifted by 60; a fourteenth would need a shift by 65, which is
    // undefined for 64 bits.
    if (pos == text.size() || shift > 60)
      return false;
    const int digit = Base64Value(text[pos++]);
    if (digit < 0)
      return false;
    result |= static_cast<std::uint64_t>(digit & 31) << shift;
    shift += 5;
    if ((digit & 32) == 0)
      break;
  }
  const auto magnitude = static_cast<std::int64_t>(result >> 1);
  value = (result & 1) != 0 ? -magnitude : magnitude;
  return true;
}

bool DecodeMappings(std::string_view text, std::size_t sourceCount, InputSourceMap& map) {
  // The first line exists before any ";" is met; lines.back() below relies on it.
  map.lines.assign(1, {});
  std::int64_t source = 0;
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::size_t pos = 0;
  std::int64_t generated = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == ';') {
      map.lines.emplace_back();
      generated = 0;
      ++pos;
      continue;
    }
    if (c == ',') {
      ++pos;
      continue;
    }
    std::int64_t fields[5] = {};
    int count = 0;
    while (pos < text.size() && text[pos] != ',' && text[pos] != ';') {
      // The count is tested before the read, so a sixth field fails instead of being written past
      // the array.
      if (count == 5 || !ReadVlq(text, pos, fields[count]))
        return false;
      ++count;
    }
    // One field marks output that comes from no source, four give a place in one, and the fifth,
    // the number of a name, is read but not kept.
    if (count != 1 && count != 4 && count != 5)
      return false;
    generated += fields[0];
    MapSegment segment;
    segment.column = generated;
    if (count >= 4) {
      source += fields[1];
      line += fields[2];
      column += fields[3];
      // Tested on the sums, not the differences, so that a segment's source can index map.sources.
      if (source < 0 || static_cast<std::size_t>(source) >= sourceCount || line < 0 || column < 0)
        return false;
      segment.source = source;
      segment.line = line;
      segment.originalColumn = column;
    }
    if (generated < 0)
      return false;
    map.lines.back().push_back(segment);
  }
  for (std::vector<MapSegment>& segments : map.lines) {
    // Differences may be negative, so columns can arrive out of order, while Find and NextAfter
    // need them rising. The sort is stable: among segments at one column the last written stays
    // last, and that is the one Find sees.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const MapSegment& a, const MapSegment& b) { return a.column < b.column; });
  }
  return true;
}

bool HasScheme(std::string_view path) {
  const std::size_t colon = path.find(':');
  if (colon == std::string_view::npos || colon < 2)
    return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = path[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
          c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The inverse of ReadVlq: the sign goes into the lowest bit, then groups of five bits follow, the
// lowest first. 16 becomes 32 and is written "gB"; -1 becomes 3 and is written "D". Zero still
// gives one digit, "A", because the loop tests at its end.
void AppendBase64Vlq(std::string& out, std::int64_t value) {
  std::uint64_t rest = value < 0 ? (static_cast<std::uint64_t>(-value) << 1) | 1
                                 : static_cast<std::uint64_t>(value) << 1;
  do {
    unsigned digit = rest & 31;
    rest >>= 5;
    if (rest != 0)
      digit |= 32;
    out.push_back(kBase64Digits[digit]);
  } while (rest != 0);
}

// The result is valid UTF-8 whatever the bytes are: one that starts no whole character becomes
// U+FFFD, and reading resumes at the very next byte, so FF FE gives two of them.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c < 0x20) {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else if (c >= 0x80) {
      const std::size_t length = Utf8CharacterLength(text, i);
      if (length == 0) {
        out.append("\\ufffd");
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    } else {
      out.push_back(static_cast<char>(c));
    }
    ++i;
  }
  out.push_back('"');
}

// Walks on from the last offset asked for, so rising offsets cost one pass over the text in all,
// and an earlier one costs at most the walk from its line's start. `offset` must not exceed the
// text's length.
TextPosition TextPositions::At(std::size_t offset) {
  if (offset < offset_) {
    // Back to the start of the line that holds `offset`.
    const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
    offset_ = *line;
    position_ = {line - lineStarts_.begin(), 0};
  }
  if (offset_ == 0 && text_.starts_with("\xEF\xBB\xBF") && offset >= 3)
    offset_ = 3;
  while (offset_ < offset) {
    const char c = text_[offset_++];
    // A CR before an LF does not end the line, the LF does, so that the pair counts once. A CR at
    // the very end of the text counts as a line end.
    if (c == '\n' || (c == '\r' && (offset_ == text_.size() || text_[offset_] != '\n'))) {
      ++position_.line;
      position_.column = 0;
      // A line walked again after a step back is listed already; a second entry would break the
      // match between index and line number that the search above uses.
      if (static_cast<std::size_t>(position_.line) == lineStarts_.size())
        lineStarts_.push_back(offset_);
    } else {
      position_.column += Utf16UnitsOfByte(static_cast<unsigned char>(c));
    }
  }
  return position_;
}

// Gives the last segment at or before the column: with segments at 0 and 10, column 7 gives the
// one at 0. Null when the line has none that early or when that segment is unmapped. The pointer
// leads into `lines` and is good only while they are unchanged.
const MapSegment* InputSourceMap::Find(TextPosition position) const {
  if (position.line < 0 || static_cast<std::size_t>(position.line) >= lines.size())
    return nullptr;
  const std::vector<MapSegment>& segments = lines[static_cast<std::size_t>(position.line)];
  const auto after = std::upper_bound(
      segments.begin(), segments.end(), position.column,
      [](std::int64_t column, const MapSegment& segment) { return column < segment.column; });
  if (after == segments.begin() || (after - 1)->source < 0)
    return nullptr;
  return &*(after - 1);
}

// Gives the first segment strictly after the column on the same line, where the mapping next
// changes. Unlike Find it also gives unmapped segments, as a mapping ends there.
const MapSegment* InputSourceMap::NextAfter(TextPosition position) const {
  if (position.line < 0 || static_cast<std::size_t>(position.line) >= lines.size())
    return nullptr;
  const std::vector<MapSegment>& segments = lines[static_cast<std::size_t>(position.line)];
  const auto after = std::upper_bound(
      segments.begin(), segments.end(), position.column,
      [](std::int64_t column, const MapSegment& segment) { return column < segment.column; });
  return after == segments.end() ? nullptr : &*after;
}

// `mapFolder` is put before source names as it stands, so it must be empty or end with a slash.
// With folder "css/" and sourceRoot "src", the source "a.css" becomes "css/src/a.css". When it
// gives false, `map` may already be partly overwritten.
bool ParseSourceMap(std::string_view json, std::string_view mapFolder, InputSourceMap& map) {
  JsonReader reader(json);
  if (!reader.Take('{'))
    return false;
  std::int64_t version = 0;
  std::string sourceRoot;
  std::string mappings;
  bool hasMappings = false;
  std::vector<std::optional<std::string>> sources;
  std::vector<std::optional<std::string>> contents;
  std::string key;
  if (!reader.Peek('}')) {
    do {
      if (!reader.ReadString(key) || !reader.Take(':'))
        return false;
      bool read = true;
      // Keys may come in any order, so values are only collected here; the root is applied and the
      // mappings decoded after the object has ended, when the number of sources is known.
      if (key == "version") {
        read = reader.ReadNumber(version);
      } else if (key == "sourceRoot" && !reader.TakeWord("null")) {
        read = reader.ReadString(sourceRoot);
      } else if (key == "sources") {
        read = reader.ReadStringArray(sources);
      } else if (key == "sourcesContent") {
        read = reader.ReadStringArray(contents);
      } else if (key == "mappings") {
        read = reader.ReadString(mappings);
        hasMappings = true;
      } else if (key == "sections") {
        // A map made of sections keeps its mappings in nested maps, which are not read.
        return false;
      } else {
        read = reader.SkipValue();
      }
      if (!read)
        return false;
    } while (reader.Take(','));
  }
  if (!reader.Take('}') || !reader.AtEnd() || version != 3 || !hasMappings)
    return false;
  if (!sourceRoot.empty() && sourceRoot.back() != '/')
    sourceRoot.push_back('/');
  map.sources.clear();
  for (const std::optional<std::string>& source : sources) {
    // A source with a scheme or from the root stands as written, without the root.
    const std::string written = source.value_or("");
    std::string name =
        HasScheme(written) || written.starts_with('/') ? written : sourceRoot + written;
    if (!HasScheme(name) && !name.starts_with('/'))
      name = NormalPath(std::string(mapFolder) + name, lumen::PathStyle::Posix);
    map.sources.push_back(std::move(name));
  }
  map.contents = std::move(contents);
  // Brings the list to one entry per source: missing contents become empty optionals and surplus
  // ones are dropped, so both lists can share an index.
  map.contents.resize(map.sources.size());
  return DecodeMappings(mappings, map.sources.size(), map);
}

// Of several comments the last one counts, in either spelling. If that one is not closed the
// result is empty, even when an earlier one is complete.
std::optional<MapComment> FindMapComment(std::string_view text) {
  std::size_t start = std::string_view::npos;
  for (const std::string_view opener : {"/*# sourceMappingURL=", "/*@ sourceMappingURL="}) {
    const std::size_t found = text.rfind(opener);
    if (found != std::string_view::npos && (start == std::string_view::npos || found > start))
      start = found;
  }
  if (start == std::string_view::npos)
    return std::nullopt;
  const std::size_t close = text.find("*/", start + 2);
  if (close == std::string_view::npos)
    return std::nullopt;
  MapComment comment;
  // Both openers are 21 characters long, so the URL starts there whichever was found.
  comment.url = std::string(Trim(text.substr(start + 21, close - start - 21)));
  comment.to = close + 2;
  comment.from = start;
  // The white space before the comment joins its range, so that cutting from..to leaves no blank
  // line behind.
  while (comment.from > 0 && IsWhiteSpace(text[comment.from - 1]))
    --comment.from;
  return comment;
}

// Empty for anything but a "data:" URL with a comma, and for Base64 data with a foreign character.
// The media type is not looked at; only a ";base64" at the header's end chooses the decoding.
std::optional<std::string> DecodeDataUrl(std::string_view url) {
  if (url.size() < 5 || !EqualIgnoringCase(url.substr(0, 5), "data:"))
    return std::nullopt;
  const std::size_t comma = url.find(',');
  if (comma == std::string_view::npos)
    return std::nullopt;
  const std::string_view header = url.substr(5, comma - 5);
  const std::string_view data = url.substr(comma + 1);
  std::string bytes;
  if (header.size() >= 7 && EqualIgnoringCase(header.substr(header.size() - 7), ";base64")) {
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : data) {
      if (c == '=' || IsWhiteSpace(c))
        continue;
      const int value = Base64Value(c);
      if (value < 0)
        return std::nullopt;
      bits = bits << 6 | static_cast<std::uint32_t>(value);
      count += 6;
      // Fewer than eight bits wait between digits, and bits already written may stay above them,
      // hence the mask. "TW" gives 19 << 6 | 22 = 1238; shifted right by the 4 bits left over,
      // that is 77, "M". Bits left at the end make no byte.
      if (count >= 8) {
        count -= 8;
        bytes.push_back(static_cast<char>(bits >> count & 0xFF));
      }
    }
    return bytes;
  }
  for (std::size_t i = 0; i < data.size(); ++i) {
    // A "%" without two hexadecimal digits after it is kept as written rather than refused.
    if (data[i] == '%' && i + 2 < data.size()) {
      const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
      };
      const int high = hex(data[i + 1]);
      const int low = hex(data[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(data[i]);
  }
  return bytes;
}

// Gives the source's number, which Map takes. A name added before keeps its number and its first
// content; the new content is dropped. Both lists grow together, as Json prints them in parallel.
std::int64_t SourceMapWriter::AddSource(const std::string& name,
                                        std::optional<std::string> content) {
  const auto found = std::find(sources_.begin(), sources_.end(), name);
  if (found != sources_.end())
    return found - sources_.begin();
  sources_.push_back(name);
  contents_.push_back(std::move(content));
  return static_cast<std::int64_t>(sources_.size() - 1);
}

// Writes one ";" per line passed. Only the generated column starts anew; source, line and original
// column carry on, as DecodeMappings expects. The -1 keeps Map from taking a segment of an earlier
// line for one at the current column.
void SourceMapWriter::MoveTo(std::int64_t line) {
  while (mappedLine_ < line) {
    mappings_.push_back(';');
    ++mappedLine_;
    lastColumn_ = 0;
    lineHasSegment_ = false;
    lastSegmentColumn_ = -1;
  }
}

// Maps the bytes that the next Advance brings, so it must be called before them; a negative source
// marks them as coming from nowhere. A mapping reaches no further than its output line, and a call
// that changes nothing on the line writes nothing.
void SourceMapWriter::Map(std::int64_t source, TextPosition position) {
  if (pendingReturn_) {
    // The byte after a CR decides whether it ends the line: map the next byte when it comes.
    deferredSource_ = source;
    deferredTarget_ = position;
    deferred_ = true;
    return;
  }
  MoveTo(generated_.line);
  const bool sameLine = currentGeneratedLine_ == generated_.line;
  if (sameLine && source == currentSource_ && (source < 0 || position == currentTarget_))
    return;
  if (!sameLine && source < 0 && !lineHasSegment_) {
    // A line that starts unmapped needs no segment to say so.
    currentGeneratedLine_ = generated_.line;
    currentSource_ = -1;
    return;
  }
  // The replaced segment's text is cut off, its comma included, and the values it was measured
  // from are restored; otherwise the new differences would count from a segment that is gone.
  if (lastSegmentColumn_ == generated_.column) {
    // A later mapping at the same place replaces the earlier one.
    mappings_.resize(lastSegmentStart_);
    lastColumn_ = lastSegmentPreviousColumn_;
    lastSource_ = lastSegmentPreviousSource_;
    lastLine_ = lastSegmentPreviousLine_;
    lastOriginalColumn_ = lastSegmentPreviousOriginalColumn_;
    lineHasSegment_ = lastSegmentHadPrevious_;
  }
  lastSegmentStart_ = mappings_.size();
  lastSegmentPreviousColumn_ = lastColumn_;
  lastSegmentPreviousSource_ = lastSource_;
  lastSegmentPreviousLine_ = lastLine_;
  lastSegmentPreviousOriginalColumn_ = lastOriginalColumn_;
  lastSegmentHadPrevious_ = lineHasSegment_;
  if (lineHasSegment_)
    mappings_.push_back(',');
  AppendBase64Vlq(mappings_, generated_.column - lastColumn_);
  lastColumn_ = generated_.column;
  if (source >= 0) {
    AppendBase64Vlq(mappings_, source - lastSource_);
    AppendBase64Vlq(mappings_, position.line - lastLine_);
    AppendBase64Vlq(mappings_, position.column - lastOriginalColumn_);
    lastSource_ = source;
    lastLine_ = position.line;
    lastOriginalColumn_ = position.column;
  }
  lineHasSegment_ = true;
  lastSegmentColumn_ = generated_.column;
  currentGeneratedLine_ = generated_.line;
  currentSource_ = source;
  currentTarget_ = position;
}

// Keeps the generated position by the line and column rules of TextPositions::At. As the bytes
// come in pieces, a CR may be the last byte of one, so its meaning is settled only by the next
// byte, in this call or a later one.
void SourceMapWriter::Advance(std::string_view bytes) {
  for (const char c : bytes) {
    if (pendingReturn_) {
      // Cleared before the deferred mapping is made, or Map would only defer it again. By then the
      // line is settled too, so the segment lands where this byte stands.
      pendingReturn_ = false;
      if (c != '\n') {
        ++generated_.line;
        generated_.column = 0;
      }
      if (deferred_) {
        deferred_ = false;
        Map(deferredSource_, deferredTarget_);
      }
    }
    if (c == '\r') {
      pendingReturn_ = true;
    } else if (c == '\n') {
      ++generated_.line;
      generated_.column = 0;
    } else {
      generated_.column += Utf16UnitsOfByte(static_cast<unsigned char>(c));
    }
  }
}

// Contents are matched to sources by position, so an unknown one is written as null instead of
// being left out. "names" is empty because Map writes no fifth field.
std::string SourceMapWriter::Json(std::string_view file, bool withContents) const {
  std::string json = "{\"version\":3,\"file\":";
  AppendJsonString(json, file);
  json += ",\"sources\":[";
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (i != 0)
      json.push_back(',');
    AppendJsonString(json, sources_[i]);
  }
  json += "]";
  if (withContents) {
    json += ",\"sourcesContent\":[";
    for (std::size_t i = 0; i < contents_.size(); ++i) {
      if (i != 0)
        json.push_back(',');
      if (contents_[i])
        AppendJsonString(json, *contents_[i]);
      else
        json += "null";
    }
    json += "]";
  }
  json += ",\"names\":[],\"mappings\":";
  AppendJsonString(json, mappings_);
  json += "}\n";
  return json;
}

}  // namespace quorlin
