// The markup reader on any bytes: it either reads a tree or raises one of the parser's codes.
// The writer refuses exactly the trees whose names or values the format cannot hold, and writes
// every other tree so that it reads back equal.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "markup/markup_document.h"

namespace {

using lumen_fuzz::Require;
using velmora::MarkupAttribute;
using velmora::MarkupDocument;
using velmora::MarkupElement;
using velmora::MarkupError;
using velmora::MarkupErrorCode;

// The codes of parsing; opening, reading and writing files have their own.
constexpr std::array<MarkupErrorCode, 12> kParseCodes = {
    MarkupErrorCode::BadHeader,          MarkupErrorCode::NoStartElement,
    MarkupErrorCode::NoElementName,      MarkupErrorCode::BadElementValue,
    MarkupErrorCode::BadAttributeName,   MarkupErrorCode::BadAttributeValue,
    MarkupErrorCode::NoEndName,          MarkupErrorCode::EndNameMismatch,
    MarkupErrorCode::BadEndElement,      MarkupErrorCode::EndOfFileInString,
    MarkupErrorCode::EndOfFileAfterName, MarkupErrorCode::NestingTooDeep,
};

bool KeepsTheFormatsLimits(const MarkupElement& element) {
  if (!velmora::IsMarkupName(element.name) || !velmora::CanWriteMarkupText(element.value))
    return false;
  for (const MarkupAttribute& attribute : element.attributes) {
    if (!velmora::IsMarkupName(attribute.name) || !velmora::CanWriteMarkupText(attribute.value))
      return false;
  }
  return std::all_of(element.children.begin(), element.children.end(), KeepsTheFormatsLimits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MarkupDocument document;
  try {
    velmora::ParseMarkupDocument(bytes, document);
  } catch (const MarkupError& error) {
    Require(std::find(kParseCodes.begin(), kParseCodes.end(), error.code) != kParseCodes.end(),
            "the reader fails only with the parser's codes");
    return 0;
  }
  std::string written;
  try {
    written = velmora::FormatMarkupDocument(document);
  } catch (const MarkupError& error) {
    Require(error.code == MarkupErrorCode::UnwritableText && !KeepsTheFormatsLimits(document.root),
            "the writer refuses only trees that break the format's limits");
    return 0;
  }
  Require(KeepsTheFormatsLimits(document.root), "the writer refuses trees that break the limits");
  MarkupDocument again;
  try {
    velmora::ParseMarkupDocument(written, again);
  } catch (const MarkupError&) {
    Require(false, "the writer's output reads back");
  }
  Require(again == document, "the writer's output reads back into an equal tree");
  Require(velmora::FormatMarkupDocument(again) == written, "writing is stable");
  return 0;
}
