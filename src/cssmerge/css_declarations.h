// The declarations of a CSS block, read as far as the drop report needs them: property names and
// values by the CSS syntax's tokens (comments, strings, escapes and brackets recognised).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/css_tokens.h"

namespace quorlin {

struct CssDeclaration {
  // ASCII lower case, except a custom property's ("--x"), whose case counts.
  std::string name;
  // Without comments, white space runs as one blank, trimmed, without "!important".
  std::string value;
  bool important = false;
  bool operator==(const CssDeclaration&) const = default;
};

// Marks a nested rule or at-rule in a block: its name is this, its value the rule's key text.
inline constexpr std::string_view kNestedRuleName = "{";

// The declarations of a block, from its "{" (or its first byte when it has none) to its end, in
// order. A nested rule becomes one entry named kNestedRuleName; text that is no declaration is
// passed over.
std::vector<CssDeclaration> ReadDeclarations(std::string_view block);

// The declarations in force: per property the last one, an important one over later ordinary
// ones, sorted by name; nested rules stay, in order, after them.
std::vector<CssDeclaration> EffectiveDeclarations(std::vector<CssDeclaration> declarations);

// Calls visit(name) with each declaration's property name as written (for a cheap pass that needs
// no values); nested rules are passed over.
template <typename Visit>
void ForEachPropertyName(std::string_view block, Visit visit);

// Where the declaration list of `block` starts and ends, and where each top-level item (a
// declaration through its ";", or a nested rule through its "}") ends: the walk both readers
// share. Calls visit(item) for each item in order.
struct BlockItem {
  std::string_view text;
  bool nested;
};
template <typename Visit>
void ForEachBlockItem(std::string_view block, Visit visit);

// The name of a declaration item (before its first top-level ":"), trimmed of white space and
// comments; empty when the item is no declaration.
std::string_view DeclarationName(std::string_view item);

template <typename Visit>
void ForEachBlockItem(std::string_view block, Visit visit) {
  std::size_t start = 0;
  CssScanner scanner(block);
  std::size_t pos = 0;
  // The block's own "{", when it has one, opens the list.
  const CssStop first = scanner.Next(0);
  if (first.byte == '{') {
    start = first.end;
    pos = first.end;
  }
  std::size_t depth = 0;
  bool nested = false;
  for (;;) {
    const CssStop stop = scanner.Next(pos);
    pos = stop.end;
    if (stop.byte == '\0')
      break;
    switch (stop.byte) {
      case '(':
      case '[':
        ++depth;
        break;
      case ')':
      case ']':
        depth -= depth > 0 ? 1 : 0;
        break;
      case '{':
        if (depth == 0)
          nested = true;
        ++depth;
        break;
      case '}':
        if (depth == 0) {
          // The block's own end.
          visit(BlockItem{block.substr(start, stop.position - start), nested});
          return;
        }
        --depth;
        if (depth == 0 && nested) {
          visit(BlockItem{block.substr(start, stop.end - start), true});
          start = stop.end;
          nested = false;
        }
        break;
      case ';':
        if (depth == 0) {
          visit(BlockItem{block.substr(start, stop.position - start), nested});
          start = stop.end;
          nested = false;
        }
        break;
      default:
        break;
    }
  }
  if (start < block.size())
    visit(BlockItem{block.substr(start), nested});
}

template <typename Visit>
void ForEachPropertyName(std::string_view block, Visit visit) {
  ForEachBlockItem(block, [&visit](const BlockItem& item) {
    const std::string_view name = DeclarationName(item.text);
    if (!name.empty() && (!item.nested || name.starts_with("--")))
      visit(name);
  });
}

}  // namespace quorlin
