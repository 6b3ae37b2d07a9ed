// The child of Quorlin's crash test (support/saving_child.h): it saves as the merged CSS file is
// saved, piece by piece through the program's atomic save.
#include <string>
#include <string_view>

#include "cssmerge/file_paths.h"
#include "cssmerge/file_system.h"
#include "support/saving_child.h"

int main(int argc, char** argv) {
  return lumen_test::RunSavingChild(
      argc, argv, [](const std::string& target, std::string_view text) {
        return quorlin::SaveWholeFile(target, [text](quorlin::FileReplacement& writer) {
          // Pieces of the size of small style objects, as the merged file is written.
          for (std::size_t at = 0; at < text.size(); at += 64)
            writer.Write(text.substr(at, 64));
        });
      });
}
