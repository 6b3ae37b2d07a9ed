#include "cssmerge/reference_rebasing.h"

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

// The folder of a path in the form the merge compares folders in: slashes, trimmed.
std::string ComparableFolder(std::string_view path) {
  std::string folder = FolderOfPath(path);
  for (char& c : folder) {
    if (c == '\\')
      c = '/';
  }
  return std::string(Trim(folder));
}

}  // namespace

ReferenceRebaser::ReferenceRebaser(std::string_view sheetPath, std::string_view outputPath)
    : sheetFolder_(FolderOfPath(sheetPath)), outputFolder_(ComparableFolder(outputPath)) {
  needed_ = !EqualIgnoringCase(ComparableFolder(sheetPath), outputFolder_);
}

bool ReferenceRebaser::Rebases(std::string_view reference) const {
  return !IsNonRelativeReference(reference);
}

void ReferenceRebaser::AppendRebased(std::string_view reference, std::string& out) const {
  out.push_back('"');
  out.append(RelativePath(outputFolder_, ResolveReference(sheetFolder_, reference)));
  out.push_back('"');
}

void ReferenceRebaser::AppendRebasedEscaped(std::string_view reference, std::string& out) const {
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
