// A user of Velmora's storage commands whose answers a test scripts in advance.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"

namespace lumen_test {

// Records what the storage commands say and answers their questions from a queue.
class ScriptedUser : public velmora::ColorTableUser {
 public:
  void ShowMessage(const std::string& text) override;
  Answer Ask(const std::string& question, bool withCancel) override;
  std::optional<std::string> ChooseImportFile() override;
  // Exports to the scripted file with the colour-table filter selected.
  std::optional<velmora::ExportChoice> ChooseExportFile() override;

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> importChoices;
  std::deque<std::optional<std::string>> exportChoices;
  // A question or chooser came without a scripted answer.
  bool unscripted = false;
};

}  // namespace lumen_test
