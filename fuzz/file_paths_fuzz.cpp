// The path helpers on any pair of texts (split at the first line feed): none fails, each gives
// the same result twice, and the results keep the helpers' contracts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cssmerge/file_paths.h"
#include "fuzz_check.h"
#include "htmllinks/html_links.h"

namespace {

using lumen_fuzz::Require;

// Both separators count whatever the path style, and the empty test must come first because back()
// on an empty view is undefined.
bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlin;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Only the first line feed splits, so "css/a\nb\nc" gives "css/a" and "b\nc".
  const std::size_t cut = input.find('\n');
  const std::string_view a = input.substr(0, cut);
  // Without a line feed, cut is npos and a is the whole input. The test is needed here because
  // npos + 1 wraps to 0, and b would then repeat the whole input instead of being empty.
  const std::string_view b = cut == std::string_view::npos ? "" : input.substr(cut + 1);

  const std::string folder = FolderOfPath(a);
  Require(folder == FolderOfPath(a), "FolderOfPath is repeatable");
  // For "css/all.css" a folder of "css/" passes and "css" fails; an empty folder is also accepted,
  // as a path without a separator has no other choice.
  Require(a.starts_with(folder) && (folder.empty() || EndsWithSeparator(folder)),
          "the folder is a leading part of the path ending with a separator");

  const std::string parent = ParentFolder(a);
  Require(parent == ParentFolder(a), "ParentFolder is repeatable");
  // The parent must be strictly shorter unless the path is already empty, so climbing by repeated
  // calls has to end.
  Require(a.starts_with(parent) && (parent.size() < a.size() || a.empty()),
          "the parent is a shorter leading part");

  const std::string resolved = ResolveReference(a, b);
  Require(resolved == ResolveReference(a, b), "ResolveReference is repeatable");
  const bool nonRelative = IsNonRelativeReference(b);
  Require(nonRelative == IsNonRelativeReference(b), "IsNonRelativeReference is repeatable");

  const std::string link = RelativeLinkPath(a, b);
  Require(link == RelativeLinkPath(a, b), "RelativeLinkPath is repeatable");

  // The style is an argument, so both sets of path rules are exercised on any host.
  for (const lumen::PathStyle style : {lumen::PathStyle::Posix, lumen::PathStyle::Windows}) {
    const std::string relative = RelativePath(a, b, style);
    Require(relative == RelativePath(a, b, style), "RelativePath is repeatable");
    const std::string normal = NormalPath(a, style);
    Require(normal == NormalPath(a, style), "NormalPath is repeatable");
    Require(normal.size() <= a.size(), "normalising never lengthens a path");
    // Normalising must reach its final form in one pass.
    Require(NormalPath(normal, style) == normal, "a normal path stays as it is");
    const std::string folded = FoldedPath(a, style);
    Require(folded == FoldedPath(a, style), "FoldedPath is repeatable");
    Require(folded.find('\\') == std::string::npos, "a folded path has only slashes");
    Require(SamePathIgnoringCase(a, a, style), "a path is the same as itself");
    Require(SamePathIgnoringCase(a, b, style) == SamePathIgnoringCase(b, a, style),
            "sameness is symmetric");
    const std::string joined = JoinToFolder(a, b, style);
    Require(joined == JoinToFolder(a, b, style), "JoinToFolder is repeatable");
    Require(!IsAbsolutePath(b, style) || joined == b, "an absolute path is used as given");
    // Read as an implication: with an absolute a and a non-empty relative b, the result must be
    // absolute or b itself, unchanged.
    Require(!IsAbsolutePath(a, style) || b.empty() || IsAbsolutePath(b, style) ||
                IsAbsolutePath(joined, style) || joined == b,
            "a path joined to an absolute folder is absolute");
  }

  const std::string_view trimmed = Trim(a);
  Require(trimmed == Trim(trimmed), "trimming twice changes nothing");
  Require(EqualIgnoringCase(a, a), "a text equals itself");
  Require(EqualIgnoringCase(a, b) == EqualIgnoringCase(b, a), "case-blind equality is symmetric");
  return 0;
}
