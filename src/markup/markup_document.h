// Markup documents: an element tree with a writer and a strict reader, used for colour tables.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct MarkupAttribute {
  std::string name;
  std::string value;

  MarkupAttribute() = default;
  MarkupAttribute(std::string attributeName, std::string attributeValue)
      : name(std::move(attributeName)), value(std::move(attributeValue)) {}
  friend bool operator==(const MarkupAttribute&, const MarkupAttribute&) = default;
};

// An element owns its attributes and children by value: copying copies the whole subtree.
struct MarkupElement {
  std::string name;
  std::string value;
  std::vector<MarkupAttribute> attributes;
  std::vector<MarkupElement> children;

  MarkupElement() = default;
  explicit MarkupElement(std::string elementName) : name(std::move(elementName)) {}

  void AppendAttribute(MarkupAttribute attribute) { attributes.push_back(std::move(attribute)); }
  void AppendChild(MarkupElement child) { children.push_back(std::move(child)); }
  std::size_t AttributeCount() const { return attributes.size(); }
  const MarkupAttribute& AttributeAt(std::size_t index) const { return attributes.at(index); }
  std::size_t ChildCount() const { return children.size(); }
  const MarkupElement& ChildAt(std::size_t index) const { return children.at(index); }

  friend bool operator==(const MarkupElement&, const MarkupElement&) = default;
};

struct MarkupDocument {
  MarkupElement root;
  friend bool operator==(const MarkupDocument&, const MarkupDocument&) = default;
};

// Raised by the writer and the reader; `message` is one of their fixed texts.
struct MarkupError : std::exception {
  std::string message;
  explicit MarkupError(std::string text) : message(std::move(text)) {}
  const char* what() const noexcept override { return message.c_str(); }
};

// Empties name and value and removes every attribute and child.
void Clear(MarkupElement& element);

// The first attribute (or direct child) whose name equals `name` byte for byte, or nullptr.
const MarkupAttribute* FindAttribute(const MarkupElement& element, std::string_view name);
const MarkupElement* FindChild(const MarkupElement& element, std::string_view name);

// The file's bytes: the header line, then one tag per line, each line ending in CR LF, no escaping.
// As from a text-mode writer, a line feed inside a text is written as CR LF too, and a text ends
// at its first zero byte.
std::string FormatMarkupDocument(const MarkupDocument& document);

// Writes the document to `path`, replacing an existing file whole. Raises MarkupError
// "file open error for writing." when the file cannot be created (nothing is changed then), and
// "file write error." when a later step fails (the old file stays as it was).
void WriteMarkupDocument(const std::string& path, const MarkupDocument& document);

// Elements nested deeper than this are refused with "file read element nesting too deep error",
// so that no file can exhaust the stack.
inline constexpr int kMaxMarkupDepth = 256;

// Reads `text`, the bytes of a markup file, into `document`. A CR LF pair reads as one LF.
// Raises MarkupError with the reader's fixed message at the first fault; the document is then
// partly filled and must not be used.
void ParseMarkupDocument(std::string_view text, MarkupDocument& document);

// Reads the file at `path`; "file open error for reading." when it cannot be opened, and
// "file read error." when reading fails after it opened (the file exists: do not replace it).
void ReadMarkupDocument(const std::string& path, MarkupDocument& document);

}  // namespace velmora
