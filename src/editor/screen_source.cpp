#include "editor/screen_source.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace velmora {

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
