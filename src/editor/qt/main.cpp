// Velmora: the colour-table editor of Lumenframe, one dialog for the life of the program.
#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <cstdlib>
#include <memory>
#include <optional>

#include "editor/qt/dialog_main.h"
#include "editor/qt/portal_color_picker.h"
#include "editor/qt/screen_cast_source.h"
#include "editor/qt/x11_screen_source.h"
#include "editor/screen_access.h"

namespace velmora {

// VELMORA_SCREEN=live, =picker or =screencast forces one way, for testing.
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
    // The screen cast's permission: ~/.config/Plumvantor/Velmora.conf, as Quorlin keeps its
    // settings beside it; the colour table stays Velmora's only file in the documents folder.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Plumvantor"),
                       applicationName());
    X11ScreenSource screen;
    std::optional<PortalColorPicker> picker;
    std::optional<ScreenCastSource> cast;
    const ScreenAccess access = SessionScreenAccess();
    if (access != ScreenAccess::LiveSampling) {
      picker.emplace(QDBusConnection::sessionBus());
    }
    if (access == ScreenAccess::ScreenCast) {
      cast.emplace(QDBusConnection::sessionBus(), settings);
    }
    const auto owned = cast     ? std::make_unique<CDialogMain>(documentsFolder, *cast, *picker)
                       : picker ? std::make_unique<CDialogMain>(documentsFolder, *picker)
                                : std::make_unique<CDialogMain>(documentsFolder, screen);
    CDialogMain& dialog = *owned;
    dialog.exec();
    return 0;
  }
};

// Under Wayland, Velmora reads the screen cast or picks through the portal and runs as a Wayland
// client where Qt can, through XWayland otherwise. Live sampling forced there needs X11, which
// then shows the X11 windows only.
void ChoosePlatform(ScreenAccess access) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return;
  }
  if (access != ScreenAccess::LiveSampling) {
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
