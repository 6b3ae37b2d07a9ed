#include "cssmerge/css_tokens.h"

#include <algorithm>
#include <cstring>

// LUMEN_PORTABLE_FALLBACKS builds the plain loops that targets without SSE2 run, so that they are
// tested on machines that have it.
#if defined(__SSE2__) && !defined(LUMEN_PORTABLE_FALLBACKS)
#define QUORLIN_SCAN_WITH_SSE2
#include <emmintrin.h>
#endif

namespace quorlin {
namespace {

constexpr bool IsLineEnd(char c) {
  return c == '\n' || c == '\r' || c == '\f';
}

constexpr char LowerCaseByte(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Which of 64 bytes are structural ("{", "}", "(", ")", "[", "]", ";", quotes, "/", "\\"), and
// which of them are ";": bit i stands for byte i.
struct StructuralBits {
  std::uint64_t all;
  std::uint64_t semicolons;
};

StructuralBits StructuralBitsOf64(const char* bytes) {
  StructuralBits bits{0, 0};
#if defined(QUORLIN_SCAN_WITH_SSE2)
  // Setting bit 5 folds "[" onto "{" and "]" onto "}"; setting bit 0 folds "(" onto ")".
  const __m128i bit5 = _mm_set1_epi8(0x20);
  const __m128i bit0 = _mm_set1_epi8(0x01);
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i folded5 = _mm_or_si128(chunk, bit5);
    const __m128i semicolons = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(';'));
    __m128i found = _mm_or_si128(_mm_cmpeq_epi8(folded5, _mm_set1_epi8('{')),
                                 _mm_cmpeq_epi8(folded5, _mm_set1_epi8('}')));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(_mm_or_si128(chunk, bit0), _mm_set1_epi8(')')));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\'')));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('/')));
    found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
    found = _mm_or_si128(found, semicolons);
    const int shift = 16 * part;
    bits.all |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))} << shift;
    bits.semicolons |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(semicolons))}
                       << shift;
  }
#else
  static constexpr std::string_view kStructural = "{}()[];\"'/\\";
  for (int i = 0; i < 64; ++i) {
    bits.all |= std::uint64_t{kStructural.find(bytes[i]) != std::string_view::npos} << i;
    bits.semicolons |= std::uint64_t{bytes[i] == ';'} << i;
  }
#endif
  return bits;
}

// True when the "(" at `paren` ends the name "url" in any letter case, and that name is not the
// end of a longer name, an at-keyword, a hash or an escape.
bool OpensUrl(std::string_view text, std::size_t paren) {
  if (paren < 3 || LowerCaseByte(text[paren - 3]) != 'u' || LowerCaseByte(text[paren - 2]) != 'r' ||
      LowerCaseByte(text[paren - 1]) != 'l') {
    return false;
  }
  if (paren == 3)
    return true;
  const char before = text[paren - 4];
  return !IsCssNameByte(before) && before != '\\' && before != '@' && before != '#';
}

}  // namespace

TokenEnd CssCommentEnd(std::string_view text, std::size_t pos) {
  const std::size_t close = text.find("*/", pos + 2);
  if (close == std::string_view::npos)
    return {text.size(), "*/", false};
  return {close + 2, {}, true};
}

TokenEnd CssStringEnd(std::string_view text, std::size_t pos) {
  const char quote = text[pos];
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == quote)
      return {i + 1, {}, true};
    if (IsLineEnd(c))
      return {i, {}, false};
    if (c == '\\') {
      if (i + 1 == text.size())
        return {text.size(), quote == '"' ? "\n\"" : "\n'", false};
      // An escaped CR LF is one line end.
      i += text.compare(i + 1, 2, "\r\n") == 0 ? 2 : 1;
    }
  }
  return {text.size(), quote == '"' ? "\"" : "'", false};
}

void CssScanner::LoadWindow(std::size_t base) {
  windowBase_ = base;
  StructuralBits bits;
  if (base + 64 <= text_.size()) {
    bits = StructuralBitsOf64(text_.data() + base);
  } else {
    // The last bytes, padded with bytes that are not structural.
    char rest[64] = {};
    std::memcpy(rest, text_.data() + base, text_.size() - base);
    bits = StructuralBitsOf64(rest);
  }
  windowBits_ = bits.all;
  semicolonBits_ = bits.semicolons;
}

