// How both merge modes rebase a sheet's references to the output file's folder.
#pragma once

#include <string>
#include <string_view>

namespace quorlin {

// Rebases the references of one sheet. Folders are compared with slashes, trimmed, "." and ".."
// resolved by name, and without regard to letter case.
class ReferenceRebaser {
 public:
  ReferenceRebaser(std::string_view sheetPath, std::string_view outputPath);

  // False when the sheet lies in the output file's folder: its references stay as written.
  bool Needed() const { return needed_; }
  // True when the reference (quotes and blanks around it allowed) leads from the sheet's folder;
  // one with a scheme or starting with "/", "//", "\" or "#" stays as written.
  bool Rebases(std::string_view reference) const;
  // Appends the path from the output folder to the file the reference names, in double quotes,
  // with each double quote, backslash and line end of the path written as a CSS escape, so that
  // the string stays one string whatever the folders' and the reference's bytes.
  void AppendRebased(std::string_view reference, std::string& out) const;

 private:
  std::string sheetFolder_;
  std::string outputFolder_;
  bool needed_;
};

}  // namespace quorlin
