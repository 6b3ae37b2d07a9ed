// What the fuzz targets share: stopping at a broken property so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace lumen_fuzz {

// Aborts with `what` when a property of the code under test does not hold.
inline void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace lumen_fuzz
