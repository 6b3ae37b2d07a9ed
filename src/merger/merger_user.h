// What Quorlin's main dialog asks of the user: message boxes and file choosers, in the terms of no
// toolkit. Each front-end shows its system's real ones; tests script the answers.
#pragma once

#include <string>
#include <string_view>

#include "merger/main_dialog_rules.h"

namespace quorlin {

// The buttons of a message box; every box has the question icon and the title "Quorlin".
enum class MessageButtons { Ok, YesNo };

// The button that closed a message box; closing a Yes/No box otherwise answers No.
enum class Answer { Ok, Yes, No };

class MergerUser {
 public:
  virtual ~MergerUser() = default;

  // A message box owned by the main dialog, titled "Quorlin", with the question icon.
  virtual Answer ShowMessage(std::string_view text, MessageButtons buttons) = 0;

  // Lets the user choose one existing file that matches `filter`, with the system's default
  // title; its full path in UTF-8, or empty when the user cancels.
  virtual std::string PickOpenFile(const FileFilter& filter) = 0;

  // The save-file chooser of the output file: titled "Set output CSS File", with the CSS filter,
  // the default extension "css" and a question before an existing file is chosen. The full path
  // in UTF-8, or empty when the user cancels. Nothing is written to the file.
  virtual std::string PickOutputFile() = 0;
};

}  // namespace quorlin
