/*
 * Creates the runtime folder inside the temporary one and then sets the variables, stopping with
 * an exception at the first failure. The folder member is complete before the constructor's body
 * runs, so such an exception still removes it.
 */
#include "support/temporary_home.h"

#include <stdlib.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

#include <stdexcept>
#include <utility>

namespace lumen_test {
namespace {

#ifdef _WIN32
bool MakePrivateFolder(const std::string& path) {
  return _mkdir(path.c_str()) == 0;
}
bool SetVariable(const char* name, const std::string& value) {
  return _putenv_s(name, value.c_str()) == 0;
}
#else
bool MakePrivateFolder(const std::string& path) {
  // Mode 0700 gives access to the owner alone.
  return mkdir(path.c_str(), 0700) == 0;
}
bool SetVariable(const char* name, const std::string& value) {
  // The 1 replaces a value that is already set; without it the user's own HOME would stay in
  // force.
  return setenv(name, value.c_str(), 1) == 0;
}
#endif

}  // namespace

TemporaryHome::TemporaryHome() {
  const std::string runtime = folder_ / "runtime";
  // The runtime folder must belong to the user alone, or the toolkit refuses it.
  if (!MakePrivateFolder(runtime))
    throw std::runtime_error("cannot create " + runtime);
  // Apart from the home and runtime folders, these paths are only named here, not created.
  const std::pair<const char*, std::string> variables[] = {
      {"HOME", folder_.path()},
      {"XDG_CONFIG_HOME", folder_ / ".config"},
      {"XDG_DATA_HOME", folder_ / ".local/share"},
      {"XDG_STATE_HOME", folder_ / ".local/state"},
      {"XDG_CACHE_HOME", folder_ / ".cache"},
      {"XDG_RUNTIME_DIR", runtime},
  };
  for (const auto& [name, value] : variables) {
    if (!SetVariable(name, value))
      throw std::runtime_error(std::string("cannot set ") + name);
  }
}

}  // namespace lumen_test
