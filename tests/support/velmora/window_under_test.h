// What Velmora's window tests share: a fake screen, colour-table files in a temporary documents
// folder, a shown main dialog, and pixel reading.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "editor/qt/dialog_main.h"
#include "editor/sampler_geometry.h"
#include "support/velmora/scripted_user.h"

namespace lumen_test {

// One screen of known pixels with a cursor that the test moves.
class FakeScreen : public velmora::ScreenSource {
 public:
  FakeScreen();
  std::optional<velmora::DesktopLayout> ReadLayout() override;
  bool ReadPixels(const velmora::PixelRect& area, std::span<velmora::ColorValue> pixels) override;

  QImage image;
  QPoint cursor{100, 100};
  bool readable = true;
  // Every read shows a colour not seen before, as a screen playing a film would.
  bool changing = false;
  int reads = 0;
};

// The fake screen's colour at (x, y): every pixel differs from its neighbours.
velmora::ColorValue ScreenColor(int x, int y);
inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 200;

// Entry i of a test table: named "c<i>", red i, green 100, blue 200.
velmora::ColorValue TableColor(int index);

// A documents folder with its colour table.
class Documents {
 public:
  Documents();
  std::string Folder() const;
  QString TablePath() const;
  // Writes color.xml with `count` test entries.
  void WriteTable(int count) const;
  void WriteFile(const QByteArray& bytes) const;
  QByteArray ReadTable() const;

 private:
  QTemporaryDir folder;
};

// The markup text of a table of `count` test entries, or of the given test entries in order.
QByteArray TableText(int count);
QByteArray TableText(const std::vector<int>& entries);

// A shown dialog over a documents folder, a scripted user and a fake screen, or a colour
// picker in the screen's place.
struct OpenDialog {
  explicit OpenDialog(int tableEntries = -1);  // -1: no color.xml yet
  OpenDialog(int tableEntries, velmora::PortalColorPicker& picker);
  ~OpenDialog();
  // Shows the dialog and waits until it is on screen.
  bool Show();
  template <typename Widget>
  Widget* Control(const char* objectName) const {
    return dialog->findChild<Widget*>(QLatin1String(objectName));
  }
  QImage Grab() const;
  // A press and release of the left button at a client point, routed as the platform routes it.
  void Click(QPoint at) const;

  Documents documents;
  ScriptedUser user;
  FakeScreen screen;
  std::unique_ptr<velmora::CDialogMain> dialog;
};

QStringList Texts(const std::vector<std::string>& texts);

// Runs `inspect` on the modal dialog that the next call opens, once it is up, and closes the
// dialog should a failed check leave it open.
template <typename Dialog>
void WhenModal(std::function<void(Dialog*)> inspect) {
  QTimer::singleShot(0, [inspect] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (QWidget* other = QApplication::activeModalWidget()) {
        other->close();
      }
      QFAIL("no modal dialog of the expected kind");
    }
    inspect(dialog);
    if (dialog->isVisible()) {
      dialog->close();
    }
  });
}

// The texts of the sampler's read-only R/G/B fields, and the texts they show for `color`.
QStringList SampledFields(const velmora::CDialogMain& dialog);
QStringList FieldsOf(velmora::ColorValue color);

// Replaces the text of `edit` as a user's typing would.
void TypeInto(QLineEdit* edit, const QString& text);

// "r,g,b" of a pixel or a colour value, for readable comparisons.
QString PixelText(const QImage& image, int x, int y);
QString ColorText(velmora::ColorValue color);
QString ColorText(int red, int green, int blue);

// The list's font, as the list must show its texts.
QFont ExpectedListFont();
// `region` of a picture of `background` with `texts` drawn by their top-left corners.
QImage TextReference(const QRect& region, const QColor& background, const QColor& textColor,
                     const std::vector<std::pair<QPoint, QString>>& texts);

}  // namespace lumen_test
