// Opens a program or a shortcut through the shell, as a click in the Start menu does, waits until
// a visible top-level window with the given caption shows, closes it as the close box does and
// waits until its process has ended; with --keep-open it leaves the program running instead:
//   open_first_window PATH CAPTION [--keep-open]
// Exits with 0 when all of that happened, otherwise with 1 and a line saying what did not.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD kWindowWaitMs = 60'000;  // a first start in a new Wine prefix is slow
constexpr DWORD kExitWaitMs = 30'000;
constexpr DWORD kPollMs = 100;

int Fail(const wchar_t* what, const wchar_t* path) {
  std::fwprintf(stderr, L"open_first_window: %ls: %ls\n", path, what);
  return 1;
}

HWND WaitForVisibleWindow(const wchar_t* caption) {
  for (DWORD waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
    HWND window = FindWindowW(nullptr, caption);
    if (window != nullptr && IsWindowVisible(window)) {
      return window;
    }
    Sleep(kPollMs);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool keepOpen = argc == 4 && std::wcscmp(argv[3], L"--keep-open") == 0;
  if (argc != 3 && !keepOpen) {
    std::fwprintf(stderr, L"usage: open_first_window PATH CAPTION [--keep-open]\n");
    return 2;
  }
  const wchar_t* path = argv[1];
  const wchar_t* caption = argv[2];
  if (FindWindowW(nullptr, caption) != nullptr) {
    return Fail(L"a window of that caption is already open", path);
  }

  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  open.fMask = SEE_MASK_FLAG_NO_UI;
  open.lpFile = path;
  open.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&open)) {
    return Fail(L"the shell could not open it", path);
  }
  HWND window = WaitForVisibleWindow(caption);
  if (window == nullptr) {
    return Fail(L"no visible window of the expected caption showed", path);
  }
  if (keepOpen) {
    return 0;
  }

  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) {
    return Fail(L"the window's process could not be opened", path);
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  const DWORD waited = WaitForSingleObject(process, kExitWaitMs);
  CloseHandle(process);
  if (waited != WAIT_OBJECT_0) {
    return Fail(L"the program did not end when its window was closed", path);
  }
  return 0;
}
