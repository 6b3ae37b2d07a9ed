// Rows of a table test (TEST_P) that carry a `name`: the row names its test and prints as that
// name, so that a failure says which row broke.
#pragma once

#include <ostream>
#include <string>

namespace lumen_test {

// The name generator of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

// A row printed by its name. The rows' namespace takes it in with `using lumen_test::PrintTo;`,
// where the test framework's printer looks for it.
template <typename Row>
requires requires(const Row& row) {
  row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace lumen_test
