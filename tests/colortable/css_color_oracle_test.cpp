// The reader of CSS colours against an independent implementation: colorjs.io, by the editors of
// the CSS Color specifications, run once by Node.js on all the texts (css_color_oracle.cjs). Both
// read a table of syntaxes and a few thousand generated colours of the spaces beyond sRGB, inside
// and outside its gamut, and must give the same 8-bit colour after gamut mapping. A channel may
// differ by one step: the two compute in a different order, and a value within rounding error of
// a half rounds up in one and down in the other. tools/install-deps installs Node.js and the
// pinned package; without them the test is skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colortable/css_color.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

// Where CMake found node, and the folder whose node_modules holds colorjs.io.
const std::string kNode = LUMEN_NODE;
const std::string kModules = LUMEN_TEST_NPM_MODULES;
const std::string kOracleScript = LUMEN_CSS_COLOR_ORACLE;

const char* const kSyntaxes[] = {
    "lab(50% 40 59.5)",
    "lab(50 40% -30%)",
    "LAB(29.2345% 39.3825 20.0664)",
    "lab(100% 0 0)",
    "lab(0% 0 0)",
    "lch(52.2345% 72.2 56.2)",
    "lch(50% 30 1rad)",
    "lch(50% 30 0.25turn)",
    "lch(50% 30 100grad)",
    "lch(50% 30 90deg)",
    "lch(50% 100% 30)",
    "lch(50% 40 none)",
    "oklab(50% 0.1 -0.1)",
    "oklab(0.5 25% -25%)",
    "oklab(40% 100% -100%)",
    "oklch(62.8% 0.2577 29.23)",
    "oklch(0.7 0.4 150)",
    "oklch(50% 150% 30)",
    "oklch(100% 0.4 30)",
    "oklch(0% 0.4 30)",
    "oklch(60% 0.1 -30)",
    "oklch(60% 0.1 390)",
    "oklch(70% 0.15 200 / 50%)",
    "color(display-p3 1 0 0)",
    "color(display-p3 100% 50% 0%)",
    "color(display-p3 0.2 0.8 0.4 / 0.3)",
    "color(srgb 0.5 0.5 0.5)",
    "color(srgb 1.2 -0.1 0.5)",
    "color(srgb-linear 0.5 none 0.2)",
    "color(a98-rgb 1 0 0)",
    "color(prophoto-rgb 0.5 0.4 0.3)",
    "color(prophoto-rgb 0.01 0.02 0.03)",
    "color(rec2020 0.5 0.3 0.2)",
    "color(rec2020 1 1 1)",
    "color(xyz 0.2 0.3 0.4)",
    "color(xyz-d50 0.2 0.3 0.4)",
    "color(xyz-d65 0.9505 1 1.089)",
    "hwb(30 20% 10%)",
    "hwb(30 20 10)",
    "hwb(none 60% 60%)",
    "hwb(200 0% 0% / 0.5)",
    "hwb(1.5rad 10% 30%)",
    "rgb(255 128 0)",
    "rgba(10, 20, 30, 0.5)",
    "hsl(210deg 40% 60%)",
    "hsla(30, 100%, 50%, 0.5)",
    "#123",
    "#abcdef80",
    "rebeccapurple",
};

// A fixed sequence of numbers in [0, 1), the same on every run and machine.
class Sequence {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  // A number from `low` to `high` written with four decimals.
  std::string Between(double low, double high) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", low + (high - low) * Next());
    return text;
  }

 private:
  std::uint64_t state_ = 2024;
};

// Colours of the spaces beyond sRGB, about half of them outside its gamut.
std::vector<std::string> GeneratedTexts() {
  Sequence random;
  std::vector<std::string> texts;
  const auto add = [&](int count, auto make) {
    for (int i = 0; i < count; ++i)
      texts.push_back(make());
  };
  add(400, [&] {
    return "lab(" + random.Between(0, 100) + "% " + random.Between(-160, 160) + " " +
           random.Between(-160, 160) + ")";
  });
  add(400, [&] {
    return "lch(" + random.Between(0, 100) + "% " + random.Between(0, 230) + " " +
           random.Between(0, 360) + ")";
  });
  add(400, [&] {
    return "oklab(" + random.Between(0, 1) + " " + random.Between(-0.5, 0.5) + " " +
           random.Between(-0.5, 0.5) + ")";
  });
  add(400, [&] {
    return "oklch(" + random.Between(0, 1) + " " + random.Between(0, 0.5) + " " +
           random.Between(0, 360) + ")";
  });
  for (const char* space : {"display-p3", "rec2020", "a98-rgb", "prophoto-rgb", "srgb-linear"}) {
    add(150, [&] {
      return std::string("color(") + space + " " + random.Between(-0.1, 1.1) + " " +
             random.Between(-0.1, 1.1) + " " + random.Between(-0.1, 1.1) + ")";
    });
  }
  for (const char* space : {"xyz", "xyz-d50"}) {
    add(100, [&] {
      return std::string("color(") + space + " " + random.Between(0, 1) + " " +
             random.Between(0, 1) + " " + random.Between(0, 1) + ")";
    });
  }
  add(200, [&] {
    return "hwb(" + random.Between(0, 360) + " " + random.Between(0, 70) + "% " +
           random.Between(0, 70) + "%)";
  });
  return texts;
}

std::string HexDigits(ColorValue color) {
  return FormatCssHex(color).substr(1);
}

int Channel(const std::string& digits, std::size_t i) {
  return std::stoi(digits.substr(2 * i, 2), nullptr, 16);
}

TEST(CssColorOracle, ReadsColoursAsColorjsDoes) {
  if (kNode.empty() || !std::filesystem::exists(kNode))
    GTEST_SKIP() << "Node.js was not found when the build was configured; tools/install-deps "
                    "installs it";
  if (!std::filesystem::exists(kModules + "/node_modules/colorjs.io/package.json"))
    GTEST_SKIP() << "colorjs.io is not installed in " << kModules
                 << "; tools/install-deps installs it";

  std::vector<std::string> texts(std::begin(kSyntaxes), std::end(kSyntaxes));
  for (std::string& text : GeneratedTexts())
    texts.push_back(std::move(text));

  const lumen_test::TempFolder folder;
  {
    std::ofstream input(folder / "texts");
    for (const std::string& text : texts)
      input << text << '\n';
  }
  const std::string command = "\"" + kNode + "\" \"" + kOracleScript + "\" \"" + kModules +
                              "\" < \"" + (folder / "texts") + "\" > \"" + (folder / "colours") +
                              "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream output(folder / "colours");
  std::vector<std::string> theirs;
  for (std::string line; std::getline(output, line);)
    theirs.push_back(line);
  ASSERT_EQ(theirs.size(), texts.size());

  int failures = 0;
  for (std::size_t i = 0; i < texts.size() && failures < 10; ++i) {
    const std::optional<CssColor> ours = ParseCssColor(texts[i]);
    const std::string ourDigits = ours ? HexDigits(ours->color) : "none";
    bool same = ourDigits == theirs[i];
    if (!same && ours && theirs[i] != "none") {
      same = true;
      for (std::size_t c = 0; c < 3; ++c)
        same = same && std::abs(Channel(ourDigits, c) - Channel(theirs[i], c)) <= 1;
    }
    if (!same) {
      ADD_FAILURE() << texts[i] << " reads as " << ourDigits << ", colorjs.io gives " << theirs[i];
      ++failures;
    }
  }
}

}  // namespace
}  // namespace velmora
