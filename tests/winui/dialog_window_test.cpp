// The dialog base: its thunk finds each dialog's object, its loop gives the program's hook the
// messages first and ends with the dialog, and a DPI change moves the window to the system's
// rectangle before the layout hook runs.
#include "winui/dialog_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace lumen {
namespace {

// The ids of winui_tests.rc.
constexpr int kTestDialogId = 200;
constexpr int kPressButtonId = 1000;

// Records what reaches it; IDCANCEL (Escape, the close box) ends it, as a program's dialog does.
class RecordingDialog : public DialogWindow {
 public:
  explicit RecordingDialog(HWND owner = nullptr) {
    Create(GetModuleHandleW(nullptr), kTestDialogId, owner);
  }
  ~RecordingDialog() override { Destroy(); }

  int initCount = 0;
  HWND windowAtInit = nullptr;
  std::vector<int> commands;
  std::vector<WPARAM> keysTaken;
  int destroyCount = 0;
  // Keys that PreTranslateMessage takes before the dialog manager.
  std::vector<WPARAM> keysToTake;
  int layoutCount = 0;
  int dpiAtLayout = 0;
  RECT frameAtLayout{};

 private:
  INT_PTR OnInitDialog() override {
    ++initCount;
    windowAtInit = Window();
    return TRUE;
  }
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_COMMAND) {
      commands.push_back(LOWORD(wParam));
      if (LOWORD(wParam) == IDCANCEL) {
        Destroy();
      }
      return TRUE;
    }
    if (message == WM_DESTROY) {
      ++destroyCount;
    }
    return FALSE;
  }
  bool PreTranslateMessage(MSG& message) override {
    for (WPARAM key : keysToTake) {
      if (message.message == WM_KEYDOWN && message.wParam == key) {
        keysTaken.push_back(key);
        return true;
      }
    }
    return false;
  }
  void OnDpiChanged() override {
    ++layoutCount;
    dpiAtLayout = Dpi();
    GetWindowRect(Window(), &frameAtLayout);
  }
};

void PostKey(HWND control, UINT key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

TEST(DialogWindowTest, EachDialogsMessagesReachItsOwnObject) {
  RecordingDialog first;
  RecordingDialog second;
  ASSERT_NE(first.Window(), nullptr);
  ASSERT_NE(second.Window(), nullptr);
  EXPECT_NE(first.Window(), second.Window());
  EXPECT_EQ(first.initCount, 1);
  EXPECT_EQ(first.windowAtInit, first.Window());
  EXPECT_EQ(second.windowAtInit, second.Window());
  EXPECT_EQ(first.Dpi(), static_cast<int>(GetDpiForWindow(first.Window())));

  SendMessageW(GetDlgItem(second.Window(), kPressButtonId), BM_CLICK, 0, 0);
  SendMessageW(first.Window(), WM_COMMAND, MAKEWPARAM(77, 0), 0);
  EXPECT_EQ(first.commands, std::vector<int>{77});
  EXPECT_EQ(second.commands, std::vector<int>{kPressButtonId});
}

TEST(DialogWindowTest, TheObjectLetsGoOfAWindowDestroyedFromOutside) {
  RecordingDialog owner;
  RecordingDialog owned(owner.Window());
  RecordingDialog other;
  // An owner's end takes its owned windows with it.
  DestroyWindow(owner.Window());
  EXPECT_EQ(owner.Window(), nullptr);
  EXPECT_EQ(owned.Window(), nullptr);
  EXPECT_EQ(owner.destroyCount, 1);
  EXPECT_EQ(owned.destroyCount, 1);
  ASSERT_NE(other.Window(), nullptr);
  SendMessageW(other.Window(), WM_COMMAND, MAKEWPARAM(5, 0), 0);
  EXPECT_EQ(other.commands, std::vector<int>{5});
  EXPECT_TRUE(owner.commands.empty());
}

TEST(DialogWindowTest, TheLoopGivesTheHookTheMessagesFirstAndEndsWithTheDialog) {
  RecordingDialog dialog;
  ASSERT_NE(dialog.Window(), nullptr);
  dialog.keysToTake = {VK_RETURN};
  HWND button = GetDlgItem(dialog.Window(), kPressButtonId);
  // Enter would press the default button through the dialog manager; the hook takes it first.
  // Escape reaches the dialog manager, whose IDCANCEL ends the dialog.
  PostKey(button, VK_RETURN);
  PostKey(button, VK_ESCAPE);
  // Should the dialog not end, the loop ends here instead of waiting for ever.
  PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
  RunMessageLoop(dialog);
  EXPECT_EQ(dialog.Window(), nullptr);
  EXPECT_EQ(dialog.keysTaken, std::vector<WPARAM>{VK_RETURN});
  EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});
  MSG rest;
  while (PeekMessageW(&rest, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(DialogWindowTest, WaitingMessagesGoThroughTheSameTranslation) {
  RecordingDialog dialog;
  dialog.keysToTake = {VK_RETURN};
  HWND button = GetDlgItem(dialog.Window(), kPressButtonId);
  PostKey(button, VK_RETURN);
  // The underlined letter presses its button through the dialog manager.
  PostMessageW(button, WM_SYSCHAR, L'p', 1 | (1u << 29));
  HandleWaitingMessages(dialog);
  EXPECT_EQ(dialog.keysTaken, std::vector<WPARAM>{VK_RETURN});
  EXPECT_EQ(dialog.commands, std::vector<int>{kPressButtonId});
  ASSERT_NE(dialog.Window(), nullptr);
}

TEST(DialogWindowTest, ADpiChangeTakesTheSuggestedRectangleThenLaysOutAgain) {
  RecordingDialog dialog;
  RecordingDialog other;
  RECT frame{};
  GetWindowRect(dialog.Window(), &frame);
  const RECT suggested{frame.left + 40, frame.top + 30,
                       frame.left + 40 + (frame.right - frame.left) * 3 / 2,
                       frame.top + 30 + (frame.bottom - frame.top) * 3 / 2};
  SendMessageW(dialog.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(dialog.Window(), &now);
  EXPECT_TRUE(EqualRect(&now, &suggested));
  EXPECT_EQ(dialog.layoutCount, 1);
  EXPECT_EQ(dialog.dpiAtLayout, 144);
  EXPECT_EQ(dialog.Dpi(), 144);
  EXPECT_TRUE(EqualRect(&dialog.frameAtLayout, &suggested));
  EXPECT_EQ(other.layoutCount, 0);
  EXPECT_EQ(other.Dpi(), static_cast<int>(GetDpiForWindow(other.Window())));
}

}  // namespace
}  // namespace lumen
