// The sampler on a desktop's screen cast, with no compositor: a private bus with a scripted
// portal, a headless PipeWire daemon and a test source that streams a known picture with the
// pointer as metadata (support/velmora/screen_cast_desktop.h); the dialog on the offscreen
// platform. The view, the fields and Enter are checked against the picture at points in the
// middle and at the edges of one, a scaled and two monitors and of one stream without a place.
#include <QCheckBox>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "editor/qt/dialog_main.h"
#include "editor/qt/portal_color_picker.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/screen_cast_source.h"
#include "support/qt_test_main.h"
#include "support/velmora/screen_cast_desktop.h"
#include "support/velmora/screen_cast_picture.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::CastMonitor;
using lumen_test::ColorText;
using lumen_test::Documents;
using lumen_test::FieldsOf;
using lumen_test::PixelText;
using lumen_test::SampledFields;
using lumen_test::ScreenCastDesktop;
using lumen_test::ScriptedUser;

const QString kShareHint = QStringLiteral("Click or press Enter to share the screen");
const QString kWaiting = QStringLiteral("Waiting for the desktop");
const QString kPickHint = QStringLiteral("Press Enter to pick a colour from the screen");

// Where the pointer goes: on stream `stream` at `at` of its pixels, by a picture or by a buffer
// that carries only the pointer; the square that the view must then show.
struct CastPoint {
  const char* name;
  int stream;
  QPoint at;
  bool pointerOnly;
  PixelPoint origin;
};

struct CastLayout {
  std::vector<CastMonitor> monitors;
  // Where each stream's pixels lie on the desktop, worked out by hand.
  std::vector<PixelRect> physical;
  std::vector<CastPoint> points;
};

CastLayout LayoutNamed(const QString& name) {
  if (name == QLatin1String("one monitor")) {
    return {{{QSize(640, 400), QRect(0, 0, 640, 400)}},
            {{0, 0, 640, 400}},
            {{"top-left corner", 0, {0, 0}, false, {0, 0}},
             {"odd position, pointer only", 0, {101, 301}, true, {91, 291}},
             {"top-right pixel", 0, {639, 0}, false, {619, 0}},
             {"bottom-right pixel, outside the square", 0, {639, 399}, true, {619, 379}}}};
  }
  if (name == QLatin1String("one scaled monitor")) {
    // 640 x 400 logical pixels at scale 2: the stream's pixels are the physical ones.
    return {{{QSize(1280, 800), QRect(0, 0, 640, 400)}},
            {{0, 0, 1280, 800}},
            {{"odd physical position", 0, {1001, 701}, false, {991, 691}},
             {"bottom-left pixel", 0, {0, 799}, true, {0, 779}},
             {"bottom-right pixel", 0, {1279, 799}, false, {1259, 779}}}};
  }
  if (name == QLatin1String("two monitors")) {
    // 400 x 300 at (0,100) left of 640 x 480 at (400,0): gaps above and below the left one.
    return {
        {{QSize(400, 300), QRect(0, 100, 400, 300)}, {QSize(640, 480), QRect(400, 0, 640, 480)}},
        {{0, 100, 400, 400}, {400, 0, 1040, 480}},
        {{"left monitor's top-left below the gap", 0, {0, 0}, false, {0, 90}},
         {"edge between the monitors", 1, {0, 150}, true, {390, 140}},
         {"left monitor's bottom-right above the gap", 0, {399, 299}, false, {389, 389}},
         {"desktop's bottom-right pixel", 1, {639, 479}, true, {1019, 459}}}};
  }
  // One stream for the whole desktop, without a place.
  return {{{QSize(800, 500), std::nullopt}},
          {{0, 0, 800, 500}},
          {{"middle", 0, {400, 250}, true, {390, 240}}, {"left edge", 0, {3, 17}, false, {0, 7}}}};
}

ColorValue ExpectedColor(const CastLayout& layout, PixelPoint at, int generation = 0) {
  for (std::size_t k = 0; k < layout.physical.size(); ++k) {
    const PixelRect& place = layout.physical[k];
    if (place.Contains(at)) {
      const lumen_test::CastRgb rgb = lumen_test::CastPictureRgb(
          static_cast<int>(k), at.x - place.left, at.y - place.top, generation);
      return MakeColorValue(rgb.red, rgb.green, rgb.blue);
    }
  }
  return 0;  // outside every monitor
}

