#include "editor/screen_source.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <memory>

#if QT_CONFIG(xcb) && defined(VELMORA_READS_XCB)
#include <xcb/xcb.h>
#endif

namespace velmora {

namespace {

#if QT_CONFIG(xcb) && defined(VELMORA_READS_XCB)
// The root window of an X server with one screen whose pixels are 32-bit words of 8-bit red,
// green and blue in the byte order of this machine, which a QImage of Format_RGB32 holds as they
// come. Null for any other server.
xcb_window_t PlainRootWindow(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  constexpr std::uint8_t kHostOrder =
      Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup == nullptr || xcb_setup_roots_length(setup) != 1 ||
      setup->image_byte_order != kHostOrder)
    return XCB_NONE;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  bool wordPixels = false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
       xcb_format_next(&format)) {
    if (format.data->depth == screen->root_depth) {
      wordPixels = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
  }
  if (!wordPixels)
    return XCB_NONE;
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem != 0;
       xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
         xcb_visualtype_next(&visual)) {
      const xcb_visualtype_t& type = *visual.data;
      if (type.visual_id == screen->root_visual) {
        const bool plain = type._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           type.red_mask == 0xFF0000 && type.green_mask == 0xFF00 &&
                           type.blue_mask == 0xFF;
        return plain ? screen->root : XCB_NONE;
      }
    }
  }
  return XCB_NONE;
}

// The pixels of `area` read straight from the X server's root window, in one round trip where
// QScreen::grabWindow takes several; the sampler reads the screen twenty times a second. Null
// where this does not apply (no X11, a scaled screen, another pixel format), and the caller then
// takes Qt's general way.
QImage GrabFromRootWindow(const QScreen& screen, const QRect& area) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || screen.devicePixelRatio() != 1.0)
    return {};
  // The offscreen platform answers as an X11 application even when it has no display.
  xcb_connection_t* connection = x11->connection();
  if (connection == nullptr)
    return {};
  const xcb_window_t root = PlainRootWindow(connection);
  if (root == XCB_NONE)
    return {};
  const auto cookie = xcb_get_image(
      connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(area.x()),
      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
      static_cast<std::uint16_t>(area.height()), ~0u);
  const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection, cookie, nullptr), &std::free);
  const std::size_t lineBytes = static_cast<std::size_t>(area.width()) * 4;
  if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) <
                    lineBytes * static_cast<std::size_t>(area.height())) {
    return {};
  }
  QImage image(area.size(), QImage::Format_RGB32);
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  for (int y = 0; y < area.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::memcpy(line, data + static_cast<std::size_t>(y) * lineBytes, lineBytes);
    // The server leaves the unused top byte as it likes; an RGB32 image wants it opaque.
    for (int x = 0; x < area.width(); ++x)
      line[x] |= 0xFF000000u;
  }
  return image;
}
#endif

}  // namespace

QPoint QtScreenSource::CursorPosition() {
  return QCursor::pos();
}

QSize QtScreenSource::ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

QImage QtScreenSource::GrabRectangle(const QRect& area) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || area.isEmpty()) {
    return {};
  }
#if QT_CONFIG(xcb) && defined(VELMORA_READS_XCB)
  if (const QImage direct = GrabFromRootWindow(*screen, area); !direct.isNull())
    return direct;
#endif
  // Window 0 is the desktop's root, whose coordinates are the cursor's: with several monitors
  // the square is read where the cursor is, as its coordinates come.
  const QPixmap pixels = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  if (pixels.isNull()) {
    return {};  // a display server that refuses screen reads
  }
  QImage image = pixels.toImage().convertToFormat(QImage::Format_RGB32);
  // On a scaled display the grab holds device pixels; the callers count logical ones.
  if (image.size() != area.size()) {
    image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return image;
}

}  // namespace velmora
