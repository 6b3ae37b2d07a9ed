// Texts cross into Qt at the window's edge: the rules and the cores keep UTF-8 bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorlin {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string ToUtf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace quorlin
