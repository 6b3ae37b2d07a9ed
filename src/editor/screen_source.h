// Where the editor reads the screen: the cursor position, the screen size and screen pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // In screen coordinates.
  virtual QPoint CursorPosition() = 0;
  // The primary screen's size.
  virtual QSize ScreenSize() = 0;
  // The pixels of `area` (screen coordinates), or a null image when the screen cannot be read.
  virtual QImage GrabRectangle(const QRect& area) = 0;
};

// The real screen: the primary screen of the running application.
class QtScreenSource : public ScreenSource {
 public:
  QPoint CursorPosition() override;
  QSize ScreenSize() override;
  QImage GrabRectangle(const QRect& area) override;
};

}  // namespace velmora
