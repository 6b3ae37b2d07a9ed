#include "cssmerge/reference_rebasing.h"

#include <algorithm>

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

// The folder of a path in the form the merge compares and relates folders in: slashes, trimmed,
// and "." and ".." resolved by name, so that the references written lead where web addresses do.
std::string ComparableFolder(std::string_view path) {
  std::string folder = FolderOfPath(path);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return NormalPath(Trim(folder));
}

}  // namespace

ReferenceRebaser::ReferenceRebaser(std::string_view sheetPath, std::string_view outputPath)
    : sheetFolder_(ComparableFolder(sheetPath)), outputFolder_(ComparableFolder(outputPath)) {
  needed_ = !EqualIgnoringCase(sheetFolder_, outputFolder_);
}

bool ReferenceRebaser::Rebases(std::string_view reference) const {
  return !IsNonRelativeReference(reference);
}

void ReferenceRebaser::AppendRebased(std::string_view reference, std::string& out) const {
  out.push_back('"');
  for (const char c : RelativePath(outputFolder_, ResolveReference(sheetFolder_, reference))) {
    switch (c) {
      case '"':
      case '\\':
        out.push_back('\\');
        out.push_back(c);
        break;
      case '\n':
        out.append("\\a ");
        break;
      case '\r':
        out.append("\\d ");
        break;
      case '\f':
        out.append("\\c ");
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace quorlin
