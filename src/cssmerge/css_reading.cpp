#include "cssmerge/css_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// LUMEN_PORTABLE_FALLBACKS builds the plain loops that targets without SSE2 run, so that they are
// tested on machines that have it.
#if defined(__SSE2__) && !defined(LUMEN_PORTABLE_FALLBACKS)
#define QUORLIN_SCAN_WITH_SSE2
#include <emmintrin.h>
#endif

#include "cssmerge/css_tokens.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/structured_merge.h"
#include "cssmerge/structured_sheet.h"

namespace quorlin {
namespace {

constexpr bool IsKeyBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number of spaces a run of `n` blanks, tabs and line ends ends as: one pass that turns
// every three spaces into one, then two passes that turn every two into one.
std::size_t ShrunkRun(std::size_t n) {
  n = n / 3 + n % 3;
  n = n / 2 + n % 2;
  return n / 2 + n % 2;
}

// True when the trimmed selector text is already its own key, which is the usual case and
// needs no copy: it holds no tab or line end and no two blanks side by side.
bool IsNormalKey(std::string_view trimmed) {
  const char* const bytes = trimmed.data();
  std::size_t i = 0;
#if defined(QUORLIN_SCAN_WITH_SSE2)
  // Sixteen bytes at a time, as most selectors are long and have only single blanks.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; i + 16 <= trimmed.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i breaks = _mm_or_si128(
        _mm_cmpeq_epi8(chunk, tab),
        _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, carriageReturn)));
    if (_mm_movemask_epi8(breaks) != 0)
      return false;
    const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, blank)));
    // Two blanks within the chunk, or one ending the chunk before and one starting this one.
    if ((blanks & (blanks >> 1)) != 0 || ((blanks & 1) != 0 && i > 0 && bytes[i - 1] == ' '))
      return false;
  }
#endif
  for (; i < trimmed.size(); ++i) {
    const char c = bytes[i];
    if (c == '\t' || c == '\r' || c == '\n')
      return false;
    if (c == ' ' && i > 0 && bytes[i - 1] == ' ')
      return false;
  }
  return true;
}

void NormalizeKeyInto(std::string_view trimmed, std::string& key) {
  // A key is never longer than its text, so it is written into room of that size.
  key.resize(trimmed.size());
  char* out = key.data();
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t start = i;
    while (i < trimmed.size() && !IsKeyBlank(trimmed[i]))
      ++i;
    std::memcpy(out, trimmed.data() + start, i - start);
    out += i - start;
    std::size_t run = 0;
    while (i < trimmed.size() && IsKeyBlank(trimmed[i])) {
      ++run;
      ++i;
    }
    const std::size_t spaces = ShrunkRun(run);
    std::memset(out, ' ', spaces);
    out += spaces;
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
}

// The object of the text from `start` up to `end`, whose first "{" is at `open` (npos when it
// has none). `scratch` is the caller's, so that its room serves every key that needs a copy.
StyleObject CutObject(StyleSheet& sheet, std::string_view text, std::size_t start, std::size_t open,
                      std::size_t end, std::string& scratch) {
  if (open == std::string_view::npos)
    return {text.substr(start, end - start), {}, {}};
  const std::string_view selector = text.substr(start, open - start);
  const std::string_view block = text.substr(open, end - open);
  const std::string_view trimmed = Trim(selector);
  if (IsNormalKey(trimmed))
    return {selector, trimmed, block};
  NormalizeKeyInto(trimmed, scratch);
  return {selector, sheet.Keep(scratch), block};
}

// Which of 64 bytes are "{" and which are "}": bit i stands for byte i.
struct BraceBits {
  std::uint64_t opening;
  std::uint64_t closing;
};

BraceBits BracesOf64(const char* bytes) {
  BraceBits bits{0, 0};
#if defined(QUORLIN_SCAN_WITH_SSE2)
  const __m128i opening = _mm_set1_epi8('{');
  const __m128i closing = _mm_set1_epi8('}');
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto mask = [&chunk](__m128i brace) {
      return std::uint64_t{
          static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, brace)))};
    };
    bits.opening |= mask(opening) << (16 * part);
    bits.closing |= mask(closing) << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    bits.opening |= std::uint64_t{bytes[i] == '{'} << i;
    bits.closing |= std::uint64_t{bytes[i] == '}'} << i;
  }
