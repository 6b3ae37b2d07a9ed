#include <algorithm>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "markup/markup_document.h"

namespace velmora {
namespace {

// Collects the file's bytes as a text-mode writer would produce them: every line feed goes out
// as CR LF, so that a value holding line ends reads back unchanged.
class MarkupOutput {
 public:
  void Text(std::string_view text) {
    for (const char c : text) {
      if (c == '\n')
        bytes_ += '\r';
      bytes_ += c;
    }
  }
  void LineEnd() { bytes_ += "\r\n"; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Refuses a name or a value that would not read back as it is.
void RequireWritable(std::string_view name, std::string_view value) {
  if (!IsMarkupName(name) || !CanWriteMarkupText(value))
    throw MarkupError(MarkupErrorCode::UnwritableText);
}

void WriteElement(MarkupOutput& out, const MarkupElement& element) {
  RequireWritable(element.name, element.value);
  out.Text("<");
  out.Text(element.name);
  if (!element.value.empty()) {
    out.Text("=\"");
    out.Text(element.value);
    out.Text("\"");
  }
  for (const MarkupAttribute& attribute : element.attributes) {
    RequireWritable(attribute.name, attribute.value);
    out.Text(" ");
    out.Text(attribute.name);
    out.Text("=\"");
    out.Text(attribute.value);
    out.Text("\"");
  }
  if (element.children.empty()) {
    out.Text("/>");
    out.LineEnd();
    return;
  }
  out.Text(">");
  out.LineEnd();
  for (const MarkupElement& child : element.children)
    WriteElement(out, child);
  out.Text("</");
  out.Text(element.name);
  out.Text(">");
  out.LineEnd();
}

}  // namespace

bool IsMarkupName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsMarkupNameChar);
}

bool CanWriteMarkupText(std::string_view text) {
  // Texts are zero-terminated wherever this format is also written: a zero byte cannot be kept.
  if (text.find('\0') != std::string_view::npos)
    return false;
  // The reader ends a value at the first double quote without a backslash before it.
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
       quote = text.find('"', quote + 1)) {
    if (quote == 0 || text[quote - 1] != '\\')
      return false;
  }
  return text.empty() || text.back() != '\\';
}

std::string FormatMarkupDocument(const MarkupDocument& document) {
  MarkupOutput out;
  out.Text("<?xml version=\"1.0\"?>");
  out.LineEnd();
  WriteElement(out, document.root);
  return out.Take();
}

void WriteMarkupDocument(const std::string& path, const MarkupDocument& document) {
  // Formatted whole first: a tree that cannot be written leaves the old file alone.
  switch (lumen::ReplaceFileAtomically(path, FormatMarkupDocument(document))) {
    case lumen::SaveOutcome::Saved:
      return;
    case lumen::SaveOutcome::OpenFailed:
      throw MarkupError(MarkupErrorCode::OpenForWritingFailed);
    case lumen::SaveOutcome::WriteFailed:
      throw MarkupError(MarkupErrorCode::WriteFailed);
  }
  throw MarkupError(MarkupErrorCode::WriteFailed);
}

}  // namespace velmora
