// Velmora: the colour-table editor of Lumenframe, one dialog for the life of the program.
#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QStandardPaths>
#include <QStyleFactory>
#include <cstdlib>
#include <memory>
#include <optional>

#include "editor/qt/dialog_main.h"
#include "editor/qt/portal_color_picker.h"
#include "editor/qt/x11_screen_source.h"
#include "editor/screen_access.h"

namespace velmora {

// VELMORA_SCREEN=live or =picker forces one way, for testing.
ScreenAccess SessionScreenAccess() {
  return ChooseScreenAccess(qgetenv("VELMORA_SCREEN").toStdString(),
                            qgetenv("XDG_SESSION_TYPE").toStdString(),
                            qgetenv("WAYLAND_DISPLAY").toStdString());
}

class CMainApp : public QApplication {
 public:
  CMainApp(int& argc, char** argv) : QApplication(argc, argv) {}

  // Runs the main dialog modally; the program ends when it closes.
  int InitInstance() {
    setApplicationName(QStringLiteral("Velmora"));
    // The dialog's look is the classic one of its template.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
      setStyle(classic);
    }
    const std::string documentsFolder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toStdString();
    X11ScreenSource screen;
    std::optional<PortalColorPicker> picker;
    if (SessionScreenAccess() == ScreenAccess::DesktopPicker) {
      picker.emplace(QDBusConnection::sessionBus());
    }
    const auto owned = picker ? std::make_unique<CDialogMain>(documentsFolder, *picker)
                              : std::make_unique<CDialogMain>(documentsFolder, screen);
    CDialogMain& dialog = *owned;
    dialog.exec();
    return 0;
  }
};

// Under Wayland, Velmora picks through the portal and runs as a Wayland client where Qt can,
// through XWayland otherwise. Live sampling forced there needs X11, which then shows the X11
// windows only.
void ChoosePlatform(ScreenAccess access) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return;
  }
  if (access == ScreenAccess::DesktopPicker) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace velmora

int main(int argc, char** argv) {
  velmora::ChoosePlatform(velmora::SessionScreenAccess());
  velmora::CMainApp app(argc, argv);
  return app.InitInstance();
}