#endif
  return bits;
}

// Calls `visit(position, isClosing)` for every brace of the text, in text order. Finding the
// braces of 64 bytes at once is much faster than searching for each brace on its own, as the
// rules of most sheets are short.
template <typename Visit>
void ForEachBrace(std::string_view text, Visit visit) {
  std::size_t base = 0;
  const auto visitBits = [&base, &visit](BraceBits bits) {
    for (std::uint64_t all = bits.opening | bits.closing; all != 0; all &= all - 1) {
      const int bit = std::countr_zero(all);
      visit(base + static_cast<std::size_t>(bit), ((bits.closing >> bit) & 1) != 0);
    }
  };
  for (; base + 64 <= text.size(); base += 64)
    visitBits(BracesOf64(text.data() + base));
  if (base < text.size()) {
    char rest[64] = {};
    std::memcpy(rest, text.data() + base, text.size() - base);
    visitBits(BracesOf64(rest));
  }
}

}  // namespace

std::string NormalizedSelectorKey(std::string_view selectorText) {
  std::string key;
  NormalizeKeyInto(Trim(selectorText), key);
  return key;
}

void AnalyzeStyleSheet(StyleSheet& sheet) {
  sheet.text = Trim(sheet.text);
  const std::string_view text = sheet.text;
  sheet.objects.clear();
  sheet.objects.reserve(CountByte(text, '}') + 1);
  lumen::PrefaultMemory(sheet.objects.data(), sheet.objects.capacity() * sizeof(StyleObject));
  sheet.cutInTextOrder = true;
  std::string scratch;
  // Each object ends at a "}" and splits at its first "{".
  std::size_t start = 0;
  std::size_t open = std::string_view::npos;
  ForEachBrace(text, [&](std::size_t at, bool closing) {
    if (!closing) {
      if (open == std::string_view::npos)
        open = at;
      return;
    }
    sheet.objects.push_back(CutObject(sheet, text, start, open, at + 1, scratch));
    start = at + 1;
    open = std::string_view::npos;
  });
  // Text after the last "}" is one more object; the trim leaves it only when it is not blank.
  if (start < text.size())
    sheet.objects.push_back(CutObject(sheet, text, start, open, text.size(), scratch));
}

bool ReadCssFiles(CssMergeState& state, const std::vector<std::string>& cssPaths,
                  ProgressLog& log) {
  log.AppendLogLine("** Reading CSS files to Merge.");
  log.AppendLogLine(LogSeparator);
  const bool keepStructure = state.mergeMode == MergeMode::KeepStructure;
  if (keepStructure)
    log.AppendLogLine(std::string(kKeepStructureLogLine));
  state.sheets.clear();
  // The merge's result looks into the sheets just dropped.
  state.mergedObjects.clear();
  state.seenKeys.Clear();
  state.droppedRepeats.clear();
  for (const std::string& path : cssPaths) {
    log.AppendLogLine("  Reading " + path);
    lumen::ByteBuffer text;
    if (!LoadWholeFile(path, text)) {
      log.AppendLogLine("  -> Error on loading.");
      return false;
    }
    StyleSheet sheet(path, std::move(text));
    log.AppendLogLine("  -> Complete. Analyzing...");
    std::size_t found = 0;
    if (keepStructure) {
      found = AnalyzeStructuredSheet(sheet);
    } else {
      AnalyzeStyleSheet(sheet);
      found = sheet.objects.size();
    }
    log.AppendLogLine("  -> Complete. ( " + std::to_string(found) + " object(s) found. )");
    state.sheets.push_back(std::move(sheet));
  }
  log.SetProgressPosition(10);
  log.RefreshLog();
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  log.Pause(100);
  return true;
}

}  // namespace quorlin
