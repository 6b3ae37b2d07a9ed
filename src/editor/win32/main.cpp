// Velmora.exe: the colour-table editor of Lumenframe, one dialog for the life of the program.
#include <windows.h>

#include <commctrl.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "editor/win32/desktop_color_table_user.h"
#include "editor/win32/desktop_screen_source.h"
#include "editor/win32/dialog_main.h"
#include "editor/win32/window_text.h"

namespace velmora {

// The user's documents folder (FOLDERID_Documents) in UTF-8; empty when the shell knows none,
// so that the start-up load fails with its message.
std::string DocumentsFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path)) &&
      path != nullptr) {
    folder = lumen::Utf8FromWide(path);
  }
  CoTaskMemFree(path);
  return folder;
}

class CMainApp {
 public:
  explicit CMainApp(HINSTANCE instance) : instance_(instance) {}

  // Runs the main dialog; the program ends when it closes.
  int InitInstance() {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The file choosers are COM objects of the shell.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    {
      DesktopColorTableUser user;
      DesktopScreenSource screen;
      CDialogMain dialog(instance_, DocumentsFolder(), user, screen);
      lumen::RunMessageLoop(dialog);
    }
    if (SUCCEEDED(com)) {
      CoUninitialize();
    }
    return 0;
  }

 private:
  HINSTANCE instance_;
};

}  // namespace velmora

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  velmora::CMainApp app(instance);
  return app.InitInstance();
}
