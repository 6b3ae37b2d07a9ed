// The sampler on a real X server (Xvfb, started by with_xvfb): a known pattern on the root
// window, the pointer warped to points on one scaled screen or on several monitors with gaps
// between them, and the magnified view, the swatch, the fields and Enter checked pixel for
// pixel against the pattern. VELMORA_TEST_LAYOUT names the display that with_xvfb made.
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/qt/qt_color.h"
#include "editor/qt/x11_screen_source.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::Documents;
using lumen_test::FieldsOf;
using lumen_test::PixelText;
using lumen_test::SampledFields;
using lumen_test::ScriptedUser;

// Neighbours differ, no two pixels of a desktop up to 2048 x 2048 are alike, and none is black.
ColorValue PatternColor(int x, int y) {
  return MakeColorValue(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) & 7) << 4 | ((y >> 8) & 7));
}

struct SamplePoint {
  const char* name;
  PixelPoint cursor;
  // The top-left of the square that the view must show.
  PixelPoint origin;
};

struct Layout {
  // The Xvfb screen, and its monitors as with_xvfb made them.
  PixelRect root;
  std::vector<PixelRect> monitors;
  // Where the dialog's top-left goes, in Qt's coordinates; no sample square meets it.
  QPoint dialogAt;
  std::vector<SamplePoint> points;
  // Where the nudging keys start, ten pixels or more away from the dialog and the edges.
  PixelPoint nudgeStart;
};

// One 2000 x 1600 screen.
Layout OneScreen() {
  return {{0, 0, 2000, 1600},
          {{0, 0, 2000, 1600}},
          QPoint(200, 150),
          {{"top-left corner", {0, 0}, {0, 0}},
           {"odd position: the pixel, not its logical neighbour", {101, 1501}, {91, 1491}},
           {"odd position near the right edge", {1901, 801}, {1891, 791}},
           {"top-right pixel", {1999, 0}, {1979, 0}},
           {"bottom-left pixel", {0, 1599}, {0, 1579}},
           {"bottom-right pixel, outside the square", {1999, 1599}, {1979, 1579}}},
          {1801, 1451}};
}

// An 800 x 600 monitor at (0,300), left of the primary 1920 x 1200 one at (800,0): gaps above
// and below the left one.
Layout TwoMonitors() {
  return {{0, 0, 2720, 1200},
          {{0, 300, 800, 900}, {800, 0, 2720, 1200}},
          QPoint(1300, 30),
          {{"left monitor's top-left corner below the gap", {0, 300}, {0, 290}},
           {"edge between the monitors", {800, 450}, {790, 440}},
           {"left monitor's bottom-right pixel above the gap", {799, 899}, {789, 889}},
           {"pointer in the gap above the left monitor", {100, 100}, {90, 90}},
           {"odd position on the primary", {1001, 1101}, {991, 1091}},
           {"desktop's top-right pixel", {2719, 0}, {2699, 0}},
           {"desktop's bottom-right pixel, outside the square", {2719, 1199}, {2699, 1179}}},
          {1001, 1101}};
}

ColorValue ExpectedColor(const Layout& layout, PixelPoint at) {
  for (const PixelRect& monitor : layout.monitors) {
    if (monitor.Contains(at)) {
      return PatternColor(at.x, at.y);
    }
  }
  return 0;  // outside every monitor
}

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t Root() {
  return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

// Waits until the server has handled every request sent so far.
void Sync() {
  std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
}

void WarpPointer(PixelPoint to) {
  xcb_warp_pointer(Connection(), XCB_NONE, Root(), 0, 0, 0, 0, static_cast<std::int16_t>(to.x),
                   static_cast<std::int16_t>(to.y));
  Sync();
}

PixelPoint PointerPosition() {
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(Connection(), xcb_query_pointer(Connection(), Root()), nullptr);
  const PixelPoint at =
      pointer != nullptr ? PixelPoint{pointer->root_x, pointer->root_y} : PixelPoint{-1, -1};
  std::free(pointer);
  return at;
}

// Makes the pattern the root window's background, so that the server itself draws it wherever
// no window lies, at once and whenever a window uncovers it.
void PaintPattern(const PixelRect& root) {
  xcb_connection_t* connection = Connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root,
                    static_cast<std::uint16_t>(root.Width()),
                    static_cast<std::uint16_t>(root.Height()));
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, pixmap, 0, nullptr);
  constexpr int kRows = 16;
  std::vector<std::uint32_t> words(static_cast<std::size_t>(root.Width()) * kRows);
  for (int top = 0; top < root.Height(); top += kRows) {
    const int rows = std::min(kRows, root.Height() - top);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < root.Width(); ++x) {
        const ColorValue color = PatternColor(x, top + y);
        words[static_cast<std::size_t>(y) * root.Width() + x] =
            static_cast<std::uint32_t>(RedOf(color) << 16 | GreenOf(color) << 8 | BlueOf(color));
      }
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                  static_cast<std::uint16_t>(root.Width()), static_cast<std::uint16_t>(rows), 0,
                  static_cast<std::int16_t>(top), 0, screen->root_depth,
                  static_cast<std::uint32_t>(rows * root.Width() * 4),
                  reinterpret_cast<const std::uint8_t*>(words.data()));
  }
  xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
  xcb_free_gc(connection, gc);
  xcb_free_pixmap(connection, pixmap);
  Sync();
}

