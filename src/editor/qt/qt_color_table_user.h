// The storage commands' questions, messages and file choosers as Qt dialogs over the editor.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "colortable/color_table_file.h"

namespace velmora {

// Every box is titled "Velmora". A message has only OK and the warning icon; a question has
// the question icon.
class QtColorTableUser : public ColorTableUser {
 public:
  // The boxes and choosers are modal over `owner`, or over the application without one.
  explicit QtColorTableUser(QWidget* owner = nullptr) : owner(owner) {}

  void ShowMessage(const std::string& text) override;
  Answer Ask(const std::string& question, bool withCancel) override;
  std::optional<std::string> ChooseImportFile() override;
  std::optional<ExportChoice> ChooseExportFile() override;

 private:
  QPointer<QWidget> owner;
};

// A chooser's filter in Qt's "description (pattern)" form.
QString QtFileFilter(const FileFilter& filter);

}  // namespace velmora
