// Quorlin.exe: merges CSS files and points the HTML pages that use them at the result.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "merger/win32/dialog_main.h"
#include "merger/win32/merger_user.h"
#include "merger/win32/registry_settings.h"

namespace quorlin {

class CMainApp {
 public:
  explicit CMainApp(HINSTANCE instance) : instance_(instance) {}

  // Runs the main dialog over the program's settings key; the program ends when it closes.
  int InitInstance(int showCommand) {
    // The progress bar and the visual styles of the common controls, version 6 by the manifest.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The file choosers are COM objects of the shell, and the lists take drags through OLE.
    const HRESULT ole = OleInitialize(nullptr);
    HKEY settings = OpenProgramSettingsKey();
    {
      DesktopMergerUser user;
      CDialogMain dialog(instance_, settings, user);
      user.SetOwner(dialog.Window());
      if (dialog.Window() != nullptr)
        ShowWindow(dialog.Window(), showCommand);
      lumen::RunMessageLoop(dialog);
    }
    if (settings != nullptr)
      RegCloseKey(settings);
    if (SUCCEEDED(ole))
      OleUninitialize();
    return 0;
  }

 private:
  HINSTANCE instance_;
};

}  // namespace quorlin

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  quorlin::CMainApp app(instance);
  return app.InitInstance(showCommand);
}
