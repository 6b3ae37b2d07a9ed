// The child program of the crash test (support/save_under_kill.h), around a program's own save.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumen_test {

// Saves `bytes` as the file at `target`; true when it was saved.
using SaveFunction = std::function<bool(const std::string& target, std::string_view bytes)>;

// The main of a saving child, called as `CHILD TARGET VERSION_FILE...`: saves the versions'
// contents to TARGET with `save`, one after another and round again, until it is killed. On
// standard output it reports "r" when it starts saving and "s" after each save, so that its
// killer knows where it is. Gives the exit status when it stops by itself: 2 for bad arguments,
// 1 when a save fails.
int RunSavingChild(int argc, char** argv, const SaveFunction& save);

}  // namespace lumen_test
