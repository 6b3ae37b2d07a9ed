#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "markup/markup_document.h"

namespace velmora {
namespace {

constexpr int kEnd = -1;

// A CR LF pair reads as one LF, as the file was written by a text-mode writer.
std::string JoinLineEnds(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // Whole stretches between carriage returns are copied at once.
  std::size_t copied = 0;
  for (std::size_t cr = bytes.find('\r'); cr != std::string_view::npos;
       cr = bytes.find('\r', cr + 1)) {
    if (cr + 1 < bytes.size() && bytes[cr + 1] == '\n') {
      text.append(bytes.substr(copied, cr - copied));
      copied = cr + 1;
    }
  }
  text.append(bytes.substr(copied));
  return text;
}

// Reads the text one character at a time, like a file stream with one character of push-back.
class MarkupInput {
 public:
  explicit MarkupInput(std::string_view text) : text_(text) {}

  int Get() {
    if (pos_ >= text_.size())
      return kEnd;
    return static_cast<unsigned char>(text_[pos_++]);
  }
  int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd; }
  void PutBack(int c) {
    if (c != kEnd)
      --pos_;
  }

  void SkipWhitespace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        return;
      ++pos_;
    }
  }

  std::string ReadIdentifier() {
    const std::size_t start = pos_;
    for (;;) {
      const int c = Get();
      if (c == kEnd)
        throw MarkupError(MarkupErrorCode::EndOfFileAfterName);
      if (!IsMarkupNameChar(static_cast<char>(c))) {
        PutBack(c);
        return std::string(text_.substr(start, pos_ - start));
      }
    }
  }

  // False when the next character (consumed either way) is not the opening double quote.
  bool ReadQuotedString(std::string& result) {
    if (Get() != '"')
      return false;
    const std::size_t start = pos_;
    int previous = '"';
    for (;;) {
      const int c = Get();
      if (c == kEnd)
        throw MarkupError(MarkupErrorCode::EndOfFileInString);
      // A backslash keeps the quote after it inside the text; nothing is decoded.
      if (c == '"' && previous != '\\') {
        result.assign(text_.substr(start, pos_ - 1 - start));
        return true;
      }
      previous = c;
    }
  }

  // Reads up to text.size() characters, stopping early after a line feed or at the end.
  bool MatchText(std::string_view expected) {
    const std::size_t start = pos_;
    std::size_t n = 0;
    while (n < expected.size() && pos_ < text_.size()) {
      const char c = text_[pos_++];
      ++n;
      if (c == '\n')
        break;
    }
    return text_.substr(start, pos_ - start) == expected;
  }
  bool PeekText(std::string_view expected) {
    const std::size_t start = pos_;
    const bool matched = MatchText(expected);
    pos_ = start;
    return matched;
  }
  bool ConsumeText(std::string_view expected) {
    const std::size_t start = pos_;
    if (MatchText(expected))
      return true;
    pos_ = start;
    return false;
  }
  bool ConsumeChar(char expected) {
    const int c = Get();
    if (c == static_cast<unsigned char>(expected))
      return true;
    PutBack(c);
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

void ReadHeader(MarkupInput& in) {
  if (!in.MatchText("<?xml"))
    throw MarkupError(MarkupErrorCode::BadHeader);
  in.SkipWhitespace();
  if (!in.MatchText("version="))
    throw MarkupError(MarkupErrorCode::BadHeader);
  std::string version;
  if (!in.ReadQuotedString(version))
    throw MarkupError(MarkupErrorCode::BadHeader);
  if (!in.MatchText("?>"))
    throw MarkupError(MarkupErrorCode::BadHeader);
}

// `depth` counts the element itself: the root is 1. The bound keeps the recursion, and the
// recursive copies and destruction of the tree elsewhere, within any thread's stack.
void ReadElement(MarkupInput& in, MarkupElement& element, int depth) {
  in.SkipWhitespace();
  const int first = in.Get();
  if (first != '<') {
    in.PutBack(first);
    throw MarkupError(MarkupErrorCode::NoStartElement);
  }
  if (depth > kMaxMarkupDepth)
    throw MarkupError(MarkupErrorCode::NestingTooDeep);

  element.name = in.ReadIdentifier();
  if (element.name.empty())
    throw MarkupError(MarkupErrorCode::NoElementName);

  const int afterName = in.Get();
  if (afterName == '=') {
    if (!in.ReadQuotedString(element.value)) {
      throw MarkupError(MarkupErrorCode::BadElementValue);
    }
  } else {
    in.PutBack(afterName);
  }

  in.SkipWhitespace();
  while (in.Peek() != '>' && !in.PeekText("/>")) {
    MarkupAttribute attribute;
    attribute.name = in.ReadIdentifier();
    if (attribute.name.empty())
      throw MarkupError(MarkupErrorCode::BadAttributeName);
    const int afterAttributeName = in.Get();
    if (afterAttributeName == '=') {
      if (!in.ReadQuotedString(attribute.value)) {
        throw MarkupError(MarkupErrorCode::BadAttributeValue);
      }
    } else {
      in.PutBack(afterAttributeName);
    }
    // Colour elements have two attributes: room for both at once spares a reallocation.
    if (element.attributes.empty())
      element.attributes.reserve(2);
    element.attributes.push_back(std::move(attribute));
    in.SkipWhitespace();
  }

  if (in.ConsumeText("/>"))
    return;
  in.Get();  // the ">" that ended the attributes

  in.SkipWhitespace();
  while (!in.PeekText("</")) {
    // Read in place: appending a finished child would copy its whole subtree at every level.
    element.children.emplace_back();
    ReadElement(in, element.children.back(), depth + 1);
    in.SkipWhitespace();
  }
  in.ConsumeText("</");

  const std::string endName = in.ReadIdentifier();
  if (endName.empty())
    throw MarkupError(MarkupErrorCode::NoEndName);
  if (endName != element.name) {
    throw MarkupError(MarkupErrorCode::EndNameMismatch);
  }
  if (!in.ConsumeChar('>'))
    throw MarkupError(MarkupErrorCode::BadEndElement);
}

}  // namespace

void ParseMarkupDocument(std::string_view bytes, MarkupDocument& document) {
  const std::string text = JoinLineEnds(bytes);
  MarkupInput in(text);
  Clear(document.root);
  ReadHeader(in);
  ReadElement(in, document.root, 1);
  // Whatever follows the root element is not read.
}

void ReadMarkupDocument(const std::string& path, MarkupDocument& document) {
  std::string bytes;
  switch (lumen::ReadWholeFile(path, bytes)) {
    case lumen::ReadOutcome::Read:
      break;
    case lumen::ReadOutcome::Missing:
      throw MarkupError(MarkupErrorCode::FileNotFound);
    case lumen::ReadOutcome::OpenFailed:
      throw MarkupError(MarkupErrorCode::OpenForReadingFailed);
    case lumen::ReadOutcome::ReadFailed:
      // The file exists and opened: callers must not take it for a missing file and replace it.
      throw MarkupError(MarkupErrorCode::ReadFailed);
  }
  ParseMarkupDocument(bytes, document);
}

}  // namespace velmora
