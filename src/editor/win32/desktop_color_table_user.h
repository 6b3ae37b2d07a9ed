// The storage commands' messages, questions and file choosers as Windows shows them.
#pragma once

#include <windows.h>

#include "colortable/color_table_file.h"

namespace velmora {

// Every box is titled "Velmora" and modal over the owner: a message has only OK and the
// exclamation icon, a question the question icon. The choosers are the system's common item
// dialogs; the paths that they give are UTF-8.
class DesktopColorTableUser : public ColorTableUser {
 public:
  // The owner may be set later, once the dialog exists.
  explicit DesktopColorTableUser(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  void ShowMessage(const std::string& text) override;
  Answer Ask(const std::string& question, bool withCancel) override;
  std::optional<std::string> ChooseImportFile() override;
  std::optional<std::string> ChooseExportFile() override;

 private:
  HWND owner_;
};

}  // namespace velmora