CssStop CssScanner::UrlStop(std::size_t paren) {
  std::size_t i = paren + 1;
  while (i < text_.size() && IsCssWhiteSpace(text_[i]))
    ++i;
  if (i < text_.size() && (text_[i] == '"' || text_[i] == '\'')) {
    const TokenEnd string = CssStringEnd(text_, i);
    std::size_t after = string.end;
    if (string.closed) {
      while (after < text_.size() && IsCssWhiteSpace(text_[after]))
        ++after;
      if (after < text_.size() && text_[after] == ')')
        return {paren - 3, after + 1, 'u'};
    }
    // More than one string: a function whose string the scan meets again on its way.
    return {paren, paren + 1, '('};
  }
  for (; i < text_.size(); ++i) {
    if (text_[i] == ')')
      return {paren - 3, i + 1, 'u'};
    if (text_[i] == '\\') {
      if (i + 1 == text_.size()) {
        openAtEnd_ = "\n)";
        return {text_.size(), text_.size(), '\0'};
      }
      ++i;
    }
  }
  openAtEnd_ = ")";
  return {text_.size(), text_.size(), '\0'};
}

CssStop CssScanner::FindFurther(std::size_t pos, bool semicolons) {
  openAtEnd_ = {};
  while (pos < text_.size()) {
    if (pos - windowBase_ >= 64 || windowBits_ == 0)
      LoadWindow(pos);
    const std::uint64_t mask = semicolons ? windowBits_ : windowBits_ & ~semicolonBits_;
    const std::uint64_t bits = mask >> (pos - windowBase_);
    if (bits == 0) {
      pos = windowBase_ + 64;
      continue;
    }
    const std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(bits));
    const char c = text_[at];
    switch (c) {
      case '"':
      case '\'': {
        const TokenEnd string = CssStringEnd(text_, at);
        openAtEnd_ = string.closer;
        pos = string.end;
        break;
      }
      case '/':
        if (at + 1 < text_.size() && text_[at + 1] == '*') {
          const TokenEnd comment = CssCommentEnd(text_, at);
          openAtEnd_ = comment.closer;
          pos = comment.end;
        } else {
          pos = at + 1;
        }
        break;
      case '\\':
        if (at + 1 == text_.size()) {
          // A backslash that ends the text escapes nothing; a line end after it keeps it so.
          openAtEnd_ = "\n";
          pos = text_.size();
        } else {
          pos = at + 2;
        }
        break;
      case '(':
        if (OpensUrl(text_, at))
          return UrlStop(at);
        return {at, at + 1, c};
      default:
        return {at, at + 1, c};
    }
  }
  return {text_.size(), text_.size(), '\0'};
}

std::size_t CssScanner::SkipWhiteSpaceAndComments(std::size_t pos) {
  openAtEnd_ = {};
  while (pos < text_.size()) {
    if (IsCssWhiteSpace(text_[pos])) {
      ++pos;
    } else if (text_[pos] == '/' && pos + 1 < text_.size() && text_[pos + 1] == '*') {
      const TokenEnd comment = CssCommentEnd(text_, pos);
      openAtEnd_ = comment.closer;
      pos = comment.end;
    } else {
      break;
    }
  }
  return pos;
}

std::size_t CountByte(std::string_view text, char byte) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(QUORLIN_SCAN_WITH_SSE2)
  const __m128i wanted = _mm_set1_epi8(byte);
  while (i + 16 <= text.size()) {
    // Each byte of `counts` counts up to 255 chunks; then the counts are added up.
    __m128i counts = _mm_setzero_si128();
    const std::size_t end = i + 16 * std::min<std::size_t>(255, (text.size() - i) / 16);
    for (; i < end; i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, wanted));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < text.size(); ++i)
    count += text[i] == byte ? 1 : 0;
  return count;
}

}  // namespace quorlin
