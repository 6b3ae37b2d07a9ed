// The system's message boxes and its common item dialogs (which need COM initialised on the
// calling thread; where they cannot be made, the chooser gives an empty path, as if cancelled),
// owned by the main dialog.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "merger/merger_user.h"

namespace quorlin {

class DesktopMergerUser : public MergerUser {
 public:
  // The window that owns the boxes and choosers; none until the dialog exists.
  void SetOwner(HWND owner) { owner_ = owner; }

  Answer ShowMessage(std::string_view text, MessageButtons buttons) override;
  std::string PickOpenFile(const FileFilter& filter) override;
  std::string PickOutputFile() override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace quorlin
