/*
 * Checks the table that BuildFactoryTable produces, as a whole and at sampled positions. Factory
 * builds a fresh table for each parameterized row, so the rows share no state, and the entry found
 * is compared with a literal one. The remaining tests look at the raw kFactoryColors records and
 * at a build into a table that already holds an entry.
 */
#include "colortable/factory_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace velmora {
namespace {

ColorTable Factory() {
  ColorTable table;
  BuildFactoryTable(table);
  return table;
}

struct FactoryRow {
  const char* name;
  int position;  // from 1
  // Colours keep red in the low byte: tan's 0x8cb4d2 is red d2, green b4 and blue 8c.
  ColorEntry entry;
};

void PrintTo(const FactoryRow& row, std::ostream* out) {
  *out << row.name;
}

class FactoryTableRow : public ::testing::TestWithParam<FactoryRow> {};

TEST_P(FactoryTableRow, HoldsTheEntry) {
  const ColorTable table = Factory();
  // A table of another size ends the test before the index below; position 149 becomes index 148,
  // the last entry.
  ASSERT_EQ(table.size(), 149u);
  EXPECT_EQ(table[GetParam().position - 1], GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FactoryTableRow,
    ::testing::Values(FactoryRow{"First", 1, {"black", 0x000000}},
                      FactoryRow{"Red", 32, {"red", 0x0000ff}},
                      FactoryRow{"ShortName", 61, {"tan", 0x8cb4d2}},
                      FactoryRow{"LongestName", 71, {"yellow(light-goldenrod)", 0xd2fafa}},
                      FactoryRow{"Blue", 105, {"blue", 0xff0000}},
                      FactoryRow{"FirstDeepSky", 106, {"blue(deep-sky)", 0xcd3e00}},
                      FactoryRow{"SecondDeepSky", 110, {"blue(deep-sky)", 0xffbf00}},
                      FactoryRow{"Fuchsia", 126, {"fuchsia", 0xff00ff}},
                      FactoryRow{"MagentaSameColour", 127, {"magenta", 0xff00ff}},
                      FactoryRow{"Aqua", 141, {"aqua", 0xffff00}},
                      FactoryRow{"CyanSameColour", 142, {"cyan", 0xffff00}},
                      FactoryRow{"Last", 149, {"azure", 0xfffff0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactoryTable, RecordsAreZeroTerminatedColoursWithClearHighBits) {
  for (const FactoryColor& record : kFactoryColors) {
    // sizeof gives the size of the whole name array, so a length below it leaves room for the
    // closing zero.
    EXPECT_LT(std::strlen(record.name), sizeof record.name);
    EXPECT_GT(std::strlen(record.name), 0u);
    EXPECT_EQ(record.color & 0xff000000u, 0u) << record.name;
  }
}

TEST(FactoryTable, BuildAppendsToTheTarget) {
  ColorTable table{{"kept", 1}};
  BuildFactoryTable(table);
  ASSERT_EQ(table.size(), 150u);
  EXPECT_EQ(table[0], (ColorEntry{"kept", 1}));
  EXPECT_EQ(table[1], (ColorEntry{"black", 0}));
}

}  // namespace
}  // namespace velmora
