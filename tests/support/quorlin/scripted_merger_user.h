// A user of Quorlin's window whose answers the test scripts in advance and who remembers what was
// shown to them.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "merger/qt/merger_user.h"

namespace lumen_test {

struct ShownMessage {
  QString text;
  QMessageBox::StandardButtons buttons;
};

class ScriptedMergerUser : public quorlin::MergerUser {
 public:
  // Answers to Yes/No questions, used front first; without one the user says No. A box with
  // only OK is answered OK.
  QList<QMessageBox::StandardButton> answers;
  // Files picked in the open-file chooser, front first; without one the user cancels.
  QStringList openFiles;
  // Files picked in the output chooser, front first; without one the user cancels.
  QStringList outputFiles;

  QList<ShownMessage> messages;
  QStringList openFilters;
  int outputChoosers = 0;

  QMessageBox::StandardButton ShowMessage(QWidget*, const QString& text,
                                          QMessageBox::StandardButtons buttons) override {
    messages.append({text, buttons});
    if (buttons == QMessageBox::Ok) {
      return QMessageBox::Ok;
    }
    return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
  }

  QString PickOpenFile(QWidget*, const QString& filter) override {
    openFilters.append(filter);
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
  }

  QString PickOutputFile(QWidget*) override {
    ++outputChoosers;
    return outputFiles.isEmpty() ? QString() : outputFiles.takeFirst();
  }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const ShownMessage& message : messages) {
      texts.append(message.text);
    }
    return texts;
  }
};

}  // namespace lumen_test
