// Compact construction of Velmora's markup trees for table-driven tests, and the markup error
// codes by their texts in test output.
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

namespace lumen_test {

inline velmora::MarkupElement Element(std::string name,
                                      std::vector<velmora::MarkupAttribute> attributes = {},
                                      std::vector<velmora::MarkupElement> children = {},
                                      std::string value = {}) {
  velmora::MarkupElement element(std::move(name));
  element.value = std::move(value);
  element.attributes = std::move(attributes);
  element.children = std::move(children);
  return element;
}

inline velmora::MarkupDocument Document(velmora::MarkupElement root) {
  return velmora::MarkupDocument{std::move(root)};
}

// The colour-table example: root, ColorList and one colour.
inline velmora::MarkupDocument OneColorDocument() {
  return Document(Element(
      "PlumvantorColorListXML", {{"Version", "1.0"}},
      {Element("ColorList", {}, {Element("Color1", {{"Name", "black"}, {"Color", "000000"}})})}));
}

}  // namespace lumen_test
