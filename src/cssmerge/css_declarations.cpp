/*
 * Turns the text of a CSS block into name and value pairs, then reduces them to those in force.
 * ReadDeclarations takes the block's items from ForEachBlockItem, names each with DeclarationName
 * and cuts "!important" off the normalized value. EffectiveDeclarations needs only that list, in
 * block order, since later entries may replace earlier ones.
 */
#include "cssmerge/css_declarations.h"

#include <algorithm>

#include "cssmerge/css_tokens.h"
#include "cssmerge/structured_sheet.h"

namespace quorlin {
namespace {

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '\\' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string LowerCaseName(std::string_view name) {
  std::string lower(name);
  if (!lower.starts_with("--")) {
    for (char& c : lower)
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return lower;
}

// True when `value` ends with "!" and "important" (any case, comments and blanks between), which
// is then cut off.
bool CutImportant(std::string& value) {
  // Works backwards from the end, passing over white space only, so comments must already be out
  // of the value. In "red ! important" the word starts at 6, the "!" is at 4, and the cut at 3
  // leaves "red".
  std::size_t end = value.size();
  while (end > 0 && IsCssWhiteSpace(value[end - 1]))
    --end;
  constexpr std::string_view kImportant = "important";
  if (end < kImportant.size() + 1)
    return false;
  for (std::size_t i = 0; i < kImportant.size(); ++i) {
    char c = value[end - kImportant.size() + i];
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (c != kImportant[i])
      return false;
  }
  std::size_t bang = end - kImportant.size();
  while (bang > 0 && IsCssWhiteSpace(value[bang - 1]))
    --bang;
  if (bang == 0 || value[bang - 1] != '!')
    return false;
  std::size_t cut = bang - 1;
  while (cut > 0 && IsCssWhiteSpace(value[cut - 1]))
    --cut;
  value.resize(cut);
  return true;
}

}  // namespace

std::string_view DeclarationName(std::string_view item) {
  CssScanner scanner(item);
  const std::size_t begin = scanner.SkipWhiteSpaceAndComments(0);
  if (begin == item.size() || !IsNameStart(item[begin]))
    return {};
  std::size_t end = begin;
  while (end < item.size() && (IsCssNameByte(item[end]) || item[end] == '\\')) {
    // A backslash takes the next byte with it, so the ":" in "a\:b" does not end the name; a
    // backslash that ends the item counts alone, which keeps `end` in range.
    end += item[end] == '\\' && end + 1 < item.size() ? 2 : 1;
  }
  const std::size_t colon = scanner.SkipWhiteSpaceAndComments(end);
  if (colon == item.size() || item[colon] != ':')
    return {};
  return item.substr(begin, end - begin);
}

std::vector<CssDeclaration> ReadDeclarations(std::string_view block) {
  std::vector<CssDeclaration> declarations;
  ForEachBlockItem(block, [&declarations](const BlockItem& item) {
    const std::string_view name = DeclarationName(item.text);
    // A custom property's value may hold a block; anything else with one is a nested rule.
    if (item.nested && !name.starts_with("--")) {
      // The nested flag decides, not the name: "a:hover {}" would otherwise read as a declaration
      // of "a".
      declarations.push_back({std::string(kNestedRuleName), NormalizedCssKey(item.text), false});
      return;
    }
    if (name.empty())
      return;
    // The name is a view into item.text, so the pointer difference is the offset of its end. This
    // needs the check for an empty name above, whose view points nowhere.
    const std::size_t colon =
        item.text.find(':', static_cast<std::size_t>(name.data() + name.size() - item.text.data()));
    CssDeclaration declaration{LowerCaseName(name), NormalizedCssKey(item.text.substr(colon + 1)),
                               false};
    declaration.important = CutImportant(declaration.value);
    declarations.push_back(std::move(declaration));
  });
  return declarations;
}

std::vector<CssDeclaration> EffectiveDeclarations(std::vector<CssDeclaration> declarations) {
  std::vector<CssDeclaration> nested;
  std::vector<CssDeclaration> properties;
  for (CssDeclaration& declaration : declarations)
    (declaration.name == kNestedRuleName ? nested : properties).push_back(std::move(declaration));
  // Stability keeps equal names in block order, on which the choice of the last one below rests.
  std::stable_sort(
      properties.begin(), properties.end(),
      [](const CssDeclaration& a, const CssDeclaration& b) { return a.name < b.name; });
  std::vector<CssDeclaration> effective;
  for (CssDeclaration& declaration : properties) {
    if (!effective.empty() && effective.back().name == declaration.name) {
      // After "red !important" a plain "blue" is dropped, but "blue !important" replaces it.
      if (declaration.important || !effective.back().important)
        effective.back() = std::move(declaration);
      continue;
    }
    effective.push_back(std::move(declaration));
  }
  for (CssDeclaration& declaration : nested)
    effective.push_back(std::move(declaration));
  return effective;
}

}  // namespace quorlin
