/*
 * Supplies the fixed error texts and the basic operations on an element tree. MarkupError fetches
 * its message here when constructed, and what() passes the same characters on as a C string, so
 * each text must be a zero-terminated literal that outlives the exception. The look-ups scan in
 * stored order and return pointers into the caller's tree, not copies.
 */
#include "markup/markup_document.h"

namespace velmora {

std::string_view MarkupErrorText(MarkupErrorCode code) {
  switch (code) {
    case MarkupErrorCode::OpenForWritingFailed:
      return "file open error for writing.";
    case MarkupErrorCode::WriteFailed:
      return "file write error.";
    case MarkupErrorCode::UnwritableText:
      return "file write unstorable text error.";
    // These two codes share a text, so only the code tells a missing file from one that cannot be
    // opened.
    case MarkupErrorCode::FileNotFound:
    case MarkupErrorCode::OpenForReadingFailed:
      return "file open error for reading.";
    case MarkupErrorCode::ReadFailed:
      return "file read error.";
    case MarkupErrorCode::BadHeader:
      return "file header read error";
    case MarkupErrorCode::NoStartElement:
      return "file read start element error";
    case MarkupErrorCode::NoElementName:
      return "file read element identifier error";
    case MarkupErrorCode::BadElementValue:
      return "file read element value identifier error";
    case MarkupErrorCode::BadAttributeName:
      return "file read attribute name identifier error";
    case MarkupErrorCode::BadAttributeValue:
      return "file read attribute value identifier error";
    case MarkupErrorCode::NoEndName:
      return "file read element end identifier error";
    case MarkupErrorCode::EndNameMismatch:
      return "file read element start,end identifier not match error";
    case MarkupErrorCode::BadEndElement:
      return "file read end element error";
    case MarkupErrorCode::EndOfFileInString:
      return "file reach eof on string";
    case MarkupErrorCode::EndOfFileAfterName:
      return "file reach eof after identifier";
    case MarkupErrorCode::NestingTooDeep:
      return "file read element nesting too deep error";
  }
  // Reached only by a value that is none of the enumerators.
  return "file error";
}

// Destroys the whole subtree, so pointers obtained earlier from FindAttribute or FindChild on this
// element dangle afterwards.
void Clear(MarkupElement& element) {
  element.name.clear();
  element.value.clear();
  element.attributes.clear();
  element.children.clear();
}

// The result is good only until the attribute list changes, since AppendAttribute may reallocate
// it.
const MarkupAttribute* FindAttribute(const MarkupElement& element, std::string_view name) {
  for (const MarkupAttribute& attribute : element.attributes) {
    if (attribute.name == name)
      return &attribute;
  }
  return nullptr;
}

// Grandchildren need a second call on the result, which AppendChild on `element` may invalidate.
const MarkupElement* FindChild(const MarkupElement& element, std::string_view name) {
  for (const MarkupElement& child : element.children) {
    if (child.name == name)
      return &child;
  }
  return nullptr;
}

}  // namespace velmora
