#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <optional>
#include <string_view>

#include "editor/pointer_nudge.h"
#include "editor/qt/dialog_main.h"
#include "editor/qt/portal_color_picker.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/rectangle_outline.h"
#include "editor/sampler_geometry.h"

namespace velmora {

namespace {

const QColor kUnreadableFill(128, 128, 128);

// Writes only a changed text, so that an unchanged field is not repainted at every pass.
void SetFieldText(QLineEdit* field, const QString& text) {
  if (field->text() != text) {
    field->setText(text);
  }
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

// One image pixel for each screen pixel of the square.
QImage BlockImage(const SamplerBlock& block) {
  QImage image(kSamplerSquare, kSamplerSquare, QImage::Format_RGB32);
  for (int row = 0; row < kSamplerSquare; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < kSamplerSquare; ++column) {
      line[column] = ToQColor(block.At(column, row)).rgb();
    }
  }
  return image;
}

// Text that stays legible on `background`.
QColor TextColorOn(const QColor& background) {
  const int lightness =
      (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
  return lightness >= 128 ? Qt::black : Qt::white;
}

const QString kPickHint = QStringLiteral("Press Enter to pick a colour from the screen");
const QString kNoPicker = QStringLiteral("The desktop portal offers no colour picker");

}  // namespace

SamplerLayout CDialogMain::SamplerLayoutNow() const {
  return SamplerLayoutOf({samplerSource.left(), samplerSource.top(),
                          samplerSource.left() + samplerSource.width(),
                          samplerSource.top() + samplerSource.height()});
}

QRect CDialogMain::SamplerViewArea() const {
  return ToQRect(SamplerLayoutNow().view);
}

void CDialogMain::DrawSampler(QPainter& painter) {
  const SamplerLayout layout = SamplerLayoutNow();
  const QRect view = ToQRect(layout.view);
  const QRect swatch = ToQRect(layout.swatch);

  if (screen) {
    const std::optional<SamplerBlock> block = samplerPasses.ForPaint(*screen);
    // The fields follow at the end of the pass, with the swatch.
    state.OnSamplerPass(block ? std::optional<ColorValue>(block->cursorColor) : std::nullopt);
    if (block) {
      // Each screen pixel becomes a block of kSamplerZoom x kSamplerZoom window pixels,
      // unblended, also on a scaled display, where the square's pixels are physical ones.
      painter.drawImage(view, BlockImage(*block));
    } else {
      // Where a line of text lies over the view, it says what the view waits for.
      const std::string_view text = state.SamplerViewText();
      DrawUnreadable(painter, view,
                     samplerMessage
                         ? QString()
                         : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    DrawRectangleOutline(painter, layout.marker, kSamplerPen, Qt::black);
  } else {
    // The picked pixel magnified fills the whole view; samplerMessage writes on it.
    painter.fillRect(view,
                     state.ScreenReadable() ? ToQColor(state.SampledColor()) : kUnreadableFill);
  }
  DrawRectangleOutline(painter, layout.viewFrame, kSamplerPen, Qt::black);
  DrawRectangleOutline(painter, layout.swatchFrame, kSamplerPen, Qt::black);

  if (state.ScreenReadable()) {
    painter.fillRect(swatch, ToQColor(state.SampledColor()));
  } else {
    DrawUnreadable(painter, swatch, QString());
  }
  ShowSampledFields();
}

void CDialogMain::ShowSampledFields() {
  const std::array<std::string, 3> texts = state.SampledFieldTexts();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SetFieldText(sampledEdits[k], QString::fromStdString(texts[k]));
  }
  // Twenty passes a second mostly find the same colour, which is nothing to announce.
  if (shownSample != texts) {
    shownSample = texts;
    AnnounceLater();
  }
}

void CDialogMain::OnTimer() {
  if (!samplerCheck->isChecked()) {
    return;
  }
  const std::lock_guard<std::recursive_mutex> lock(drawLock);
  // A still screen leaves the view as it is.
  if (screen && !samplerPasses.NeedsPaint(*screen)) {
    return;
  }
  // The view and the swatch with their 2-pixel frames; nothing else needs the pass's picture.
  const SamplerLayout layout = SamplerLayoutNow();
  repaint(ToQRect(layout.view).united(ToQRect(layout.swatch)).adjusted(-2, -2, 2, 2));
}

void CDialogMain::TakeSampledColor() {
  // Where no client may read the screen, Enter asks the desktop's picker instead.
  if (picker) {
    StartPick();
    return;
  }
  if (screenCast && OpenScreenCastOnRequest()) {
    return;
  }
  Apply(state.OnEnter());
}

bool CDialogMain::OnNudgeKey(const QKeyEvent& key) {
  std::optional<ArrowKey> arrow;
  switch (key.key()) {
    case Qt::Key_Left:
      arrow = ArrowKey::Left;
      break;
    case Qt::Key_Up:
      arrow = ArrowKey::Up;
      break;
    case Qt::Key_Right:
      arrow = ArrowKey::Right;
      break;
    case Qt::Key_Down:
      arrow = ArrowKey::Down;
      break;
    default:
      return false;
  }
  const Qt::KeyboardModifiers held = key.modifiers();
  const std::optional<PixelPoint> step =
      NudgeStep(*arrow, held.testFlag(Qt::ControlModifier), held.testFlag(Qt::ShiftModifier),
                (held & (Qt::AltModifier | Qt::MetaModifier)) != Qt::NoModifier);
  // Only a live view has a pick point to move; otherwise the key stays the control's.
  if (!step || screen == nullptr || !samplerCheck->isChecked() ||
      !screen->MovePointerBy(step->x, step->y)) {
    return false;
  }
  OnTimer();
  return true;
}

void CDialogMain::SetUpPicker() {
  // There is no live view for the box to stop.
  samplerCheck->setEnabled(false);
  samplerMessage = new QLabel(kPickHint, this);
  samplerMessage->setObjectName(QStringLiteral("samplerMessage"));
  samplerMessage->setGeometry(SamplerViewArea());
  samplerMessage->setAlignment(Qt::AlignCenter);
  samplerMessage->setWordWrap(true);
  // A click on the view reaches the dialog, which starts a pick.
  samplerMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = samplerMessage->palette();
  palette.setColor(QPalette::WindowText, TextColorOn(kUnreadableFill));
  samplerMessage->setPalette(palette);
  connect(picker, &PortalColorPicker::ColorPicked, this, &CDialogMain::OnColorPicked);
  connect(picker, &PortalColorPicker::AvailabilityChanged, this,
          &CDialogMain::OnPickerAvailability);
  picker->Probe();
}

void CDialogMain::StartPick() {
  picker->Pick(PortalParentWindow(*this));
}

void CDialogMain::OnColorPicked(ColorValue color) {
  QPalette palette = samplerMessage->palette();
  palette.setColor(QPalette::WindowText, TextColorOn(ToQColor(color)));
  samplerMessage->setPalette(palette);
  const SamplerLayout layout = SamplerLayoutNow();
  update(ToQRect(layout.view).united(ToQRect(layout.swatch)));
  Apply(state.OnColorPicked(color));
}

void CDialogMain::OnPickerAvailability(bool available) {
  samplerMessage->setText(available ? kPickHint : kNoPicker);
}

}  // namespace velmora
