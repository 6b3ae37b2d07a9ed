// The crash test of an atomic save: a child program saves a file of a few MiB again and again and
// is killed at random moments; after every kill the file must be whole, one of the versions it
// held, never cut short or mixed from two.
#pragma once

#include <string>

namespace lumen_test {

// Runs the crash test with the child program at `childPath`, a program built on RunSavingChild
// (support/saving_child.h), saving a file named `fileName` in a temporary folder. Reports each
// broken property as a test failure, and records how many kills struck inside a save.
void ExpectAWholeVersionAfterEveryKill(const std::string& childPath, const std::string& fileName);

}  // namespace lumen_test
