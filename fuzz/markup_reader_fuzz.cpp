// The markup reader on any bytes: it either reads a tree or raises one of its fixed messages.
// A tree whose texts keep the format's limits is written and must read back equal.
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

constexpr std::array<std::string_view, 13> kMessages = {
    "file header read error",
    "file read start element error",
    "file read element identifier error",
    "file read element value identifier error",
    "file read attribute name identifier error",
    "file read attribute value identifier error",
    "file read element end identifier error",
    "file read element start,end identifier not match error",
    "file read end element error",
    "file reach eof on string",
    "file reach eof after identifier",
    "file read element nesting too deep error",
    "file open error for reading.",
};

bool IsName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The writer stops a text at a zero byte; a quote needs a backslash before it, and a final
// backslash would swallow the closing quote.
bool IsWritableValue(std::string_view value) {
  if (value.find('\0') != std::string_view::npos)
    return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"' && (i == 0 || value[i - 1] != '\\'))
      return false;
  }
  return value.empty() || value.back() != '\\';
}

bool KeepsTheFormatsLimits(const MarkupElement& element) {
  if (!IsName(element.name) || !IsWritableValue(element.value))
    return false;
  for (const MarkupAttribute& attribute : element.attributes) {
    if (!IsName(attribute.name) || !IsWritableValue(attribute.value))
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
    Require(std::find(kMessages.begin(), kMessages.end(), error.message) != kMessages.end(),
            "the reader fails only with its own messages");
    return 0;
  }
  if (!KeepsTheFormatsLimits(document.root))
    return 0;
  const std::string written = velmora::FormatMarkupDocument(document);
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
