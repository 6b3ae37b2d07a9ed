/*
 * Checks the markup writer in two steps: the exact bytes that FormatMarkupDocument makes of a
 * tree, and what WriteMarkupDocument leaves on disk. The file tests share one pattern: put an old
 * file or folder in place, write, then compare the error code, the old or new bytes and the list
 * of names in the folder. That list reveals temporary files left behind. Trees that the format
 * cannot hold must be refused by both functions with the same code.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
using lumen_test::ReadBytes;
using lumen_test::ScopedFaultHook;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using namespace std::string_literals;

struct WriterCase {
  const char* name;
  MarkupDocument document;
  std::string bytes;
};

void PrintTo(const WriterCase& row, std::ostream* out) {
  *out << row.name;
}

class MarkupWriterOutput : public ::testing::TestWithParam<WriterCase> {};

TEST_P(MarkupWriterOutput, IsByteExact) {
  EXPECT_EQ(FormatMarkupDocument(GetParam().document), GetParam().bytes);
}

// Unlike the header in the reader tests, this one includes the CR LF, as the writer ends the
// header line with it.
const std::string kHeader = "<?xml version=\"1.0\"?>\r\n";

// Each LF gains a CR, even when one already stands before it: 1 LF 2 CR LF 3 CR 4 is written as 1
// CR LF 2 CR CR LF 3 CR 4. The doubled CR is needed, because the reader folds one CR LF pair back
// to LF and so gets the original. Nothing is escaped, so a quote inside a value must already have
// its backslash in the tree.
INSTANTIATE_TEST_SUITE_P(
    Documents, MarkupWriterOutput,
    ::testing::Values(
        WriterCase{"ColorTableExample", OneColorDocument(),
                   kHeader + "<PlumvantorColorListXML Version=\"1.0\">\r\n"
                             "<ColorList>\r\n"
                             "<Color1 Name=\"black\" Color=\"000000\"/>\r\n"
                             "</ColorList>\r\n"
                             "</PlumvantorColorListXML>\r\n"},
        WriterCase{"ElementValueFollowsTheNameDirectly",
                   Document(Element("Color1", {{"Name", "black"}, {"Color", "000000"}}, {}, "x")),
                   kHeader + "<Color1=\"x\" Name=\"black\" Color=\"000000\"/>\r\n"},
        WriterCase{"EmptyValueWritesNothingEmptyAttributeWritesQuotes",
                   Document(Element("a", {{"b", ""}, {"c", ""}})),
                   kHeader + "<a b=\"\" c=\"\"/>\r\n"},
        WriterCase{"ElementWithoutChildrenUsesTheShortForm", Document(Element("Root")),
                   kHeader + "<Root/>\r\n"},
        WriterCase{"EmptyColorList",
                   Document(Element("PlumvantorColorListXML", {{"Version", "1.0"}},
                                    {Element("ColorList")})),
                   kHeader + "<PlumvantorColorListXML Version=\"1.0\">\r\n"
                             "<ColorList/>\r\n"
                             "</PlumvantorColorListXML>\r\n"},
        WriterCase{"NestedElementsOneTagPerLine",
                   Document(Element("A", {},
                                    {Element("B", {}, {Element("C"), Element("D")}),
                                     Element("E", {{"k", "v"}})})),
                   kHeader + "<A>\r\n<B>\r\n<C/>\r\n<D/>\r\n</B>\r\n<E k=\"v\"/>\r\n</A>\r\n"},
        WriterCase{"NoEscapingOfAnyCharacter",
                   Document(Element("a", {{"n", "<&> \\\"q\\\" 'x' = />"}}, {}, "v&<> \\x")),
                   kHeader + "<a=\"v&<> \\x\" n=\"<&> \\\"q\\\" 'x' = />\"/>\r\n"},
        WriterCase{"LineFeedInsideATextIsWrittenAsCrLf",
                   Document(Element("a", {{"b", "1\n2\r\n3\r4"}})),
                   kHeader + "<a b=\"1\r\n2\r\r\n3\r4\"/>\r\n"},
        WriterCase{"BytesAboveAsciiUnchanged", Document(Element("a", {{"b", "\xe9\x81\x93\xff"}})),
                   kHeader + "<a b=\"\xe9\x81\x93\xff\"/>\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteMarkupDocument, WritesTheFormattedBytesReplacingAnOldFile) {
  TempFolder folder;
  // Far longer than the new content, so overwriting without shortening the file would leave a tail
  // of old bytes.
  WriteBytes(folder / "t.xml", std::string(5000, 'o'));
  WriteMarkupDocument(folder / "t.xml", OneColorDocument());
  EXPECT_EQ(ReadBytes(folder / "t.xml"), FormatMarkupDocument(OneColorDocument()));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.xml"});
}

using Code = MarkupErrorCode;

std::optional<Code> WriteError(const std::string& path,
                               const MarkupDocument& document = OneColorDocument()) {
  try {
    WriteMarkupDocument(path, document);
  } catch (const MarkupError& error) {
    return error.code;
  }
  return std::nullopt;
}

struct RefuseCase {
  const char* name;
  MarkupDocument document;
};

void PrintTo(const RefuseCase& row, std::ostream* out) {
  *out << row.name;
}

class MarkupWriterRefuses : public ::testing::TestWithParam<RefuseCase> {};

// A tree that would not read back equal is not written: the old file stays.
TEST_P(MarkupWriterRefuses, TextsTheFormatCannotHold) {
  // Stays nullopt if formatting does not throw, and the comparison below then fails.
  std::optional<Code> formatError;
  try {
    FormatMarkupDocument(GetParam().document);
  } catch (const MarkupError& error) {
    formatError = error.code;
  }
  EXPECT_EQ(formatError, Code::UnwritableText);
  TempFolder folder;
  WriteBytes(folder / "t.xml", "old");
  EXPECT_EQ(WriteError(folder / "t.xml", GetParam().document), Code::UnwritableText);
  EXPECT_EQ(ReadBytes(folder / "t.xml"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.xml"});
}

// The s suffix keeps zero bytes in the string, where a plain literal would end at the first one.
// The blank in the ZeroByteInAValue text separates the zero from the digits; without it the
// compiler would read one octal escape. FinalBackslash is refused because the backslash would take
// the closing quote when read back. DeepInTheTree puts the bad name on the third level, so
// checking the root alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Documents, MarkupWriterRefuses,
    ::testing::Values(
        RefuseCase{"EmptyElementName", Document(Element(""))},
        RefuseCase{"SpaceInAnElementName", Document(Element("a b"))},
        RefuseCase{"NonAsciiElementName", Document(Element("caf\xc3\xa9"))},
        RefuseCase{"EmptyAttributeName", Document(Element("a", {{"", "1"}}))},
        RefuseCase{"DashInAnAttributeName", Document(Element("a", {{"data-x", "1"}}))},
        RefuseCase{"ZeroByteInAName", Document(Element("a\0"s))},
        RefuseCase{"BareQuoteInAnAttributeValue", Document(Element("a", {{"b", "say \"hi\""}}))},
        RefuseCase{"BareQuoteInAnElementValue", Document(Element("a", {}, {}, "\""))},
        RefuseCase{"FinalBackslash", Document(Element("a", {{"b", "x\\"}}))},
        RefuseCase{"ZeroByteInAValue", Document(Element("a", {{"b", "12\0 34"s}}))},
        RefuseCase{"ZeroByteAfterABackslash", Document(Element("a", {{"b", "a\\\0b"s}}))},
        RefuseCase{
            "DeepInTheTree",
            Document(Element("a", {}, {Element("b"), Element("c", {}, {Element("d\0"s)})}))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteMarkupDocument, UncreatableFileIsAnOpenErrorAndCreatesNothing) {
  TempFolder folder;
  // A folder occupies the target name, so the second write below fails although its parent exists,
  // while the first fails for want of a parent folder.
  std::filesystem::create_directory(folder / "color.xml");
  EXPECT_EQ(WriteError(folder / "missing/color.xml"), Code::OpenForWritingFailed);
  EXPECT_EQ(WriteError(folder / "color.xml"), Code::OpenForWritingFailed);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
  EXPECT_TRUE(std::filesystem::is_empty(folder / "color.xml"));
}

TEST(WriteMarkupDocument, FailureAfterOpeningIsAWriteErrorAndKeepsTheOldFile) {
  TempFolder folder;
  WriteBytes(folder / "color.xml", "old");
  // These steps come after the file was created, so they share WriteFailed. The old content must
  // survive each of them, even the final rename.
  for (const lumen::FileStep step : {lumen::FileStep::Write, lumen::FileStep::Sync,
                                     lumen::FileStep::Close, lumen::FileStep::Rename}) {
    // Lives for one round of the loop, so each step is tested with its own fault alone.
    ScopedFaultHook hook(FailStep(step));
    EXPECT_EQ(WriteError(folder / "color.xml"), Code::WriteFailed);
    EXPECT_EQ(ReadBytes(folder / "color.xml"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
  }
  // The steps in the loop count as write errors, but a failing creation counts as an open error.
  ScopedFaultHook hook(FailStep(lumen::FileStep::Create));
  EXPECT_EQ(WriteError(folder / "color.xml"), Code::OpenForWritingFailed);
  EXPECT_EQ(ReadBytes(folder / "color.xml"), "old");
}

}  // namespace
}  // namespace velmora
