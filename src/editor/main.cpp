// Velmora: the colour-table editor of Lumenframe, one dialog for the life of the program.
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QStyleFactory>
#include <cstdlib>

#include "editor/dialog_main.h"
#include "editor/screen_source.h"

namespace velmora {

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
    QtScreenSource screen;
    CDialogMain dialog(documentsFolder, screen);
    dialog.exec();
    return 0;
  }
};

// Wayland refuses screen reads; where the session also offers X11, the sampler can see the
// screen through it.
void PreferX11WhereAvailable() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

}  // namespace velmora

int main(int argc, char** argv) {
  velmora::PreferX11WhereAvailable();
  velmora::CMainApp app(argc, argv);
  return app.InitInstance();
}
