// What the merge dropped as repeats, and whether dropping each could change how a page looks.
//
// Every object (in the keep-structure mode, every rule or at-rule statement) that the merge
// dropped because its key was taken before gets a verdict against the copy that was kept:
// - ChangesThePage: the two copies' declarations differ (the dropped copy is always the later
//   one, whose values would have won), or they stand in different at-rule contexts (a copy inside
//   "@media print" and one outside), or the dropped object opens or closes an at-rule block (a
//   default-mode cut through "@media ... {" or its "}").
// - MayChangeThePage: the same declarations, but a kept rule between the two copies, in the
//   order of the input files, sets one of the same properties, on any selector.
// - NoChange: otherwise.
// Declarations are compared as EffectiveDeclarations gives them (css_declarations.h), after the
// references were rebased, so that "!important" and the last of repeated properties count.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/style_sheet.h"

namespace quorlin {

enum class DropVerdict { ChangesThePage, MayChangeThePage, NoChange };

// "changes the page", "may change the page", "no change".
std::string_view VerdictText(DropVerdict verdict);

struct DroppedCopy {
  // The sheet (index in CssMergeState::sheets) and the line (from 1) of the dropped copy's first
  // byte that is not white space (nor, in the keep-structure mode, a comment).
  std::size_t sheet = 0;
  std::size_t line = 0;
  // Its key as the merge compared it; in the keep-structure mode with its context.
  std::string key;
  // Where the kept copy is.
  std::size_t keptSheet = 0;
  std::size_t keptLine = 0;
  DropVerdict verdict = DropVerdict::NoChange;
};

struct DropReport {
  MergeMode mode = MergeMode::CutAtBraces;
  // The sheets' paths, by index.
  std::vector<std::string> sheetPaths;
  // In the order of the input files.
  std::vector<DroppedCopy> drops;
  // The number of drops of each verdict, indexed by DropVerdict.
  std::array<std::size_t, 3> counts{};
};

// The report of the state's last merge (step 2 must have run, with outputOptions.reportDrops set,
// so that rebased texts can be traced back to their lines).
DropReport ReportDrops(const CssMergeState& state);

// The one line that sums a report up, as a window shows it after step 3 and the report ends with:
// "Dropped rules: 5 (2 change the page, 1 may change the page, 2 no change)"; in the
// keep-structure mode "Dropped statements: ...".
std::string DropCountLine(const DropReport& report);

// The whole report: a line per drop, "PATH:LINE: VERDICT: KEY (kept: PATH:LINE)", then the count
// line, each line ending with a line feed; what a window saves as OUTPUT.drops.txt.
std::string DropReportText(const DropReport& report);

}  // namespace quorlin
