// Where the copy menu opens, what it offers, and what a paste of the clipboard's text gives: the
// colour, and the status the window shows.
#include "editor/color_clipboard.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "support/named_rows.h"

namespace velmora {
namespace {

// One clipboard text and what pasting it gives. Colours hold red in the lowest byte, so #ff8000 is
// 0x0080FF. An empty `color` means that the paste yields no colour, and the status then says why.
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

// Exactly as long as a quoted text may be before it is cut: 26 letters and 6 digits.
const std::string kThirtyTwo = "abcdefghijklmnopqrstuvwxyz012345";
// "é" is two bytes and one character.
const std::string kAccented = "\xc3\xa9";

// A colour that loses something on the way still pastes, and the status names each loss in
// brackets. Text that is no colour is trimmed first, then control characters become spaces. That
// is why "red\nblue\x7f" is quoted with a blank at its end: the last byte is not white space, so
// trimming leaves it, and it turns into a space afterwards.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, PasteText,
    ::testing::Values(
        PasteCase{"Colour", "#ff8000", 0x0080FF, "Pasted #ff8000"},
        PasteCase{"ColourWithWhiteSpaceAndSemicolon", "\n  RGB(255 128 0);\t", 0x0080FF,
                  "Pasted #ff8000"},
        PasteCase{"TranslucentColour", "#ff800080", 0x0080FF, "Pasted #ff8000 (alpha ignored)"},
        PasteCase{"OpaqueAlpha", "rgba(255, 128, 0, 100%)", 0x0080FF, "Pasted #ff8000"},
        PasteCase{"Oklch", "oklch(62.8% 0.2577 29.23)", 0x0000FF, "Pasted #ff0000"},
        PasteCase{"MappedIntoSrgb", "color(display-p3 1 0 0)", 0x0C0BFF,
                  "Pasted #ff0b0c (mapped into sRGB)"},
        PasteCase{"MappedAndTranslucent", "color(display-p3 1 0 0 / 50%)", 0x0C0BFF,
                  "Pasted #ff0b0c (mapped into sRGB, alpha ignored)"},
        PasteCase{"Transparent", " transparent;", std::nullopt,
                  "transparent has no color of its own."},
        PasteCase{"CurrentColor", "currentColor", std::nullopt,
                  "currentcolor has no color of its own."},
        PasteCase{"SystemColour", "canvas", std::nullopt,
                  "Canvas is a system color, which has no fixed value."},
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
                    // 33 characters in 66 bytes, one character over the limit.
                    std::string text;
                    for (int i = 0; i < 33; ++i)
                      text += kAccented;
                    return text;
                  }(),
                  std::nullopt,
                  [] {
                    // The quote keeps 32 characters, which are 64 bytes. A limit counted in bytes
                    // would stop after 16 of them.
                    std::string text = "Not a color: \"";
                    for (int i = 0; i < 32; ++i)
                      text += kAccented;
                    return text + "...\"";
                  }()},
        PasteCase{"ControlCharactersBecomeSpaces", "red\nblue\x7f", std::nullopt,
                  "Not a color: \"red blue \""}),
    lumen_test::RowName);

// The array is compared as a whole because its order is the order of the menu. Each caption is
// "Copy " before the text that is copied, and the status puts "Copied " before that same text.
TEST(CopyText, MenuOffersHexRgbHslAndOklchInThatOrder) {
  EXPECT_EQ(kCopyFormats, (std::array<CopyFormat, 4>{CopyFormat::Hex, CopyFormat::Rgb,
                                                     CopyFormat::Hsl, CopyFormat::Oklch}));
  constexpr ColorValue kRed = 0x0000FF;
  EXPECT_EQ(CopyMenuCaption(CopyFormat::Hex, kRed), "Copy #ff0000");
  EXPECT_EQ(CopyMenuCaption(CopyFormat::Rgb, kRed), "Copy rgb(255, 0, 0)");
  EXPECT_EQ(CopyMenuCaption(CopyFormat::Hsl, kRed), "Copy hsl(0, 100%, 50%)");
  EXPECT_EQ(CopyMenuCaption(CopyFormat::Oklch, kRed), "Copy oklch(62.8% 0.2577 29.23)");
  EXPECT_EQ(CopyStatusText(CopyText(CopyFormat::Oklch, kRed)), "Copied oklch(62.8% 0.2577 29.23)");
}

// Three entries; the current-colour box lies at (272,184)-(342,254).
const ColorTable kThreeEntries{{"a", 0x010101}, {"b", 0x020202}, {"c", 0x030303}};
// Differs from the three table colours, so a result tells whether a row or the box was hit.
constexpr ColorValue kNewColor = 0x0080FF;

// A point in the window, the list's scroll position and the colour the menu opens for; an empty
// `color` means that no menu opens.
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

// Rows are 25 pixels high, counted from y = 60. The point y = 134 lies 74 below that, and 74 / 25
// gives row 2, the third entry. With scroll position 2, y = 70 is in the top row and also reaches
// the third entry. At y = 140 the row would be 3, behind the last entry. The edge y = 60 itself
// does not count. The box takes in its left and top edges but not x = 342, so (341,253) is its
// last pixel.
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
