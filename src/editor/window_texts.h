// The fixed texts of Velmora's window that both front-ends show.
#pragma once

#include <string>
#include <string_view>

#include "colortable/palette_files.h"

namespace velmora {

// The title of every message box and question.
inline constexpr std::string_view kProgramTitle = "Velmora";
// What the name edit holds at start.
inline constexpr std::string_view kInitialColorName = "Royal Blue";
// Add of a colour that the table already holds.
inline constexpr std::string_view kColorAlreadyListedMessage = "The color already in the list.";
// Add of a name that the file could not be read back with.
inline constexpr std::string_view kNameNotStorableMessage =
    "The name cannot be stored: a double quote needs a backslash before it, and a name cannot end "
    "with a backslash.";
// Add of a name with a character outside the system's code page is refused with
// kNameOutsideCodePageMessage, which Import of a palette with such a name shows too.

// The name edit's menu entry that puts `name`, the new colour's nearest CSS name, into the edit.
inline std::string UseNearestNameCaption(std::string_view name) {
  return "Use the name " + std::string(name);
}

// Over the sampler's view while the screen cannot be read.
inline constexpr std::string_view kScreenUnreadableText = "Screen cannot be read";
// The status of a copy or paste while another program holds the clipboard; the user can try
// again.
inline constexpr std::string_view kClipboardBusyStatus =
    "The clipboard is in use by another program.";

}  // namespace velmora
