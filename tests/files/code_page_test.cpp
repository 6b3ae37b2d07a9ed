// Texts between UTF-8 and the ANSI code page on Windows, as colour names travel between palette
// files and color.xml.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/wide_text.h"

namespace lumen {
namespace {

TEST(CodePage, TakesWhatItHoldsAndRefusesWhatItCannot) {
  if (GetACP() != 1252)
    GTEST_SKIP() << "the cases are written for code page 1252, the system has " << GetACP();
  EXPECT_EQ(CodePageFromUtf8("Gr\xC3\xBCn"), std::optional<std::string>("Gr\xFCn"));
  EXPECT_EQ(Utf8FromCodePage("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(CodePageFromUtf8("\xE2\x82\xAC"), std::optional<std::string>("\x80"));
  EXPECT_EQ(CodePageFromUtf8(""), std::optional<std::string>(""));
  // Not in the code page, and no look-alike either ("Ā" has none that best fit may give).
  EXPECT_EQ(CodePageFromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), std::nullopt);
  EXPECT_EQ(CodePageFromUtf8("\xC4\x80"), std::nullopt);
}

}  // namespace
}  // namespace lumen
