// A user of Quorlin.exe's window whose answers the test scripts in advance and who remembers what
// was shown to them.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "merger/win32/merger_user.h"

namespace lumen_test {

struct ShownMessage {
  HWND owner;
  std::string text;
  UINT type;
};

struct OpenChooser {
  HWND owner;
  std::string description;
  std::string pattern;
};

class ScriptedMergerUser : public quorlin::MergerUser {
 public:
  // Answers to Yes/No questions, used front first; without one the user says No. A box with
  // only OK is answered OK.
  std::deque<int> answers;
  // Files picked in the open-file chooser, front first; without one the user cancels.
  std::deque<std::string> openFiles;
  // Files picked in the output chooser, front first; without one the user cancels.
  std::deque<std::string> outputFiles;

  std::vector<ShownMessage> messages;
  std::vector<OpenChooser> openChoosers;
  std::vector<HWND> outputChoosers;

  int ShowMessage(HWND owner, std::string_view text, UINT type) override {
    messages.push_back({owner, std::string(text), type});
    if ((type & MB_TYPEMASK) == MB_OK)
      return IDOK;
    return Take(answers, IDNO);
  }

  std::string PickOpenFile(HWND owner, const quorlin::FileFilter& filter) override {
    openChoosers.push_back({owner, std::string(filter.description), std::string(filter.pattern)});
    return Take(openFiles, std::string());
  }

  std::string PickOutputFile(HWND owner) override {
    outputChoosers.push_back(owner);
    return Take(outputFiles, std::string());
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : messages)
      texts.push_back(message.text);
    return texts;
  }

 private:
  template <class Value>
  static Value Take(std::deque<Value>& queue, Value none) {
    if (queue.empty())
      return none;
    Value front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
};

}  // namespace lumen_test
