// The rows of the main dialog's exit and refusal tables, shared by the tests of the toolkit-free
// controller and of both windows, so that every front-end is held to the same answers.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "merger/merger_user.h"

namespace lumen_test {

// How the user asks the dialog to close.
enum class CloseWay { Button, Escape, CloseBox };

struct ExitRow {
  const char* name;
  CloseWay way;
  bool withCss;
  bool withHtml;
  quorlin::Answer answer;
  bool asked;
  bool closed;
  friend void PrintTo(const ExitRow& row, std::ostream* out) { *out << row.name; }
};

inline constexpr std::array<ExitRow, 9> kExitRows{{
    {"ExitEmptyLists", CloseWay::Button, false, false, quorlin::Answer::No, false, true},
    {"ExitCssYes", CloseWay::Button, true, false, quorlin::Answer::Yes, true, true},
    {"ExitCssNo", CloseWay::Button, true, false, quorlin::Answer::No, true, false},
    {"ExitHtmlOnlyNo", CloseWay::Button, false, true, quorlin::Answer::No, true, false},
    {"EscapeBothNo", CloseWay::Escape, true, true, quorlin::Answer::No, true, false},
    {"EscapeBothYes", CloseWay::Escape, true, true, quorlin::Answer::Yes, true, true},
    {"CloseBoxCssNo", CloseWay::CloseBox, true, false, quorlin::Answer::No, true, false},
    {"CloseBoxHtmlYes", CloseWay::CloseBox, false, true, quorlin::Answer::Yes, true, true},
    {"CloseBoxEmpty", CloseWay::CloseBox, false, false, quorlin::Answer::No, false, true},
}};

// The CSS files are names that each test puts into a folder of its system.
struct RefusalRow {
  const char* name;
  std::vector<std::string> cssNames;
  std::string output;
  std::string message;
  friend void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }
};

inline std::vector<RefusalRow> RefusalRows() {
  return {
      {"NoCssFile", {}, "o.css", "Please add CSS files to merge."},
      {"OneCssFile", {"a.css"}, "o.css", "Please add CSS files to merge."},
      {"OneCssFileNoOutput", {"a.css"}, "", "Please add CSS files to merge."},
      {"EmptyOutput", {"a.css", "b.css"}, "", "Please set output CSS file."},
      {"BlankOutput", {"a.css", "b.css"}, " \t \r\n", "Please set output CSS file."},
  };
}

}  // namespace lumen_test
