// What the main dialog asks of the user: message boxes and file choosers. The program shows the
// system's own; tests script the answers.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "merger/main_dialog_rules.h"

namespace quorlin {

class MergerUser {
 public:
  virtual ~MergerUser() = default;

  // A message box owned by `owner`, titled "Quorlin", with `type`'s buttons and icon (MB_OK or
  // MB_YESNO with MB_ICONQUESTION); gives the button chosen: IDOK, IDYES or IDNO.
  virtual int ShowMessage(HWND owner, std::string_view text, UINT type) = 0;

  // Lets the user choose one existing file that matches `filter`, with the system's default
  // title; its full path, or empty when the user cancels.
  virtual std::string PickOpenFile(HWND owner, const FileFilter& filter) = 0;

  // The save-file chooser of the output file: titled "Set output CSS File", with the CSS filter,
  // the default extension "css" and a question before an existing file is chosen. The full path,
  // or empty when the user cancels. Nothing is written to the file.
  virtual std::string PickOutputFile(HWND owner) = 0;
};

// The system's message boxes and its common item dialogs (which need COM initialised on the
// calling thread; where they cannot be made, the chooser gives an empty path, as if cancelled).
class DesktopMergerUser : public MergerUser {
 public:
  int ShowMessage(HWND owner, std::string_view text, UINT type) override;
  std::string PickOpenFile(HWND owner, const FileFilter& filter) override;
  std::string PickOutputFile(HWND owner) override;
};

}  // namespace quorlin
