#include "editor/qt/x11_screen_source.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <xcb/xinerama.h>
// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#endif

namespace velmora {

namespace {

#if QT_CONFIG(xcb)
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> Owned(Reply* reply) {
  return ReplyPointer<Reply>(reply, &std::free);
}

// A connection of the sampler's own to the server that Qt talks to; nothing where Qt has no
// Xlib display to name the server.
xcb_connection_t* OpenOwnConnection(QNativeInterface::QX11Application& x11) {
  Display* display = x11.display();
  if (display == nullptr)
    return nullptr;
  xcb_connection_t* connection = xcb_connect(XDisplayString(display), nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return connection;
}

// Under Xinerama, and under RandR which answers its requests, the server shows one screen whose
// root window spans every monitor.
const xcb_screen_t* FirstScreen(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  return setup != nullptr && xcb_setup_roots_length(setup) >= 1
             ? xcb_setup_roots_iterator(setup).data
             : nullptr;
}

// Whether the root window's pixels are 32-bit words of 8-bit red, green and blue in the byte
// order of this machine.
bool HasPlainPixels(xcb_connection_t* connection, const xcb_screen_t& screen) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  constexpr std::uint8_t kHostOrder =
      Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != kHostOrder)
    return false;
  bool wordPixels = false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
       xcb_format_next(&format)) {
    if (format.data->depth == screen.root_depth) {
      wordPixels = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
  }
  if (!wordPixels)
    return false;
  for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem != 0;
       xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
         xcb_visualtype_next(&visual)) {
      const xcb_visualtype_t& type = *visual.data;
      if (type.visual_id == screen.root_visual) {
        return type._class == XCB_VISUAL_CLASS_TRUE_COLOR && type.red_mask == 0xFF0000 &&
               type.green_mask == 0xFF00 && type.blue_mask == 0xFF;
      }
    }
  }
  return false;
}

// Asks the server for the root window's pixels of `area`.
xcb_get_image_cookie_t RequestRootPixels(xcb_connection_t* connection, const xcb_screen_t& screen,
                                         const PixelRect& area) {
  return xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root,
                       static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                       static_cast<std::uint16_t>(area.Width()),
                       static_cast<std::uint16_t>(area.Height()), ~0u);
}

// The answer to RequestRootPixels for `area`.
bool TakeRootPixels(xcb_connection_t* connection, xcb_get_image_cookie_t cookie,
                    const PixelRect& area, std::span<ColorValue> pixels) {
  const auto reply = Owned(xcb_get_image_reply(connection, cookie, nullptr));
  const std::size_t count = static_cast<std::size_t>(area.Width()) * area.Height();
  if (!reply || pixels.size() < count ||
      static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < count * 4) {
    return false;
  }
  const auto* words = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t word = words[k];
    pixels[k] =
        static_cast<ColorValue>((word >> 16 & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16);
  }
  return true;
}
#endif

// Qt's general way, for a root window of another pixel format; Qt takes its coordinates in
// device-independent pixels, which are the server's only on an unscaled screen.
bool GrabPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || screen->devicePixelRatio() != 1.0)
    return false;
  const QImage image = screen->grabWindow(0, area.left, area.top, area.Width(), area.Height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  if (image.width() != area.Width() || image.height() != area.Height() ||
      pixels.size() < static_cast<std::size_t>(area.Width()) * area.Height())
    return false;
  std::size_t k = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      pixels[k++] = qRed(line[x]) | qGreen(line[x]) << 8 | qBlue(line[x]) << 16;
  }
  return true;
}

}  // namespace

X11ScreenSource::~X11ScreenSource() {
  DiscardPendingReads();
#if QT_CONFIG(xcb)
  if (own_ != nullptr)
    xcb_disconnect(own_);
#endif
}

xcb_connection_t* X11ScreenSource::Connection() {
#if QT_CONFIG(xcb)
  // Qt is asked only until the own connection is open: every pass comes here.
  if (own_ == nullptr) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
      return nullptr;
    if (!triedOwn_) {
      triedOwn_ = true;
      own_ = OpenOwnConnection(*x11);
    }
    if (own_ == nullptr)
      return x11->connection();
  }
  // Nothing is selected on this connection, so events are only the errors of requests without
  // replies (none expected); they must not pile up.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(own_))
    std::free(event);
  return own_;
