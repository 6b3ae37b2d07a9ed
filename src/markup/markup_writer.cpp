#include <string>
#include <string_view>

#include "markup/file_system.h"
#include "markup/markup_document.h"

namespace velmora {
namespace {

// Collects the file's bytes as a text-mode writer would produce them: every line feed goes out
// as CR LF, so that a value holding line ends reads back unchanged.
class MarkupOutput {
 public:
  // A text ends at its first zero byte, as a zero-terminated string would.
  void Text(std::string_view text) {
    text = text.substr(0, text.find('\0'));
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

void WriteElement(MarkupOutput& out, const MarkupElement& element) {
  out.Text("<");
  out.Text(element.name);
  if (!element.value.empty()) {
    out.Text("=\"");
    out.Text(element.value);
    out.Text("\"");
  }
  for (const MarkupAttribute& attribute : element.attributes) {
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

std::string FormatMarkupDocument(const MarkupDocument& document) {
  MarkupOutput out;
  out.Text("<?xml version=\"1.0\"?>");
  out.LineEnd();
  WriteElement(out, document.root);
  return out.Take();
}

void WriteMarkupDocument(const std::string& path, const MarkupDocument& document) {
  switch (ReplaceFileAtomically(path, FormatMarkupDocument(document))) {
    case SaveOutcome::Saved:
      return;
    case SaveOutcome::OpenFailed:
      throw MarkupError("file open error for writing.");
    case SaveOutcome::WriteFailed:
      throw MarkupError("file write error.");
  }
  throw MarkupError("file write error.");
}

}  // namespace velmora
