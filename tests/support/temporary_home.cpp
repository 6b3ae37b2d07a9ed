#include "support/temporary_home.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>
#include <utility>

namespace lumen_test {

TemporaryHome::TemporaryHome() {
  const std::string runtime = folder_ / "runtime";
  // The runtime folder must belong to the user alone, or the toolkit refuses it.
  if (mkdir(runtime.c_str(), 0700) != 0)
    throw std::runtime_error("cannot create " + runtime);
  const std::pair<const char*, std::string> variables[] = {
      {"HOME", folder_.path()},
      {"XDG_CONFIG_HOME", folder_ / ".config"},
      {"XDG_DATA_HOME", folder_ / ".local/share"},
      {"XDG_STATE_HOME", folder_ / ".local/state"},
      {"XDG_CACHE_HOME", folder_ / ".cache"},
      {"XDG_RUNTIME_DIR", runtime},
  };
  for (const auto& [name, value] : variables) {
    if (setenv(name, value.c_str(), 1) != 0)
      throw std::runtime_error(std::string("cannot set ") + name);
  }
}

}  // namespace lumen_test
