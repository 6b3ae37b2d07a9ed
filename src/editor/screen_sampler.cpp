#include "editor/screen_sampler.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "editor/color_value.h"
#include "editor/dialog_main.h"
#include "editor/rectangle_outline.h"

namespace velmora {

namespace {

const QColor kUnreadableFill(128, 128, 128);

// Writes only a changed text, so that an unchanged field is not repainted at every pass.
void SetFieldText(QLineEdit* field, const QString& text) {
  if (field->text() != text) {
    field->setText(text);
  }
}

// The magnified view, at the source's top-left.
QRect ViewArea(const QRect& source) {
  return QRect(source.topLeft(), source.size() * kSamplerZoom);
}

// The swatch lies 10 pixels right of the view.
int SwatchShift(const QRect& source) {
  return kSamplerZoom * source.width() + 10;
}

void DrawUnreadable(QPainter& painter, const QRect& area, const QString& text) {
  painter.fillRect(area, kUnreadableFill);
  if (!text.isEmpty()) {
    painter.save();
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
  }
}

}  // namespace

QPoint SamplerOrigin(int cursorX, int cursorY, int screenWidth, int screenHeight) {
  int x = cursorX - kSamplerSquare / 2;
  if (x <= 0) {
    x = 0;
  }
  if (x >= screenWidth - kSamplerSquare - 1) {
    x = screenWidth - kSamplerSquare - 1;
  }
  int y = cursorY - kSamplerSquare / 2;
  if (y <= 0) {
    y = 0;
  }
  if (y >= screenHeight - kSamplerSquare - 1) {
    y = screenHeight - kSamplerSquare - 1;
  }
  return {x, y};
}

void CDialogMain::DrawSampler(QPainter& painter) {
  const int left = samplerSource.left();
  const int top = samplerSource.top();
  const int width = samplerSource.width();
  const int height = samplerSource.height();
  const QRect view = ViewArea(samplerSource);
  const int swatchShift = SwatchShift(samplerSource);
  const QRect swatch = view.translated(swatchShift, 0);

  const QPoint cursor = screen.CursorPosition();
  const QSize screenSize = screen.ScreenSize();
  const QPoint origin =
      SamplerOrigin(cursor.x(), cursor.y(), screenSize.width(), screenSize.height());
  const QImage square = screen.GrabRectangle(QRect(origin, QSize(width, height)));
  if (square.isNull()) {
    DrawUnreadable(painter, view, QStringLiteral("Screen cannot be read"));
  } else {
    // Each screen pixel becomes a block of kSamplerZoom x kSamplerZoom, unblended.
    painter.drawImage(view.topLeft(),
                      square.scaled(view.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }

  const int markerLeft = left + 2 * width;
  const int markerTop = top + 2 * height;
  DrawRectangleOutline(painter, markerLeft, markerTop, markerLeft + 6, markerTop + 6, 2, Qt::black);
  const QRect frame(QPoint(left - 1, top - 1),
                    QPoint(left + kSamplerZoom * width + 1, top + kSamplerZoom * height + 1));
  DrawRectangleOutline(painter, frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1, 2,
                       Qt::black);
  DrawRectangleOutline(painter, frame.left() + swatchShift, frame.top(),
                       frame.right() + 1 + swatchShift, frame.bottom() + 1, 2, Qt::black);

  // The cursor's pixel lies in the square except at the screen's right and bottom edges; taking
  // it from there spares a second read of the screen, which costs several server round trips.
  const QPoint inSquare = cursor - origin;
  const QImage pixel = !square.isNull() && square.rect().contains(inSquare)
                           ? square.copy(QRect(inSquare, QSize(1, 1)))
                           : screen.GrabRectangle(QRect(cursor, QSize(1, 1)));
  screenReadable = !pixel.isNull();
  if (!screenReadable) {
    DrawUnreadable(painter, swatch, QString());
    SetFieldText(sampledRedEdit, QString());
    SetFieldText(sampledGreenEdit, QString());
    SetFieldText(sampledBlueEdit, QString());
    return;
  }
  sampledColor = FromQRgb(pixel.pixel(0, 0));
  painter.fillRect(swatch, ToQColor(sampledColor));
  SetFieldText(sampledRedEdit, QString::number(RedOf(sampledColor)));
  SetFieldText(sampledGreenEdit, QString::number(GreenOf(sampledColor)));
  SetFieldText(sampledBlueEdit, QString::number(BlueOf(sampledColor)));
}

void CDialogMain::OnTimer() {
  if (!samplerCheck->isChecked()) {
    return;
  }
  const std::lock_guard<std::recursive_mutex> lock(drawLock);
  // The view and the swatch with their 2-pixel frames; nothing else needs the pass's picture.
  const QRect view = ViewArea(samplerSource);
  repaint(view.united(view.translated(SwatchShift(samplerSource), 0)).adjusted(-2, -2, 2, 2));
}

void CDialogMain::TakeSampledColor() {
  if (!screenReadable) {
    return;
  }
  newColor = sampledColor;
  ShowNewColor();
}

}  // namespace velmora