QImage Grab(QWidget& dialog) {
  return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ScreenCastTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsFolder;
  std::unique_ptr<ScreenCastDesktop> desktop;
  std::optional<QDBusConnection> appBus;
  std::unique_ptr<QSettings> settings;
  std::unique_ptr<ScreenCastSource> cast;
  std::unique_ptr<PortalColorPicker> picker;
  Documents documents;
  ScriptedUser user;
  std::unique_ptr<CDialogMain> dialog;
  int connections = 0;

  // A desktop of `monitors` whose portal takes `portalOptions`, and a shown dialog on it.
  void Open(const std::vector<CastMonitor>& monitors, const QStringList& portalOptions,
            const QStringList& sourceOptions = {}) {
    desktop = std::make_unique<ScreenCastDesktop>(monitors, portalOptions, sourceOptions);
    QVERIFY2(desktop->Failure().isEmpty(), qPrintable(desktop->Failure()));
    appBus = QDBusConnection::connectToBus(desktop->BusAddress(),
                                           QStringLiteral("velmora%1").arg(++connections));
    QVERIFY(appBus->isConnected());
    OpenDialog();
  }

  // The dialog again, with the settings as the last one left them.
  void OpenDialog() {
    dialog.reset();
    cast.reset();
    picker.reset();
    settings = std::make_unique<QSettings>(settingsFolder.filePath(QStringLiteral("Velmora.conf")),
                                           QSettings::IniFormat);
    cast = std::make_unique<ScreenCastSource>(*appBus, *settings);
    picker = std::make_unique<PortalColorPicker>(*appBus);
    dialog = std::make_unique<CDialogMain>(documents.Folder(), user, *cast, *picker);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  }

  QLabel* Message() const { return dialog->findChild<QLabel*>(QStringLiteral("samplerMessage")); }
  QCheckBox* Box() const { return dialog->findChild<QCheckBox*>(QStringLiteral("samplerCheck")); }

  void ClickTheView() {
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 420));
  }

  // Clicks the view and waits until frames show.
  void StartSharing(std::size_t streams = 1) {
    QCOMPARE(Message()->text(), kShareHint);
    ClickTheView();
    WaitForPictures(streams);
  }

  // Waits until the view has a picture of every stream. A desktop sends pictures as its screen
  // changes; the one it sends as a reader comes may go out before the reader runs, so these
  // screens keep changing until then, a few times a second: a flood of whole pictures would hold
  // up the buffers that the test sends next behind it.
  void WaitForPictures(std::size_t streams) {
    QElapsedTimer sent;
    QVERIFY(QTest::qWaitFor(
        [&] {
          if (!sent.isValid() || sent.elapsed() >= 200) {
            sent.start();
            for (std::size_t k = 0; k < streams; ++k) {
              desktop->Send(QStringLiteral("picture %1").arg(k));
            }
          }
          const std::optional<DesktopLayout> layout = cast->ReadLayout();
          return cast->CurrentState() == ScreenCastSource::State::Running && layout &&
                 layout->screens.size() == streams;
        },
        10000));
    QVERIFY(Message()->isHidden());
  }

  // The view's 20 x 20 blocks, the swatch, the fields and Enter, against the picture.
  void CheckView(const CastLayout& layout, PixelPoint origin, PixelPoint pointer,
                 int generation = 0) {
    const ColorValue underPointer = ExpectedColor(layout, pointer, generation);
    // A buffer crosses two processes and a thread; the sanitizers' build on a busy machine may
    // take seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(SampledFields(*dialog), FieldsOf(underPointer), 15000);
    const QImage image = Grab(*dialog);
    for (int row = 0; row < 20; ++row) {
      for (int column = 0; column < 20; ++column) {
        const int x = 280 + 4 * column + 2;
        const int y = 352 + 4 * row + 2;
        if (x >= 319 && x <= 325 && y >= 391 && y <= 397 && !(column == 10 && row == 10)) {
          continue;  // under the marker's lines
        }
        const PixelPoint at{origin.x + column, origin.y + row};
        QVERIFY2(PixelText(image, x, y) == ColorText(ExpectedColor(layout, at, generation)),
                 qPrintable(QStringLiteral("desktop pixel (%1,%2): %3")
                                .arg(at.x)
                                .arg(at.y)
                                .arg(PixelText(image, x, y))));
      }
    }
    QCOMPARE(PixelText(image, 410, 392), ColorText(underPointer));
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit")), Qt::Key_Return);
    QCOMPARE(ColorText(dialog->NewColor()), ColorText(underPointer));
  }

 private slots:
  void cleanup() {
    dialog.reset();
    cast.reset();
    picker.reset();
    settings.reset();
    QFile::remove(settingsFolder.filePath(QStringLiteral("Velmora.conf")));
    if (appBus) {
      QDBusConnection::disconnectFromBus(appBus->name());
      appBus.reset();
    }
    desktop.reset();
  }

  void viewAndEnterShowTheCastPixels_data() {
    QTest::addColumn<QString>("layout");
    for (const char* name :
         {"one monitor", "one scaled monitor", "two monitors", "one stream without a place"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }
  void viewAndEnterShowTheCastPixels() {
    QFETCH(QString, layout);
    const CastLayout cast = LayoutNamed(layout);
    Open(cast.monitors, {});
    StartSharing(cast.monitors.size());
    for (const CastPoint& point : cast.points) {
      desktop->Send(QStringLiteral("%1 %2 %3 %4")
                        .arg(point.pointerOnly ? "move" : "frame")
                        .arg(point.stream)
                        .arg(point.at.x())
                        .arg(point.at.y()));
      const PixelRect& place = cast.physical[static_cast<std::size_t>(point.stream)];
      const PixelPoint pointer{place.left + point.at.x(), place.top + point.at.y()};
      CheckView(cast, point.origin, pointer);
      if (QTest::currentTestFailed()) {
        qWarning("at the point \"%s\"", point.name);
        return;
      }
    }
  }

  void buffersWithoutAPictureKeepTheLastOne() {
    const CastLayout layout = LayoutNamed(QStringLiteral("one monitor"));
    Open(layout.monitors, {});
    StartSharing();
    desktop->Send(QStringLiteral("frame 0 50 60"));
    CheckView(layout, {40, 50}, {50, 60});
    // The pointer alone moves: the kept picture shows around it.
    desktop->Send(QStringLiteral("move 0 200 100"));
    CheckView(layout, {190, 90}, {200, 100});
    // Buffers marked corrupted change nothing, neither the picture nor the pointer; the next
    // pointer-only buffer still shows the picture from before them.
    desktop->Send(QStringLiteral("corrupt 0 300 300"));
    desktop->Send(QStringLiteral("corruptchunk 0 310 310"));
    desktop->Send(QStringLiteral("move 0 120 80"));
    CheckView(layout, {110, 70}, {120, 80});
  }

  void ctrlArrowsMoveTheViewsCentreUntilThePointerMoves() {
    const CastLayout layout = LayoutNamed(QStringLiteral("one monitor"));
    Open(layout.monitors, {});
    StartSharing();
    desktop->Send(QStringLiteral("frame 0 100 100"));
    CheckView(layout, {90, 90}, {100, 100});
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    // No program may move a Wayland desktop's pointer: the view centres on a point beside it.
    QTest::keyClick(name, Qt::Key_Right, Qt::ControlModifier);
    CheckView(layout, {91, 90}, {101, 100});
    QTest::keyClick(name, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    CheckView(layout, {91, 80}, {101, 90});
    // A new picture with the pointer where it was keeps the offset; the pointer's move drops it.
    desktop->Send(QStringLiteral("picture 0"));
    desktop->Send(QStringLiteral("move 0 200 150"));
    CheckView(layout, {190, 140}, {200, 150});
  }

  void theDesktopsRefusalFallsBackToThePicker_data() {
    QTest::addColumn<QStringList>("portalOptions");
    QTest::addColumn<QStringList>("sourceOptions");
    QTest::newRow("the user refuses") << QStringList{"--refuse", "Start"} << QStringList();
    QTest::newRow("the user cancels the choice")
        << QStringList{"--cancel", "SelectSources"} << QStringList();
    QTest::newRow("a portal without screen cast")
        << QStringList{"--no-screencast"} << QStringList();
    QTest::newRow("a portal without pointer metadata")
        << QStringList{"--cursor-modes", "3"} << QStringList();
    QTest::newRow("streams without pointer metadata")
        << QStringList() << QStringList{"--no-cursor-meta"};
  }
  void theDesktopsRefusalFallsBackToThePicker() {
    QFETCH(QStringList, portalOptions);
    QFETCH(QStringList, sourceOptions);
    Open({{QSize(320, 200), QRect(0, 0, 320, 200)}},
         portalOptions + QStringList{"--pick-color", "10,20,30"}, sourceOptions);
    QCOMPARE(Message()->text(), kShareHint);
    QVERIFY(desktop->PortalLines().filter(QStringLiteral("call CreateSession")).isEmpty());
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit")), Qt::Key_Return);
    QTRY_VERIFY(Message() != nullptr && Message()->text() == kPickHint);
    QVERIFY(!Box()->isEnabled());
    QCOMPARE(SampledFields(*dialog), (QStringList{"", "", ""}));
    // Enter now asks the desktop's picker, as where no screen cast exists.
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit")), Qt::Key_Return);
    QTRY_COMPARE(ColorText(dialog->NewColor()), QStringLiteral("10,20,30"));
    QCOMPARE(settings->value(QLatin1String(kRestoreTokenKey)).toString(), QString());
  }

  void thePermissionIsKeptForTheNextStart() {
    const CastLayout layout = LayoutNamed(QStringLiteral("one monitor"));
    Open(layout.monitors, {"--restore-token", "first-token"});
    StartSharing();
    const QVariantMap first = desktop->OptionsOfCall(QStringLiteral("SelectSources"));
    QCOMPARE(first.value(QStringLiteral("types")).toUInt(), 1u);
    QCOMPARE(first.value(QStringLiteral("multiple")).toBool(), true);
    QCOMPARE(first.value(QStringLiteral("cursor_mode")).toUInt(), 4u);
    QCOMPARE(first.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    QVERIFY(!first.contains(QStringLiteral("restore_token")));
    QCOMPARE(settings->value(QLatin1String(kRestoreTokenKey)).toString(),
             QStringLiteral("first-token"));

    // The next start opens the cast at once, with the token, and no click.
    OpenDialog();
    WaitForPictures(1);
    QCOMPARE(desktop->OptionsOfCall(QStringLiteral("SelectSources"))
                 .value(QStringLiteral("restore_token"))
                 .toString(),
             QStringLiteral("first-token"));
    QCOMPARE(desktop->PortalLines().filter(QStringLiteral("call Start")).size(), 2);
    desktop->Send(QStringLiteral("move 0 33 44"));
    CheckView(layout, {23, 34}, {33, 44});
  }

  void untickingTheBoxClosesTheSession() {
    const CastLayout layout = LayoutNamed(QStringLiteral("one monitor"));
    Open(layout.monitors, {});
    StartSharing();
    desktop->Send(QStringLiteral("frame 0 70 80"));
    CheckView(layout, {60, 70}, {70, 80});
    Box()->click();
    QVERIFY(desktop->WaitForPortalLine(QStringLiteral("close session ")));
    QCOMPARE(cast->CurrentState(), ScreenCastSource::State::Closed);
    // The view keeps the last picture, and Enter its colour.
    QVERIFY(Message()->isHidden());
    CheckView(layout, {60, 70}, {70, 80});

    Box()->click();
    WaitForPictures(1);
    QCOMPARE(desktop->PortalLines().filter(QStringLiteral("call CreateSession")).size(), 2);
    desktop->Send(QStringLiteral("move 0 90 95"));
    CheckView(layout, {80, 85}, {90, 95});
  }

  void aStalledQuestionIsWithdrawnWhenUnticked() {
    Open({{QSize(320, 200), QRect(0, 0, 320, 200)}}, {"--stall", "Start"});
    ClickTheView();
    QVERIFY(desktop->WaitForPortalLine(QStringLiteral("call Start")));
    QCOMPARE(Message()->text(), kWaiting);
    Box()->click();
    QVERIFY(desktop->WaitForPortalLine(QStringLiteral("close request ")));
    QVERIFY(desktop->WaitForPortalLine(QStringLiteral("close session ")));
    QVERIFY(Message()->isHidden());
  }

  void theDesktopEndingTheSharingAsksAgain() {
    Open({{QSize(320, 200), QRect(0, 0, 320, 200)}}, {});
    StartSharing();
    desktop->EndSession();
    QTRY_COMPARE(cast->CurrentState(), ScreenCastSource::State::Closed);
    QCOMPARE(Message()->text(), kShareHint);
    QVERIFY(Message()->isVisible());
    ClickTheView();
    WaitForPictures(1);
  }
};

}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ScreenCastTest)
#include "screen_cast_test.moc"
