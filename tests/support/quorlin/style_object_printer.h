// Lets test failures show style objects as their three texts. It lies in the namespace of the type
// it prints, where GoogleTest looks for it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cssmerge/style_sheet.h"

namespace quorlin {

inline void PrintTo(const StyleObject& object, std::ostream* out) {
  *out << "(" << ::testing::PrintToString(std::string(object.selectorText)) << ", "
       << ::testing::PrintToString(std::string(object.selectorKey)) << ", "
       << ::testing::PrintToString(std::string(object.block)) << ")";
}

}  // namespace quorlin
