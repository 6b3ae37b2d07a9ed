// The system's own message boxes and file choosers, as the program shows them: each is caught as
// it becomes active, read, and answered through its own commands.
#include "merger/win32/merger_user.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win32_window_driver.h"

namespace quorlin {
namespace {

using namespace lumen_test;

// A dialog window that became active during a call, and the command that answered it.
struct SeenDialog {
  std::string caption;
  std::string text;
  bool hasIcon = false;
  HWND owner = nullptr;
};

bool HasIcon(HWND dialog) {
  for (HWND child : Children(dialog)) {
    if (ClassOf(child) == "Static" &&
        (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0)
      return true;
  }
  return false;
}

class DialogCatcher {
 public:
  // Every dialog window that becomes active on this thread while the catcher lives is read and
  // then given `answer`.
  explicit DialogCatcher(int answer) : answer_(answer) {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~DialogCatcher() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  DialogCatcher(const DialogCatcher&) = delete;
  DialogCatcher& operator=(const DialogCatcher&) = delete;

  std::vector<SeenDialog> seen;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      HWND window = reinterpret_cast<HWND>(wParam);
      if (ClassOf(window) == "#32770") {
        // A message box's text is its static control 0xFFFF.
        current_->seen.push_back({Text(window), Text(GetDlgItem(window, 0xFFFF)), HasIcon(window),
                                  GetWindow(window, GW_OWNER)});
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(current_->answer_, BN_CLICKED), 0);
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline DialogCatcher* current_ = nullptr;
  int answer_;
  HHOOK hook_;
};

class Win32MergerUserTest : public ::testing::Test {
 protected:
  Win32MergerUserTest()
      : owner_(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr)) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    user_.SetOwner(owner_);
  }
  ~Win32MergerUserTest() override {
    DestroyWindow(owner_);
    CoUninitialize();
  }

  HWND owner_;
  DesktopMergerUser user_;
};

TEST_F(Win32MergerUserTest, MessageBoxesAreTitledQuorlinAndGiveTheAnswer) {
  {
    DialogCatcher catcher(IDNO);
    EXPECT_EQ(user_.ShowMessage("Exit the program?", MessageButtons::YesNo), Answer::No);
    ASSERT_EQ(catcher.seen.size(), 1u);
    EXPECT_EQ(catcher.seen[0].caption, "Quorlin");
    EXPECT_EQ(catcher.seen[0].text, "Exit the program?");
    EXPECT_TRUE(catcher.seen[0].hasIcon);
    EXPECT_EQ(catcher.seen[0].owner, owner_);
  }
  {
    DialogCatcher catcher(IDOK);
    const std::string text = "Please add CSS files to merge. \xC3\xBC\xF0\x9F\x98\x80";
    EXPECT_EQ(user_.ShowMessage(text, MessageButtons::Ok), Answer::Ok);
    ASSERT_EQ(catcher.seen.size(), 1u);
    EXPECT_EQ(catcher.seen[0].text, text);
  }
}

TEST_F(Win32MergerUserTest, CancelledChoosersGiveNoPath) {
  {
    DialogCatcher catcher(IDCANCEL);
    EXPECT_EQ(user_.PickOutputFile(), "");
    ASSERT_EQ(catcher.seen.size(), 1u);
    EXPECT_EQ(catcher.seen[0].caption, "Set output CSS File");
    EXPECT_EQ(catcher.seen[0].owner, owner_);
  }
  {
    DialogCatcher catcher(IDCANCEL);
    EXPECT_EQ(user_.PickOpenFile(OpenFileFilter(FileListKind::Css)), "");
    ASSERT_EQ(catcher.seen.size(), 1u);
    EXPECT_EQ(catcher.seen[0].owner, owner_);
  }
}

}  // namespace
}  // namespace quorlin
