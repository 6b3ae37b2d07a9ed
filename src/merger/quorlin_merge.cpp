// quorlin-merge: merges CSS files and rewrites the pages' links without a window.
#include <iostream>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/text_code_page.h"
#include "merger/merge_command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "files/wide_text.h"
#endif

namespace {

int RunProgram(const std::vector<std::string>& arguments) {
  // Full buffering: the log is written once at the end, or when the buffer fills.
  std::ios::sync_with_stdio(false);
#ifdef _WIN32
  // Pages that are not UTF-8 are text in the system's code page, as Quorlin.exe reads them.
  const lumen::TextCodePage* const pageCodePage = &lumen::AnsiCodePage();
#else
  const lumen::TextCodePage* const pageCodePage = nullptr;
#endif
  const int status =
      quorlin::RunMergeCommand(arguments, lumen::CurrentFolder(), std::cout, std::cerr,
                               pageCodePage, quorlin::DataAtEnd::LeftToProcessEnd);
  if (!std::cout.flush()) {
    std::cerr << "quorlin-merge: cannot write to standard output\n";
    return status == quorlin::kUsageError ? status : quorlin::kMergeFailed;
  }
  return status;
}

}  // namespace

#ifdef _WIN32
// The arguments arrive in UTF-16, so that every file name reaches the program; the log leaves as
// UTF-8 bytes with a line feed after each line, the same bytes as on other systems.
int wmain(int argc, wchar_t* argv[]) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(lumen::Utf8FromWide(argv[i]));
  }
  // A console shows the bytes as UTF-8 while the program runs; it gets its own setting back.
  const UINT consolePage = GetConsoleOutputCP();
  if (consolePage != 0)
    SetConsoleOutputCP(CP_UTF8);
  const int status = RunProgram(arguments);
  if (consolePage != 0)
    SetConsoleOutputCP(consolePage);
  return status;
}
#else
int main(int argc, char* argv[]) {
  return RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
