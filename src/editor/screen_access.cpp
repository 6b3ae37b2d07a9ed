/*
 * Picks how to read the screen, a forced way before the session type, and packs unit colour
 * channels into one value.
 */
#include "editor/screen_access.h"

#include <cmath>

namespace velmora {

namespace {

int ChannelFromUnit(double value) {
  if (!(value > 0.0)) {
    return 0;  // also NaN
  }
  if (value >= 1.0) {
    return 255;
  }
  // Only values between 0 and 1 get here: 0.5 gives 127.5, which lround takes to 128.
  return static_cast<int>(std::lround(value * 255.0));
}

}  // namespace

ScreenAccess ChooseScreenAccess(std::string_view forced, std::string_view sessionType,
                                std::string_view waylandDisplay) {
  if (forced == "live") {
    return ScreenAccess::LiveSampling;
  }
  if (forced == "picker") {
    return ScreenAccess::DesktopPicker;
  }
  if (forced == "screencast") {
    return ScreenAccess::ScreenCast;
  }
  if (sessionType == "x11") {
    return ScreenAccess::LiveSampling;
  }
  if (sessionType == "wayland" || !waylandDisplay.empty()) {
    return ScreenAccess::ScreenCast;
  }
  return ScreenAccess::LiveSampling;
}

ColorValue ColorFromUnitChannels(double red, double green, double blue) {
  // Red lies in the lowest byte, so (1, 0, 0) gives 0x0000FF.
  return ChannelFromUnit(red) | ChannelFromUnit(green) << 8 | ChannelFromUnit(blue) << 16;
}

}  // namespace velmora
