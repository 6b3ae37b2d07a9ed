// A user of Quorlin's main dialog whose answers the test scripts in advance and who remembers what
// was shown to them; the same for the windows of both toolkits.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "merger/merger_user.h"

namespace lumen_test {

struct ShownMessage {
  std::string text;
  quorlin::MessageButtons buttons;
};

struct OpenChooser {
  std::string description;
  std::string pattern;
};

class ScriptedMergerUser : public quorlin::MergerUser {
 public:
  // Answers to Yes/No questions, used front first; without one the user says No. A box with
  // only OK is answered OK.
  std::deque<quorlin::Answer> answers;
  // Files picked in the open-file chooser, front first; without one the user cancels.
  std::deque<std::string> openFiles;
  // Files picked in the output chooser, front first; without one the user cancels.
  std::deque<std::string> outputFiles;

  std::vector<ShownMessage> messages;
  std::vector<OpenChooser> openChoosers;
  int outputChoosers = 0;

  quorlin::Answer ShowMessage(std::string_view text, quorlin::MessageButtons buttons) override {
    messages.push_back({std::string(text), buttons});
    if (buttons == quorlin::MessageButtons::Ok)
      return quorlin::Answer::Ok;
    return Take(answers, quorlin::Answer::No);
  }

  std::string PickOpenFile(const quorlin::FileFilter& filter) override {
    openChoosers.push_back({std::string(filter.description), std::string(filter.pattern)});
    return Take(openFiles, std::string());
  }

  std::string PickOutputFile() override {
    ++outputChoosers;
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
