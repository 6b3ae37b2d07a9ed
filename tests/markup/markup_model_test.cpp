/*
 * Checks the in-memory markup tree, in which an element holds its attributes and child elements by
 * value, and the error type that goes with it. The tests build small trees by appending, read them
 * back by index or by name, and then copy or clear them. Order of appending is what decides the
 * results: it sets the indexes, and among equal names the first one is found. The last test
 * compares a table of error codes with the texts that an error made from the code alone must
 * carry.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "markup/markup_document.h"

namespace velmora {
namespace {

// Two attributes share the name "Name" with different values, so a lookup shows which of them it
// picks.
MarkupElement ElementWithAttributes() {
  MarkupElement element("Color1");
  element.AppendAttribute(MarkupAttribute("Name", "first"));
  element.AppendAttribute(MarkupAttribute("Color", "000000"));
  element.AppendAttribute(MarkupAttribute("Name", "second"));
  return element;
}

TEST(MarkupModel, ConstructionLeavesTheOtherFieldsEmpty) {
  const MarkupElement empty;
  EXPECT_TRUE(empty.name.empty() && empty.value.empty() && empty.attributes.empty() &&
              empty.children.empty());
  const MarkupElement named("ColorList");
  EXPECT_EQ(named.name, "ColorList");
  EXPECT_TRUE(named.value.empty() && named.attributes.empty() && named.children.empty());
  const MarkupAttribute attribute("Name", "black");
  EXPECT_EQ(attribute.name, "Name");
  EXPECT_EQ(attribute.value, "black");
}

TEST(MarkupModel, AppendingKeepsDocumentOrderAndIndexesFromZero) {
  MarkupElement list("ColorList");
  list.AppendChild(MarkupElement("Color1"));
  list.AppendChild(MarkupElement("Color2"));
  ASSERT_EQ(list.ChildCount(), 2u);
  EXPECT_EQ(list.ChildAt(0).name, "Color1");
  EXPECT_EQ(list.ChildAt(1).name, "Color2");
  const MarkupElement element = ElementWithAttributes();
  ASSERT_EQ(element.AttributeCount(), 3u);
  // The repeated name neither replaced the first entry nor was dropped: it has its own index.
  EXPECT_EQ(element.AttributeAt(2).value, "second");
}

TEST(MarkupModel, FindAttributeGivesTheFirstOfEqualNamesAndComparesExactly) {
  const MarkupElement element = ElementWithAttributes();
  ASSERT_NE(FindAttribute(element, "Name"), nullptr);
  EXPECT_EQ(FindAttribute(element, "Name")->value, "first");
  EXPECT_EQ(FindAttribute(element, "Color")->value, "000000");
  // Another letter case, a shorter name or a trailing blank is enough for no match, and no match
  // gives a null pointer.
  EXPECT_EQ(FindAttribute(element, "name"), nullptr);
  EXPECT_EQ(FindAttribute(element, "Nam"), nullptr);
  EXPECT_EQ(FindAttribute(element, "Name "), nullptr);
  EXPECT_EQ(FindAttribute(MarkupElement("x"), "Name"), nullptr);
}

TEST(MarkupModel, FindChildSearchesDirectChildrenOnly) {
  MarkupElement root("Root");
  MarkupElement outer("Outer");
  outer.AppendChild(MarkupElement("ColorList"));
  // This puts the ColorList one level too deep: it is a child of Outer, where a search from the
  // root must not find it.
  root.AppendChild(outer);
  EXPECT_EQ(FindChild(root, "ColorList"), nullptr);
  EXPECT_EQ(FindChild(root, "outer"), nullptr);

  MarkupElement first("ColorList");
  first.value = "first";
  MarkupElement second("ColorList");
  second.value = "second";
  root.AppendChild(first);
  // Two direct children now share the name, and the one appended first must be found.
  root.AppendChild(second);
  ASSERT_NE(FindChild(root, "ColorList"), nullptr);
  EXPECT_EQ(FindChild(root, "ColorList")->value, "first");
}

TEST(MarkupModel, ClearEmptiesEveryField) {
  MarkupElement element = ElementWithAttributes();
  element.value = "x";
  element.AppendChild(ElementWithAttributes());
  Clear(element);
  // A cleared element must equal a newly made one, so its name goes too, not only its contents.
  EXPECT_EQ(element, MarkupElement());
}

TEST(MarkupModel, CopiesAreDeep) {
  MarkupElement leaf("Leaf");
  leaf.AppendAttribute(MarkupAttribute("a", "1"));
  MarkupElement middle("Middle");
  middle.AppendChild(leaf);
  MarkupElement original("Root");
  original.AppendChild(middle);

  // The copy is then changed at all three levels: a child's name, and the attribute value and
  // children of the leaf below it. A node shared between the trees would show the change in the
  // original.
  MarkupElement copy = original;
  copy.children[0].children[0].attributes[0].value = "changed";
  copy.children[0].children[0].AppendChild(MarkupElement("New"));
  copy.children[0].name = "Renamed";

  EXPECT_EQ(original.ChildAt(0).name, "Middle");
  EXPECT_EQ(original.ChildAt(0).ChildAt(0).AttributeAt(0).value, "1");
  EXPECT_EQ(original.ChildAt(0).ChildAt(0).ChildCount(), 0u);

  // An appended child is a copy too: changing the source afterwards does not reach the tree.
  leaf.name = "Changed";
  EXPECT_EQ(middle.ChildAt(0).name, "Leaf");
}

// Each code has its own fixed text, which is also what the error says.
TEST(MarkupError, CarriesItsCodeAndItsFixedText) {
  using Code = MarkupErrorCode;
  // Some texts end with a full stop and some do not, and the comparison is exact, so this has to
  // be kept. A code without a row here is not checked, which means that a new code needs a new
  // row.
  const std::vector<std::pair<Code, std::string_view>> texts = {
      {Code::OpenForWritingFailed, "file open error for writing."},
      {Code::WriteFailed, "file write error."},
      {Code::UnwritableText, "file write unstorable text error."},
      {Code::OpenForReadingFailed, "file open error for reading."},
      {Code::ReadFailed, "file read error."},
      {Code::BadHeader, "file header read error"},
      {Code::NoStartElement, "file read start element error"},
      {Code::NoElementName, "file read element identifier error"},
      {Code::BadElementValue, "file read element value identifier error"},
      {Code::BadAttributeName, "file read attribute name identifier error"},
      {Code::BadAttributeValue, "file read attribute value identifier error"},
      {Code::NoEndName, "file read element end identifier error"},
      {Code::EndNameMismatch, "file read element start,end identifier not match error"},
      {Code::BadEndElement, "file read end element error"},
      {Code::EndOfFileInString, "file reach eof on string"},
      {Code::EndOfFileAfterName, "file reach eof after identifier"},
      {Code::NestingTooDeep, "file read element nesting too deep error"},
  };
  for (const auto& [code, text] : texts) {
    const MarkupError error(code);
    EXPECT_EQ(error.code, code);
    EXPECT_EQ(error.message, text);
    // The message field and what() must give the same text, so a handler may use either.
    EXPECT_EQ(std::string_view(error.what()), text);
  }
}

}  // namespace
}  // namespace velmora
