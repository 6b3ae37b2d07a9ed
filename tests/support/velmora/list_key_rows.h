// The focused list's keys, one list for the state's tests and for both windows' tests: on a
// table of 40 test entries (named "c<i>"; scroll range 0..23, 17 rows shown), nothing selected
// and the list at the top, the keys in order, then the selected index, the scroll position and
// the first entries where the keys moved them.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace lumen_test {

struct ListKeyRow {
  const char* name;
  std::vector<velmora::ListKey> keys;
  int selected;
  int position;
  std::vector<std::string> firstNames;
};

inline const std::vector<ListKeyRow>& ListKeyRows() {
  using K = velmora::ListKey;
  static const std::vector<ListKeyRow> rows = {
      {"DownWithoutSelectionTakesTheFirst", {K::Down}, 0, 0, {}},
      {"UpWithoutSelectionTakesTheLastAndScrollsToIt", {K::Up}, 39, 23, {}},
      {"DownPastTheLastShownRowScrollsByOne",
       {K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down,
        K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down},
       17,
       1,
       {}},
      {"UpStopsAtTheFirst", {K::Down, K::Up, K::Up}, 0, 0, {}},
      {"EndAndHome", {K::End, K::Home}, 0, 0, {}},
      {"PageDownGoesSixteenOn", {K::Home, K::PageDown, K::PageDown}, 32, 16, {}},
      {"PageDownStopsAtTheLast", {K::End, K::PageDown}, 39, 23, {}},
      {"PageUpStopsAtTheFirst", {K::End, K::PageUp, K::PageUp, K::PageUp}, 0, 0, {}},
      {"AltUpMovesTheEntryUp", {K::Down, K::Down, K::MoveUp}, 0, 0, {"c1", "c0"}},
      {"AltDownMovesTheEntryDownIntoView",
       {K::End, K::Home, K::MoveDown, K::MoveDown},
       2,
       0,
       {"c1", "c2", "c0"}},
      {"DeleteRemovesAsTheButton", {K::Down, K::Down, K::Remove}, 0, 0, {"c0", "c2"}},
      {"NoKeyLeavesNothingSelected", {}, -1, 0, {}},
  };
  return rows;
}

}  // namespace lumen_test