#else
  return nullptr;
#endif
}

void X11ScreenSource::DiscardPendingReads() {
#if QT_CONFIG(xcb)
  if (xcb_connection_t* connection = pending_.empty() ? nullptr : Connection()) {
    for (const PendingRead& read : pending_)
      xcb_discard_reply(connection, read.sequence);
  }
#endif
  pending_.clear();
}

std::optional<DesktopLayout> X11ScreenSource::ReadLayout() {
#if QT_CONFIG(xcb)
  DiscardPendingReads();
  xcb_connection_t* connection = Connection();
  const xcb_screen_t* screen = connection ? FirstScreen(connection) : nullptr;
  if (screen == nullptr)
    return std::nullopt;
  // All three questions in one round trip, with the pixels that the last pass read.
  if (HasPlainPixels(connection, *screen)) {
    for (const PixelRect& area : lastAreas_)
      pending_.push_back({area, RequestRootPixels(connection, *screen, area).sequence});
  }
  lastAreas_.clear();
  const auto pointerCookie = xcb_query_pointer(connection, screen->root);
  const auto geometryCookie = xcb_get_geometry(connection, screen->root);
  const xcb_query_extension_reply_t* xinerama =
      xcb_get_extension_data(connection, &xcb_xinerama_id);
  const bool hasXinerama = xinerama != nullptr && xinerama->present;
  xcb_xinerama_query_screens_cookie_t screensCookie{};
  if (hasXinerama)
    screensCookie = xcb_xinerama_query_screens(connection);

  const auto pointer = Owned(xcb_query_pointer_reply(connection, pointerCookie, nullptr));
  const auto geometry = Owned(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
  const auto monitors = Owned(
      hasXinerama ? xcb_xinerama_query_screens_reply(connection, screensCookie, nullptr) : nullptr);
  // A pointer on another X screen has no position on this one.
  if (!pointer || !pointer->same_screen || !geometry)
    return std::nullopt;

  DesktopLayout layout;
  layout.cursor = {pointer->root_x, pointer->root_y};
  if (monitors) {
    const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(monitors.get());
    const int count = xcb_xinerama_query_screens_screen_info_length(monitors.get());
    for (int k = 0; k < count; ++k) {
      layout.screens.push_back({info[k].x_org, info[k].y_org, info[k].x_org + info[k].width,
                                info[k].y_org + info[k].height});
    }
  }
  // A monitor may reach beyond the root window while the desktop is being resized; the server
  // refuses reads there.
  const PixelRect root{0, 0, geometry->width, geometry->height};
  for (PixelRect& monitor : layout.screens)
    monitor = Intersection(monitor, root);
  std::erase_if(layout.screens, [](const PixelRect& monitor) { return monitor.IsEmpty(); });
  if (layout.screens.empty())
    layout.screens.push_back(root);
  return layout;
#else
  return std::nullopt;
#endif
}

bool X11ScreenSource::ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  if (area.IsEmpty())
    return false;
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = Connection();
  const xcb_screen_t* screen = connection ? FirstScreen(connection) : nullptr;
  if (screen == nullptr)
    return false;
  if (HasPlainPixels(connection, *screen)) {
    lastAreas_.push_back(area);
    const auto asked = std::find_if(pending_.begin(), pending_.end(),
                                    [&area](const PendingRead& read) { return read.area == area; });
    if (asked != pending_.end()) {
      const xcb_get_image_cookie_t cookie{asked->sequence};
      pending_.erase(asked);
      return TakeRootPixels(connection, cookie, area, pixels);
    }
    return TakeRootPixels(connection, RequestRootPixels(connection, *screen, area), area, pixels);
  }
#endif
  return GrabPixels(area, pixels);
}

bool X11ScreenSource::MovePointerBy(int dx, int dy) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = Connection();
  if (connection == nullptr)
    return false;
  // No source or destination window: a move relative to where the pointer is. The server
  // handles the connection's requests in order, so the next layout read sees the move.
  xcb_warp_pointer(connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, static_cast<std::int16_t>(dx),
                   static_cast<std::int16_t>(dy));
  xcb_flush(connection);
  return true;
#else
  static_cast<void>(dx);
  static_cast<void>(dy);
  return false;
#endif
}

}  // namespace velmora
