// A home folder of the test program's own, so that nothing a test runs writes into the user's:
// no toolkit settings, file-dialog history, caches or runtime files.
#pragma once

#include <string>

#include "support/temp_folder.h"

namespace lumen_test {

// Points HOME and the XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR folders of the process and its children into a new temporary folder, which is
// removed with the object. Make it first in main, before any thread or toolkit object exists:
// the environment is not safe to change later. Throws when no folder can be made.
class TemporaryHome {
 public:
  TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::string& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

}  // namespace lumen_test
