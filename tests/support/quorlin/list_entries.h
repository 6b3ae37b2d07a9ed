// Reading Quorlin's window lists as a test sees them.
#pragma once

#include <QListWidget>
#include <QStringList>

namespace lumen_test {

// The texts of the list's rows, top to bottom.
inline QStringList Entries(const QListWidget* list) {
  QStringList entries;
  for (int row = 0; row < list->count(); ++row) {
    entries.append(list->item(row)->text());
  }
  return entries;
}

}  // namespace lumen_test
