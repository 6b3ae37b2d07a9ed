// The real message boxes and file choosers of the desktop, owned by the main dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include "merger/merger_user.h"

namespace quorlin {

class DesktopMergerUser : public MergerUser {
 public:
  // The window that owns the boxes and choosers; none until the dialog exists.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  Answer ShowMessage(std::string_view text, MessageButtons buttons) override;
  std::string PickOpenFile(const FileFilter& filter) override;
  std::string PickOutputFile() override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace quorlin
