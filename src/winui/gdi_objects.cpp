#include "winui/gdi_objects.h"

namespace lumen {

WindowIcons SetWindowIcons(HWND window, HINSTANCE instance, int iconId, UINT dpi) {
  // The icon file holds several sizes; the system takes the one nearest to the size asked for.
  const auto load = [&](int widthMetric, int heightMetric) {
    return IconHandle(static_cast<HICON>(LoadImageW(
        instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, GetSystemMetricsForDpi(widthMetric, dpi),
        GetSystemMetricsForDpi(heightMetric, dpi), LR_DEFAULTCOLOR)));
  };
  WindowIcons icons{load(SM_CXICON, SM_CYICON), load(SM_CXSMICON, SM_CYSMICON)};
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.bigIcon.Get()));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.smallIcon.Get()));
  return icons;
}

}  // namespace lumen
