// The child of the crash test (support/saving_child.h): it saves through the atomic replacement,
// piece by piece, as the merged CSS file is written, and whole, as color.xml is.
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "support/saving_child.h"

int main(int argc, char** argv) {
  bool inPieces = false;
  return lumen_test::RunSavingChild(
      argc, argv, [&inPieces](const std::string& target, std::string_view bytes) {
        inPieces = !inPieces;
        if (!inPieces)
          return lumen::ReplaceFileAtomically(target, bytes) == lumen::SaveOutcome::Saved;
        lumen::FileReplacement file(target);
        // Pieces of the size of small style objects.
        for (std::size_t at = 0; at < bytes.size(); at += 64)
          file.Write(bytes.substr(at, 64));
        return file.Commit() == lumen::SaveOutcome::Saved;
      });
}
