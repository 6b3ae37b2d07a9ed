#include "markup/markup_document.h"

namespace velmora {

void Clear(MarkupElement& element) {
  element.name.clear();
  element.value.clear();
  element.attributes.clear();
  element.children.clear();
}

const MarkupAttribute* FindAttribute(const MarkupElement& element, std::string_view name) {
  for (const MarkupAttribute& attribute : element.attributes) {
    if (attribute.name == name)
      return &attribute;
  }
  return nullptr;
}

const MarkupElement* FindChild(const MarkupElement& element, std::string_view name) {
  for (const MarkupElement& child : element.children) {
    if (child.name == name)
      return &child;
  }
  return nullptr;
}

}  // namespace velmora
