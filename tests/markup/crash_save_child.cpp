// The child of Velmora's crash test (support/saving_child.h): it saves through the program's
// atomic save.
#include <string>
#include <string_view>

#include "markup/file_system.h"
#include "support/saving_child.h"

int main(int argc, char** argv) {
  return lumen_test::RunSavingChild(
      argc, argv, [](const std::string& target, std::string_view bytes) {
        return velmora::ReplaceFileAtomically(target, bytes) == velmora::SaveOutcome::Saved;
      });
}
