// Prints the hash that this process gives a few selector keys, one per line, so that a test can
// compare two processes.
#include <cstdio>

#include "cssmerge/selector_key_set.h"

int main() {
  for (const char* key : {"h1", ".nav > li", "body"}) {
    std::printf("%016llx\n", static_cast<unsigned long long>(quorlin::SelectorKeySet::HashOf(key)));
  }
  return 0;
}