// The window's place on the root in physical pixels.
PixelRect PhysicalPlace(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, Root(), 0, 0), nullptr);
  PixelRect rect;
  if (geometry != nullptr && place != nullptr) {
    rect = {place->dst_x, place->dst_y, place->dst_x + geometry->width,
            place->dst_y + geometry->height};
  }
  std::free(geometry);
  std::free(place);
  return rect;
}

}  // namespace

class ScreenSamplerX11Test : public QObject {
  Q_OBJECT

 private:
  Layout layout;
  Documents documents;
  ScriptedUser user;
  X11ScreenSource screen;
  std::unique_ptr<CDialogMain> dialog;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QByteArray name = qgetenv("VELMORA_TEST_LAYOUT");
    QVERIFY2(name == "one-screen" || name == "two-monitors", "VELMORA_TEST_LAYOUT is unknown");
    layout = name == "one-screen" ? OneScreen() : TwoMonitors();
    PaintPattern(layout.root);

    documents.WriteTable(3);
    dialog = std::make_unique<CDialogMain>(documents.Folder(), user, screen);
    dialog->move(layout.dialogAt);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Every sample square lies off the dialog, which the X server shows above the pattern.
    const PixelRect place = PhysicalPlace(*dialog);
    QVERIFY(!place.IsEmpty());
    for (const SamplePoint& point : layout.points) {
      const PixelRect square{point.origin.x, point.origin.y, point.origin.x + 20,
                             point.origin.y + 20};
      QVERIFY2(Intersection(square, place).IsEmpty(), point.name);
    }
  }

  void cleanupTestCase() { dialog.reset(); }

  void monitorsAreFoundInPhysicalPixels() {
    const std::optional<DesktopLayout> found = screen.ReadLayout();
    QVERIFY(found);
    QCOMPARE(found->screens.size(), layout.monitors.size());
    for (const PixelRect& monitor : layout.monitors) {
      QVERIFY(std::find(found->screens.begin(), found->screens.end(), monitor) !=
              found->screens.end());
    }
  }

  void viewAndEnterShowThePhysicalPixels_data() {
    QTest::addColumn<int>("point");
    for (std::size_t k = 0; k < layout.points.size(); ++k) {
      QTest::newRow(layout.points[k].name) << static_cast<int>(k);
    }
  }
  void viewAndEnterShowThePhysicalPixels() {
    QFETCH(int, point);
    const SamplePoint& sample = layout.points[static_cast<std::size_t>(point)];
    WarpPointer(sample.cursor);
    // The pass of this picture reads the pointer after the warp, on the same connection.
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = dialog->devicePixelRatioF();
    QCOMPARE(image.width(), qRound(606 * scale));
    // The centre of each 4 x 4 block, in the picture's device pixels.
    const auto pixelAt = [&](int x, int y) {
      return PixelText(image, qRound(x * scale), qRound(y * scale));
    };
    for (int row = 0; row < 20; ++row) {
      for (int column = 0; column < 20; ++column) {
        const int x = 280 + 4 * column + 2;
        const int y = 352 + 4 * row + 2;
        if (x >= 319 && x <= 325 && y >= 391 && y <= 397 && !(column == 10 && row == 10)) {
          continue;  // under the marker's lines
        }
        const PixelPoint at{sample.origin.x + column, sample.origin.y + row};
        QVERIFY2(
            pixelAt(x, y) == ColorText(ExpectedColor(layout, at)),
            qPrintable(
                QStringLiteral("screen pixel (%1,%2): %3").arg(at.x).arg(at.y).arg(pixelAt(x, y))));
      }
    }
    const ColorValue underPointer = ExpectedColor(layout, sample.cursor);
    QCOMPARE(pixelAt(410, 392), ColorText(underPointer));
    QCOMPARE(SampledFields(*dialog), FieldsOf(underPointer));
    QTest::keyClick(dialog->findChild<QLineEdit*>("nameEdit"), Qt::Key_Return);
    QCOMPARE(ColorText(dialog->NewColor()), ColorText(underPointer));
  }

  // A pass at rest asks for the pixels with the pointer; they must be the screen's of that
  // moment, not those of the pass before.
  void aStillPointerSeesTheScreenChange() {
    const PixelPoint at = layout.nudgeStart;
    WarpPointer(at);
    dialog->repaint();
    QCOMPARE(SampledFields(*dialog), FieldsOf(ExpectedColor(layout, at)));
    xcb_connection_t* connection = Connection();
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t foreground = 0x123456;
    xcb_create_gc(connection, gc, Root(), XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t square{static_cast<std::int16_t>(at.x - 30),
                                 static_cast<std::int16_t>(at.y - 30), 60, 60};
    xcb_poly_fill_rectangle(connection, Root(), gc, 1, &square);
    xcb_free_gc(connection, gc);
    Sync();
    dialog->repaint();
    QCOMPARE(SampledFields(*dialog), FieldsOf(MakeColorValue(0x12, 0x34, 0x56)));
    // The pattern back, for the cases after this one.
    PaintPattern(layout.root);
    dialog->repaint();
    QCOMPARE(SampledFields(*dialog), FieldsOf(ExpectedColor(layout, at)));
  }

  // The source reads the server that Qt was given (as by its -display option), also where
  // DISPLAY names another one: here a second Xvfb, whose pointer rests at its screen's centre.
  void aSourceReadsQtsServerWhateverDisplayNames() {
    QProcess other;
    other.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("640x480x24")});
    QVERIFY(other.waitForStarted());
    while (!other.canReadLine()) {
      QVERIFY2(other.waitForReadyRead(10000), "the second Xvfb did not start");
    }
    const QByteArray otherDisplay = ":" + other.readLine().trimmed();
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", otherDisplay);
    WarpPointer(layout.nudgeStart);
    X11ScreenSource source;
    const std::optional<DesktopLayout> found = source.ReadLayout();
    std::vector<ColorValue> pixels(1);
    const bool read = source.ReadPixels({layout.nudgeStart.x, layout.nudgeStart.y,
                                         layout.nudgeStart.x + 1, layout.nudgeStart.y + 1},
                                        pixels);
    qputenv("DISPLAY", display);
    other.terminate();
    other.waitForFinished();
    QVERIFY(found);
    QCOMPARE(found->cursor.x, layout.nudgeStart.x);
    QCOMPARE(found->cursor.y, layout.nudgeStart.y);
    QVERIFY(read);
    QCOMPARE(ColorText(pixels[0]), ColorText(ExpectedColor(layout, layout.nudgeStart)));
  }

  void ctrlArrowsMoveThePointerByPhysicalPixels_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("Ctrl+Right") << int{Qt::Key_Right} << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 1 << 0;
    QTest::newRow("Ctrl+Up") << int{Qt::Key_Up} << Qt::KeyboardModifiers(Qt::ControlModifier) << 0
                             << -1;
    QTest::newRow("Ctrl+Shift+Left")
        << int{Qt::Key_Left} << (Qt::ControlModifier | Qt::ShiftModifier) << -10 << 0;
    QTest::newRow("Ctrl+Shift+Down")
        << int{Qt::Key_Down} << (Qt::ControlModifier | Qt::ShiftModifier) << 0 << 10;
    QTest::newRow("Shift+Right stays the field's")
        << int{Qt::Key_Right} << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0 << 0;
  }
  void ctrlArrowsMoveThePointerByPhysicalPixels() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const PixelPoint start = layout.nudgeStart;
    WarpPointer(start);
    // Every repaint runs a sampler pass.
    dialog->repaint();
    QCOMPARE(SampledFields(*dialog), FieldsOf(ExpectedColor(layout, start)));
    auto* name = dialog->findChild<QLineEdit*>("nameEdit");
    QTest::keyClick(name, static_cast<Qt::Key>(key), modifiers);
    const PixelPoint moved{start.x + dx, start.y + dy};
    QCOMPARE(PointerPosition().x, moved.x);
    QCOMPARE(PointerPosition().y, moved.y);
    // The pass right after the move shows the pixel now under the pointer.
    QCOMPARE(SampledFields(*dialog), FieldsOf(ExpectedColor(layout, moved)));
  }
};

}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ScreenSamplerX11Test)
#include "screen_sampler_x11_test.moc"
