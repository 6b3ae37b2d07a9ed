// Compact construction of markup trees for table-driven tests, and the markup error codes by
// their texts in test output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "markup/markup_document.h"

namespace velmora {

inline void PrintTo(MarkupErrorCode code, std::ostream* out) {
  *out << MarkupErrorText(code);
}

}  // namespace velmora

namespace velmora::testing_markup {

inline MarkupElement Element(std::string name, std::vector<MarkupAttribute> attributes = {},
                             std::vector<MarkupElement> children = {}, std::string value = {}) {
  MarkupElement element(std::move(name));
  element.value = std::move(value);
  element.attributes = std::move(attributes);
  element.children = std::move(children);
  return element;
}

inline MarkupDocument Document(MarkupElement root) {
  return MarkupDocument{std::move(root)};
}

// The colour-table example: root, ColorList and one colour.
inline MarkupDocument OneColorDocument() {
  return Document(Element(
      "PlumvantorColorListXML", {{"Version", "1.0"}},
      {Element("ColorList", {}, {Element("Color1", {{"Name", "black"}, {"Color", "000000"}})})}));
}

}  // namespace velmora::testing_markup
