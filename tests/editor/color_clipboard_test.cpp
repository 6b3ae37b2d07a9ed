// Where the copy menu opens, and what a paste of the clipboard's text gives: the colour, and the
// status the window shows.
#include "editor/color_clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/named_rows.h"

namespace velmora {
namespace {

struct PasteCase {
  const char* name;
  std::string clipboard;
  std::optional<ColorValue> color;
  std::string status;
};

using lumen_test::PrintTo;

class PasteText : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteText, GivesTheColourAndTheStatus) {
  const PasteResult result = PasteColorText(GetParam().clipboard);
  EXPECT_EQ(result.color, GetParam().color);
  EXPECT_EQ(result.status, GetParam().status);
}

const std::string kThirtyTwo = "abcdefghijklmnopqrstuvwxyz012345";
// "é" is two bytes and one character.
const std::string kAccented = "\xc3\xa9";

INSTANTIATE_TEST_SUITE_P(
    Clipboards, PasteText,
    ::testing::Values(
        PasteCase{"Colour", "#ff8000", 0x0080FF, "Pasted #ff8000"},
        PasteCase{"ColourWithWhiteSpaceAndSemicolon", "\n  RGB(255 128 0);\t", 0x0080FF,
                  "Pasted #ff8000"},
        PasteCase{"TranslucentColour", "#ff800080", 0x0080FF, "Pasted #ff8000 (alpha ignored)"},
        PasteCase{"OpaqueAlpha", "rgba(255, 128, 0, 100%)", 0x0080FF, "Pasted #ff8000"},
        PasteCase{"Empty", "", std::nullopt, "The clipboard holds no text."},
        PasteCase{"WhiteSpaceOnly", " \r\n\t", std::nullopt, "The clipboard holds no text."},
        PasteCase{"NotAColourIsQuotedTrimmed", "  hello world \n", std::nullopt,
                  "Not a color: \"hello world\""},
        PasteCase{"ThirtyTwoCharactersStayWhole", kThirtyTwo, std::nullopt,
                  "Not a color: \"" + kThirtyTwo + "\""},
        PasteCase{"LongerTextIsCut", kThirtyTwo + "6789", std::nullopt,
                  "Not a color: \"" + kThirtyTwo + "...\""},
        PasteCase{"CutCountsCharactersNotBytes",
                  [] {
                    std::string text;
                    for (int i = 0; i < 33; ++i)
                      text += kAccented;
                    return text;
                  }(),
                  std::nullopt,
                  [] {
                    std::string text = "Not a color: \"";
                    for (int i = 0; i < 32; ++i)
                      text += kAccented;
                    return text + "...\"";
                  }()},
        PasteCase{"ControlCharactersBecomeSpaces", "red\nblue\x7f", std::nullopt,
                  "Not a color: \"red blue \""}),
    lumen_test::RowName);

// Three entries; the current-colour box lies at (272,184)-(342,254).
const ColorTable kThreeEntries{{"a", 0x010101}, {"b", 0x020202}, {"c", 0x030303}};
constexpr ColorValue kNewColor = 0x0080FF;

struct MenuCase {
  const char* name;
  PixelPoint at;
  int scrollPosition;
  std::optional<ColorValue> color;
};

class ContextMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenu, OpensForTheColourUnderThePoint) {
  EXPECT_EQ(ContextMenuColor(GetParam().at, GetParam().scrollPosition, kThreeEntries, kNewColor),
            GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ContextMenu,
    ::testing::Values(MenuCase{"FirstRow", {100, 61}, 0, 0x010101},
                      MenuCase{"ThirdRow", {100, 60 + 2 * 25 + 24}, 0, 0x030303},
                      MenuCase{"RowFollowsTheScrollPosition", {100, 70}, 2, 0x030303},
                      MenuCase{"BelowTheLastEntry", {100, 60 + 3 * 25 + 5}, 0, std::nullopt},
                      MenuCase{"FirstRowsTopEdge", {100, 60}, 0, std::nullopt},
                      MenuCase{"ListHeader", {100, 45}, 0, std::nullopt},
                      MenuCase{"RightOfTheList", {213, 70}, 0, std::nullopt},
                      MenuCase{"CurrentColourBox", {272, 184}, 0, kNewColor},
                      MenuCase{"CurrentColourBoxsLastPixel", {341, 253}, 0, kNewColor},
                      MenuCase{"BesideTheCurrentColourBox", {342, 200}, 0, std::nullopt},
                      MenuCase{"RelatedColourBox", {380, 200}, 0, std::nullopt}),
    lumen_test::RowName);

}  // namespace
}  // namespace velmora
