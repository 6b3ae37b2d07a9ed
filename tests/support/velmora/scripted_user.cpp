/*
 * Plays the user for the storage commands: messages and questions are logged in order, and replies
 * come off the front of queues that the test fills beforehand. An empty queue sets unscripted and
 * gives a refusal.
 */
#include "support/velmora/scripted_user.h"

#include "support/velmora/export_choice.h"

namespace lumen_test {

void ScriptedUser::ShowMessage(const std::string& text) {
  messages.push_back(text);
}

velmora::ColorTableUser::Answer ScriptedUser::Ask(const std::string& question, bool withCancel) {
  questions.push_back(question);
  if (answers.empty()) {
    unscripted = true;
    // No is the refusal where the question offers no Cancel.
    return withCancel ? Answer::Cancel : Answer::No;
  }
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUser::ChooseImportFile() {
  if (importChoices.empty()) {
    unscripted = true;
    return std::nullopt;
  }
  // A queued nullopt is a scripted cancel and leaves unscripted alone.
  std::optional<std::string> choice = importChoices.front();
  importChoices.pop_front();
  return choice;
}

std::optional<velmora::ExportChoice> ScriptedUser::ChooseExportFile() {
  if (exportChoices.empty()) {
    unscripted = true;
    return std::nullopt;
  }
  std::optional<std::string> choice = exportChoices.front();
  exportChoices.pop_front();
  return ColorTableExport(choice);
}

}  // namespace lumen_test
