// The statements of a sheet read with its structure kept, put back together in the order they
// are written. It needs no test framework, so that the fuzz targets use it too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cssmerge/css_statement.h"

namespace lumen_test {

struct JoinedStatements {
  // Each statement's text and then its closing, a group rule's closing after the statements its
  // block holds.
  std::string text;
  // Every statement lies inside the group rules around it, and only group rules hold others.
  bool wellNested = true;
};

inline JoinedStatements JoinStatements(const std::vector<quorlin::CssStatement>& statements) {
  JoinedStatements joined;
  // The group rules whose closings are still to come, innermost last.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i <= statements.size(); ++i) {
    while (!open.empty() && (i == statements.size() || statements[open.back()].end <= i)) {
      joined.text.append(statements[open.back()].closing);
      open.pop_back();
    }
    if (i == statements.size())
      break;
    const quorlin::CssStatement& statement = statements[i];
    const bool group = statement.kind == quorlin::StatementKind::GroupRule;
    if (statement.end <= i || (!open.empty() && statement.end > statements[open.back()].end) ||
        (!group && statement.end != i + 1)) {
      joined.wellNested = false;
    }
    joined.text.append(statement.text);
    if (group) {
      open.push_back(i);
    } else {
      joined.text.append(statement.closing);
    }
  }
  return joined;
}

}  // namespace lumen_test
