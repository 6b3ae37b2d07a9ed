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

// What went wrong in the writer or the reader. Each code has one fixed text (MarkupErrorText).
enum class MarkupErrorCode {
  OpenForWritingFailed,  // "file open error for writing."
  WriteFailed,           // "file write error."
  UnwritableText,        // "file write unstorable text error."
  FileNotFound,          // "file open error for reading.": nothing is there
  OpenForReadingFailed,  // "file open error for reading."
  ReadFailed,            // "file read error."
  BadHeader,             // "file header read error"
  NoStartElement,        // "file read start element error"
  NoElementName,         // "file read element identifier error"
  BadElementValue,       // "file read element value identifier error"
  BadAttributeName,      // "file read attribute name identifier error"
  BadAttributeValue,     // "file read attribute value identifier error"
  NoEndName,             // "file read element end identifier error"
  EndNameMismatch,       // "file read element start,end identifier not match error"
  BadEndElement,         // "file read end element error"
  EndOfFileInString,     // "file reach eof on string"
  EndOfFileAfterName,    // "file reach eof after identifier"
  NestingTooDeep,        // "file read element nesting too deep error"
};

// The code's fixed text, zero-terminated.
std::string_view MarkupErrorText(MarkupErrorCode code);

// Raised by the writer and the reader. Callers decide on `code`; `message` is its fixed text.
struct MarkupError : std::exception {
  MarkupErrorCode code;
  std::string_view message;
  explicit MarkupError(MarkupErrorCode errorCode)
      : code(errorCode), message(MarkupErrorText(errorCode)) {}
  const char* what() const noexcept override { return message.data(); }
};

// Empties name and value and removes every attribute and child.
void Clear(MarkupElement& element);

// The first attribute (or direct child) whose name equals `name` byte for byte, or nullptr.
const MarkupAttribute* FindAttribute(const MarkupElement& element, std::string_view name);
const MarkupElement* FindChild(const MarkupElement& element, std::string_view name);

// A name character of the format: an ASCII letter, digit or underscore.
constexpr bool IsMarkupNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `name` can stand as an element or attribute name: one or more name characters.
bool IsMarkupName(std::string_view name);

// Whether `text` can be written as a value and read back unchanged: no zero byte, every double
// quote directly after a backslash, and no backslash at the end (it would hide the closing quote).
bool CanWriteMarkupText(std::string_view text);

// The file's bytes: the header line, then one tag per line, each line ending in CR LF, no escaping.
// As from a text-mode writer, a line feed inside a value is written as CR LF too. Raises
// MarkupError UnwritableText when a name or value breaks IsMarkupName or CanWriteMarkupText, so
// that whatever is written reads back into an equal tree.
std::string FormatMarkupDocument(const MarkupDocument& document);

// Writes the document to `path`, replacing an existing file whole. Raises MarkupError
// UnwritableText as FormatMarkupDocument does and OpenForWritingFailed when the file cannot be
// created (nothing is changed then), and WriteFailed when a later step fails (the old file stays
// as it was).
void WriteMarkupDocument(const std::string& path, const MarkupDocument& document);

// Elements nested deeper than this are refused with NestingTooDeep, so that no file can exhaust
// the stack.
inline constexpr int kMaxMarkupDepth = 256;

// Reads `text`, the bytes of a markup file, into `document`. A CR LF pair reads as one LF.
// Raises MarkupError with the reader's code at the first fault; the document is then partly
// filled and must not be used.
void ParseMarkupDocument(std::string_view text, MarkupDocument& document);

// Reads the file at `path`; FileNotFound when nothing is there, OpenForReadingFailed when it is
// there but cannot be opened, and ReadFailed when reading fails after it opened. Only after
// FileNotFound may a caller create the file anew.
void ReadMarkupDocument(const std::string& path, MarkupDocument& document);

}  // namespace velmora
