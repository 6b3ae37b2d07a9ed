// How Velmora reaches the screen's colours in a desktop session, free of any toolkit.
#pragma once

#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

enum class ScreenAccess {
  // The sampler reads the screen live around the pointer, and Enter takes its pixel (X11).
  LiveSampling,
  // Enter asks the desktop's own colour picker, as a Wayland session lets no client read the
  // screen, not even through XWayland.
  DesktopPicker,
  // The sampler reads the desktop's screen cast (the portal's ScreenCast and PipeWire), which a
  // Wayland session offers once the user allows it; where it cannot, the desktop's picker.
  ScreenCast,
};

// The way for a session described by three environment values, each empty when unset:
// `forced` ("live", "picker" or "screencast", for testing; anything else is ignored), the
// session type (XDG_SESSION_TYPE) and the Wayland display (WAYLAND_DISPLAY). A session type of
// "x11" or "wayland" decides; without one, a Wayland display means Wayland, whose way is the
// screen cast.
ScreenAccess ChooseScreenAccess(std::string_view forced, std::string_view sessionType,
                                std::string_view waylandDisplay);

// A colour of three channels from 0 to 1, as the desktop portal gives it: each channel is
// rounded to the nearest of 0..255; values beyond the range and NaN are clamped (NaN to 0).
ColorValue ColorFromUnitChannels(double red, double green, double blue);

}  // namespace velmora
