// Quorlin: merges CSS files and points the HTML pages that use them at the result.
#include <QApplication>
#include <QSettings>

#include "merger/qt/dialog_main.h"
#include "merger/qt/merger_user.h"

namespace quorlin {

class CMainApp : public QApplication {
 public:
  CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Plumvantor"));
    setApplicationName(QStringLiteral("Quorlin"));
    setDesktopFileName(QStringLiteral("quorlin"));
    setWindowIcon(QuorlinIcon());
  }

  // Runs the main dialog; the program ends when it closes.
  int InitInstance() {
    // The per-user store: ~/.config/Plumvantor/Quorlin.conf on Linux.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organizationName(),
                       applicationName());
    DesktopMergerUser user;
    CDialogMain dialog(settings, user);
    user.SetOwner(&dialog);
    dialog.exec();
    return 0;
  }
};

}  // namespace quorlin

int main(int argc, char** argv) {
  quorlin::CMainApp app(argc, argv);
  return app.InitInstance();
}
