/*
 * Checks the markup reader with tables of texts that must parse into a given tree, texts that must
 * fail with a given code, and inputs that strain depth, breadth and damage. Expected trees are
 * built by the Element and Document helpers and compared as a whole. ParseError and ReadError turn
 * a thrown MarkupError into an optional code, with nullopt for input that was read. The round-trip
 * suite feeds FormatMarkupDocument's output back to the parser, and the last tests go through real
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "markup/markup_document.h"
#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "support/velmora/markup_builders.h"

namespace velmora {
namespace {

using lumen_test::Document;
using lumen_test::Element;
using lumen_test::FailStep;
using lumen_test::OneColorDocument;
using lumen_test::ReadFixture;
using lumen_test::ScopedFaultHook;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// No line end follows here, so cases add the whitespace they want; rows such as ShortForm show
// that none is needed.
const std::string kHeader = "<?xml version=\"1.0\"?>";

using Code = MarkupErrorCode;

// The code of the MarkupError that parsing raises, if any.
std::optional<Code> ParseError(const std::string& text) {
  // The tree is dropped, as only the outcome matters. Exceptions of other types are not caught, so
  // they escape and fail the test instead of passing for a parse error.
  MarkupDocument document;
  try {
    ParseMarkupDocument(text, document);
  } catch (const MarkupError& error) {
    return error.code;
  }
  return std::nullopt;
}

MarkupDocument Parse(const std::string& text) {
  MarkupDocument document;
  ParseMarkupDocument(text, document);
  return document;
}

// Shared by two suites: MarkupReaderAccepts parses text and expects document, while
// MarkupRoundTrip starts from document and leaves text empty.
struct AcceptCase {
  const char* name;
  std::string text;
  MarkupDocument document;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace.
// Without it a failing row could be printed as raw bytes.
void PrintTo(const AcceptCase& row, std::ostream* out) {
  *out << row.name;
}

class MarkupReaderAccepts : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(MarkupReaderAccepts, ReadsTheTree) {
  MarkupDocument document;
  // Name, attribute, child and value are all filled, so anything the parser fails to clear makes
  // the comparison below unequal.
  document.root = Element("Stale", {{"x", "y"}}, {Element("Old")}, "v");
  ASSERT_NO_THROW(ParseMarkupDocument(GetParam().text, document));
  EXPECT_EQ(document, GetParam().document);
}

// A backslash keeps the next quote from ending the value, and both characters stay in the tree.
// Line ends are folded in one pass: CR LF becomes LF and a lone CR stays, so CR CR LF gives CR LF,
// which is not folded again. An attribute without a value reads like one with empty quotes, and an
// empty element value like none, so the tree cannot tell these forms apart.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkupReaderAccepts,
    ::testing::Values(
        AcceptCase{"WriterOutput", FormatMarkupDocument(OneColorDocument()), OneColorDocument()},
        AcceptCase{"LineFeedLineEnds",
                   kHeader + "\n<PlumvantorColorListXML Version=\"1.0\">\n<ColorList>\n"
                             "<Color1 Name=\"black\" Color=\"000000\"/>\n</ColorList>\n"
                             "</PlumvantorColorListXML>\n",
                   OneColorDocument()},
        AcceptCase{"StartAndEndTagWithNothingBetween", kHeader + "<ColorList></ColorList>",
                   Document(Element("ColorList"))},
        AcceptCase{"ShortFormAfterSpace", kHeader + "<ColorList />",
                   Document(Element("ColorList"))},
        AcceptCase{"ShortForm", kHeader + "<ColorList/>", Document(Element("ColorList"))},
        AcceptCase{"SpacesInsideBothTags", kHeader + "<ColorList  >  </ColorList>",
                   Document(Element("ColorList"))},
        AcceptCase{"AttributeWithoutValue", kHeader + "<Color1 Name/>",
                   Document(Element("Color1", {{"Name", ""}}))},
        AcceptCase{"ElementValueThenAttributeWithoutSpace",
                   kHeader + "<Color1=\"x\"Name=\"black\"/>",
                   Document(Element("Color1", {{"Name", "black"}}, {}, "x"))},
        AcceptCase{"BackslashKeepsAQuoteInsideAValue", kHeader + "<a b=\"\\\"q\" c=\"\\\\\\\"\"/>",
                   Document(Element("a", {{"b", "\\\"q"}, {"c", "\\\\\\\""}}))},
        AcceptCase{"VersionIsNotChecked", "<?xml version=\"abc\"?><a/>", Document(Element("a"))},
        AcceptCase{"EmptyVersion", "<?xml version=\"\"?><a/>", Document(Element("a"))},
        AcceptCase{
            "WhitespaceWhereverAllowed",
            "<?xml \t\r\n version=\"1\"?>\r\n\t <a=\"v\" \t b=\"1\"\n\tc=\"2\" >\r\n <d/> "
            "\n<e\n/></a>",
            Document(Element("a", {{"b", "1"}, {"c", "2"}}, {Element("d"), Element("e")}, "v"))},
        AcceptCase{"NoWhitespaceAnywhere", "<?xmlversion=\"1\"?><a><b/><c></c></a>",
                   Document(Element("a", {}, {Element("b"), Element("c")}))},
        AcceptCase{"ContentAfterTheRootIsIgnored", kHeader + "<a/>plain text <<< \" </b>",
                   Document(Element("a"))},
        AcceptCase{"NamesMayStartWithDigitsOrUnderscores", kHeader + "<1_a _2=\"v\" Z9/>",
                   Document(Element("1_a", {{"_2", "v"}, {"Z9", ""}}))},
        AcceptCase{"RepeatedAttributesAreKeptInOrder", kHeader + "<a n=\"1\" n=\"2\"/>",
                   Document(Element("a", {{"n", "1"}, {"n", "2"}}))},
        AcceptCase{"ValueHoldsMarkupAndLineEnds",
                   kHeader + "<a v=\"<b>&amp;\r\nx\ry\r\r\nz\xff\"/>",
                   Document(Element("a", {{"v", "<b>&amp;\nx\ry\r\nz\xff"}}))},
        AcceptCase{"EmptyElementValue", kHeader + "<a=\"\"/>", Document(Element("a"))}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
  const char* name;
  std::string text;
  Code code;
};

void PrintTo(const RejectCase& row, std::ostream* out) {
  *out << row.name;
}

class MarkupReaderRejects : public ::testing::TestWithParam<RejectCase> {};

// ParseError gives an optional, and nullopt is unequal to each code, so a text that is wrongly
// accepted fails here too.
TEST_P(MarkupReaderRejects, WithItsCode) {
  EXPECT_EQ(ParseError(GetParam().text), GetParam().code);
}

constexpr Code kHeaderError = Code::BadHeader;
// Raised where a less-than sign has to come next and something else stands there, the end of the
// text included, as in EndOfFileBeforeEndTag.
constexpr Code kStartError = Code::NoStartElement;
constexpr Code kIdentifierError = Code::NoElementName;
constexpr Code kValueError = Code::BadElementValue;
constexpr Code kAttributeNameError = Code::BadAttributeName;
constexpr Code kAttributeValueError = Code::BadAttributeValue;
constexpr Code kEndIdentifierError = Code::NoEndName;
constexpr Code kMismatchError = Code::EndNameMismatch;
constexpr Code kEndError = Code::BadEndElement;
constexpr Code kEofOnString = Code::EndOfFileInString;
// Not only for a text that ends after a name: the rows also expect it after a bare less-than sign
// and after a complete attribute followed by a space.
constexpr Code kEofAfterIdentifier = Code::EndOfFileAfterName;

// The code depends on where the parser first gets stuck. In SpacesAroundAttributeEquals the space
// ends Name as an attribute without a value, and the equals sign then cannot start another name,
// so the name code is raised and not the value code. In FinalBackslashSwallowsTheQuote the
// backslash takes the closing quote, so the value runs on to the end of the text. EndTagIsAPrefix
// shows that end names are compared in full.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkupReaderRejects,
    ::testing::Values(
        RejectCase{"EmptyFile", "", kHeaderError}, RejectCase{"NoHeader", "<a/>", kHeaderError},
        RejectCase{"ByteOrderMark", "\xEF\xBB\xBF" + kHeader + "<a/>", kHeaderError},
        RejectCase{"BlankLineFirst", "\r\n" + kHeader + "<a/>", kHeaderError},
        RejectCase{"SpaceBeforeHeaderEnd", "<?xml version=\"1.0\" ?><a/>", kHeaderError},
        RejectCase{"EncodingInHeader", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
                   kHeaderError},
        RejectCase{"UnquotedVersion", "<?xml version=1.0?><a/>", kHeaderError},
        RejectCase{"NoVersion", "<?xml?><a/>", kHeaderError},
        RejectCase{"SpaceBeforeVersionEquals", "<?xml version =\"1\"?><a/>", kHeaderError},
        RejectCase{"UpperCaseHeader", "<?XML version=\"1\"?><a/>", kHeaderError},
        RejectCase{"CutHeader", "<?xm", kHeaderError},
        RejectCase{"NoRoot", kHeader + "\r\n  ", kStartError},
        RejectCase{"TextInsteadOfRoot", kHeader + "hello", kStartError},
        RejectCase{"TextBetweenElements", kHeader + "<ColorList><Color1/>black</ColorList>",
                   kStartError},
        RejectCase{"EndOfFileBeforeEndTag", kHeader + "<a>\r\n<b/>\r\n", kStartError},
        RejectCase{"Comment", kHeader + "<!-- note --><a/>", kIdentifierError},
        RejectCase{"SecondProcessingInstruction", kHeader + "<?xml-stylesheet?><a/>",
                   kIdentifierError},
        RejectCase{"SpaceAfterLessThan", kHeader + "< a/>", kIdentifierError},
        RejectCase{"ElementValueWithoutQuote", kHeader + "<a=x/>", kValueError},
        RejectCase{"SpaceAfterElementEquals", kHeader + "<a= \"x\"/>", kValueError},
        RejectCase{"SpacesAroundAttributeEquals", kHeader + "<Color1 Name = \"black\"/>",
                   kAttributeNameError},
        RejectCase{"SlashSpaceGreaterThan", kHeader + "<a b=\"1\" / >", kAttributeNameError},
        RejectCase{"DashInAttributeName", kHeader + "<a data-x=\"1\"/>", kAttributeNameError},
        RejectCase{"AttributeValueWithoutQuote", kHeader + "<a b=c/>", kAttributeValueError},
        RejectCase{"SpaceAfterAttributeEquals", kHeader + "<a b= \"c\"/>", kAttributeValueError},
        RejectCase{"SpaceAfterEndTagSlash", kHeader + "<a></ a>", kEndIdentifierError},
        RejectCase{"EmptyEndTag", kHeader + "<a></>", kEndIdentifierError},
        RejectCase{"OtherEndTagName", kHeader + "<ColorList><Color1></Color2></ColorList>",
                   kMismatchError},
        RejectCase{"EndTagInOtherCase", kHeader + "<a></A>", kMismatchError},
        RejectCase{"EndTagIsAPrefix", kHeader + "<ab></a>", kMismatchError},
        RejectCase{"SpaceBeforeEndTagClose", kHeader + "<ColorList></ColorList >", kEndError},
        RejectCase{"SlashInEndTag", kHeader + "<a></a/>", kEndError},
        RejectCase{"EndOfFileInAttributeValue", kHeader + "<a b=\"x", kEofOnString},
        RejectCase{"EndOfFileInElementValue", kHeader + "<a=\"x", kEofOnString},
        RejectCase{"EndOfFileInVersion", "<?xml version=\"1.0", kEofOnString},
        RejectCase{"FinalBackslashSwallowsTheQuote", kHeader + "<a b=\"x\\\"/>", kEofOnString},
        RejectCase{"EndOfFileInEndTagName", kHeader + "<ColorList></ColorList",
                   kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterLessThan", kHeader + "<", kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterChildLessThan", kHeader + "<a> <", kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterElementName", kHeader + "<a", kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterAttributeName", kHeader + "<a b", kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterAttribute", kHeader + "<a b=\"1\" ", kEofAfterIdentifier},
        RejectCase{"EndOfFileAfterEndTagSlash", kHeader + "<a></", kEofAfterIdentifier}),
    [](const auto& info) { return std::string(info.param.name); });

// Nested(2) gives the header, two start tags and two end tags, so depth counts the root as level
// one.
std::string Nested(int depth) {
  std::string text = kHeader;
  for (int i = 0; i < depth; ++i)
    text += "<e>";
  for (int i = 0; i < depth; ++i)
    text += "</e>";
  return text;
}

TEST(MarkupReaderLimits, ReadsNestingUpToTheLimit) {
  const MarkupDocument document = Parse(Nested(kMaxMarkupDepth));
  int depth = 1;
  // The pointer walks inside document, which outlives the loop, and the emptiness check comes
  // before children[0] is touched.
  for (const MarkupElement* e = &document.root; !e->children.empty(); e = &e->children[0])
    ++depth;
  EXPECT_EQ(depth, kMaxMarkupDepth);
}

TEST(MarkupReaderLimits, RefusesDeeperNestingWithoutExhaustingTheStack) {
  EXPECT_EQ(ParseError(Nested(kMaxMarkupDepth + 1)), Code::NestingTooDeep);
  // Two million start tags without an end tag, about 6 MB of text. The depth code has to come
  // before any end-of-text code, which shows that parsing stops at the limit instead of descending
  // through the whole input.
  std::string millions = kHeader;
  for (int i = 0; i < 2'000'000; ++i)
    millions += "<e>";
  EXPECT_EQ(ParseError(millions), Code::NestingTooDeep);
}

TEST(MarkupReaderLimits, ReadsManySiblings) {
  constexpr int kCount = 100'000;
  std::string text = kHeader + "<list>";
  for (int i = 0; i < kCount; ++i)
    text += "<c n=\"v\"/>\r\n";
  text += "</list>";
  const MarkupDocument document = Parse(text);
  // ASSERT, because ChildAt below needs index 99,999 to exist.
  ASSERT_EQ(document.root.ChildCount(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(document.root.ChildAt(kCount - 1), Element("c", {{"n", "v"}}));
}

// Damaged copies of a valid file either read or fail with one of the parser's own codes.
TEST(MarkupReaderLimits, DamagedFilesFailCleanly) {
  // Holds nullopt because some edits leave a text that still reads. The file access codes are not
  // listed: the text is parsed from memory, so one of them would be a failure.
  const std::array<std::optional<Code>, 13> known = {
      kHeaderError,        kStartError,          kIdentifierError,    kValueError,
      kAttributeNameError, kAttributeValueError, kEndIdentifierError, kMismatchError,
      kEndError,           kEofOnString,         kEofAfterIdentifier, Code::NestingTooDeep,
      std::nullopt};
  // Four levels deep, with an element value, an empty attribute, a backslash before a quote, short
  // tags and tags with children, so that edits can reach different branches of the parser.
  const std::string base = FormatMarkupDocument(
      Document(Element("Root", {{"Version", "1.0"}},
                       {Element("List", {},
                                {Element("C1", {{"Name", "a\\\"b"}, {"Color", "ff"}}, {}, "v"),
                                 Element("C2", {{"Name", ""}}, {Element("Deep")})})})));
  // Mostly characters with a meaning in the format, so an edit tends to change the structure and
  // not just a letter.
  const std::string alphabet = "<>/=\"\\ \r\n?!xa_0";
  // The fixed seed gives the same texts on each run, so a failure can be repeated. Adding or
  // moving a call to random() changes all texts after it.
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text = base;
    const int edits = 1 + static_cast<int>(random() % 4);
    // An earlier cut may have emptied the text, and the modulo by its size below would then divide
    // by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        case 2:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        // Cuts off everything from that position on, like a half-written file; position 0 leaves
        // nothing and ends the edits.
        default:
          text.resize(at);
          break;
      }
    }
    const std::optional<Code> error = ParseError(text);
    // ASSERT stops at the first bad round and shows its text, instead of reporting thousands of
    // rounds.
    ASSERT_NE(std::find(known.begin(), known.end(), error), known.end())
        << ::testing::PrintToString(error) << " for: " << text;
  }
}

class MarkupRoundTrip : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(MarkupRoundTrip, WriterOutputReadsBackEqual) {
  EXPECT_EQ(Parse(FormatMarkupDocument(GetParam().document)), GetParam().document);
}

// Chain(3) gives n3 holding n2 holding n1. Names differ by level, so a lost or swapped level makes
// the trees unequal. A depth below 1 still gives one element.
MarkupElement Chain(int depth) {
  MarkupElement element("n" + std::to_string(depth));
  if (depth > 1)
    element.AppendChild(Chain(depth - 1));
  return element;
}

// LineEndsInValues survives because the two sides undo each other: the writer turns 2 CR LF 3 into
// 2 CR CR LF 3, and the reader folds only the last pair, which restores the CR. Quotes in these
// values carry their backslashes, since the tree stores them that way. DeepestNesting sits exactly
// on the depth limit.
INSTANTIATE_TEST_SUITE_P(
    Documents, MarkupRoundTrip,
    ::testing::Values(
        AcceptCase{"ColorTable", "", OneColorDocument()},
        AcceptCase{"LineEndsInValues", "",
                   Document(Element("a", {{"b", "1\n2\r\n3\r4\r"}, {"c", "\n"}}, {}, "\r\n"))},
        AcceptCase{"QuotesAfterBackslashes", "",
                   Document(Element("a", {{"b", "\\\"x\\\""}, {"c", "\\\\\""}}, {}, "\\\"y"))},
        AcceptCase{"MarkupCharactersAndBytesAboveAscii", "",
                   Document(Element("a", {{"b", "<c d=\\\"e\\\"/> & ' \xe9\xff"}}))},
        AcceptCase{"EmptyValuesAndRepeatedNames", "",
                   Document(Element("a", {{"b", ""}, {"b", "x"}},
                                    {Element("a"), Element("a", {}, {Element("a")})}))},
        AcceptCase{"DeepestNesting", "", Document(Chain(kMaxMarkupDepth))}),
    [](const auto& info) { return std::string(info.param.name); });

std::optional<Code> ReadError(const std::string& path) {
  MarkupDocument document;
  try {
    ReadMarkupDocument(path, document);
  } catch (const MarkupError& error) {
    return error.code;
  }
  return std::nullopt;
}

TEST(ReadMarkupDocument, ReadsAFileWrittenWithCrLf) {
  TempFolder folder;
  WriteBytes(folder / "t.xml", ReadFixture("factory_color.xml"));
  MarkupDocument document;
  ReadMarkupDocument(folder / "t.xml", document);
  const MarkupElement* list = FindChild(document.root, "ColorList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ChildCount(), 149u);
  EXPECT_EQ(list->ChildAt(148), Element("Color149", {{"Name", "azure"}, {"Color", "fffff0"}}));
  // Writing the tree again must give the fixture byte for byte, so the fixture has to keep its CR
  // LF line ends.
  EXPECT_EQ(FormatMarkupDocument(document), ReadFixture("factory_color.xml"));
}

TEST(ReadMarkupDocument, AMissingFileIsNotFoundAndAFolderFailsToOpen) {
  TempFolder folder;
  // A folder with a file's name does exist, which is what separates the open error from the
  // not-found error.
  std::filesystem::create_directory(folder / "dir.xml");
  EXPECT_EQ(ReadError(folder / "missing.xml"), Code::FileNotFound);
  EXPECT_EQ(ReadError(folder / "dir.xml"), Code::OpenForReadingFailed);
}

TEST(ReadMarkupDocument, ReadErrorAfterOpeningIsNotAnOpenError) {
  TempFolder folder;
  WriteBytes(folder / "t.xml", FormatMarkupDocument(OneColorDocument()));
  // Installed after the file is written, so the setup runs without the fault. Declared after the
  // folder, it is also removed before the folder is.
  ScopedFaultHook hook(FailStep(lumen::FileStep::Read));
  EXPECT_EQ(ReadError(folder / "t.xml"), Code::ReadFailed);
}

}  // namespace
}  // namespace velmora
