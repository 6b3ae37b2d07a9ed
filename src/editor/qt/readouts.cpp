// The readouts in the template's free room (contrast, nearest name), the name edit's menu entry
// that takes the nearest name, the list's keyboard, and the names that screen readers read for
// what the dialog paints. The texts are the state's; this file only shows and announces them.
#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "editor/color_panel_rules.h"
#include "editor/dialog_template.h"
#include "editor/qt/color_list_focus.h"
#include "editor/qt/dialog_main.h"
#include "editor/qt/qt_color.h"
#include "editor/sampler_geometry.h"
#include "editor/spoken_texts.h"
#include "editor/window_texts.h"

namespace velmora {

namespace {

// The length is passed along, so the text need not end in a NUL and an embedded NUL does not cut
// it short.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The line break goes only between lines, so one line stays as it is and an empty list gives an
// empty string, which as a tool tip shows nothing.
QString JoinedLines(const std::vector<std::string>& lines) {
  QStringList joined;
  for (const std::string& line : lines) {
    joined.push_back(FromUtf8(line));
  }
  return joined.join(QLatin1Char('\n'));
}

// A new accessible name can make a screen reader speak, so a name that is the same as before is
// not set again.
void SetAccessibleNameIfChanged(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) {
    widget->setAccessibleName(name);
  }
}

}  // namespace

// Needs nameEdit to exist already, because its context menu is rerouted here. The palette label is
// looked up by object name and skipped when there is none.
void CDialogMain::CreateReadouts() {
  const auto readout = [this](const char* objectName, const PixelRect& place) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(objectName));
    label->setGeometry(ToQRect(place));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this, QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  contrastReadout = readout("contrastReadout", kContrastRow);
  nearestNameReadout = readout("nearestNameReadout", kNearestNameArea);

  // Invisible labels over the painted colours: they paint nothing and let the mouse through.
  const auto namer = [this](const QString& objectName, const QRect& place) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
  };
  currentColorBox = namer(QStringLiteral("currentColorBox"), ToQRect(CurrentColorBox()));
  for (std::size_t k = 0; k < relatedColorBoxes.size(); ++k) {
    // Object names count from 1 while the boxes count from 0: k = 0 gives "relatedColorBox1".
    relatedColorBoxes[k] = namer(QStringLiteral("relatedColorBox%1").arg(k + 1),
                                 ToQRect(RelatedColorBox(static_cast<int>(k))));
  }
  samplerValue =
      namer(QStringLiteral("samplerValue"), ToQRect(SamplerLayoutOf(kSamplerSource).view));
  if (auto* palette = findChild<QLabel*>(QStringLiteral("paletteImage"))) {
    palette->setAccessibleDescription(
        QStringLiteral("Click or drag over it to take the color under the pointer"));
  }

  announceTimer = new QTimer(this);
  announceTimer->setObjectName(QStringLiteral("announceTimer"));
  // One shot, so that after a period without changes the timer rests; the handler restarts it only
  // when it has published something.
  announceTimer->setSingleShot(true);
  announceTimer->setInterval(kAnnouncePeriodMs);
  // The end of a period. Changes held back by AnnounceLater are published now, as the state stands
  // at this moment, and a new period begins. With nothing held back the timer stays stopped, and
  // the next change is published at once.
  connect(announceTimer, &QTimer::timeout, this, [this] {
    if (announcePending) {
      announcePending = false;
      PublishAccessibleTexts();
      announceTimer->start();
    }
  });

  nameEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(nameEdit, &QWidget::customContextMenuRequested, this, &CDialogMain::ShowNameMenu);

  // Last, so that it comes last in the Tab order, after the sampler's check box.
  colorList = new ColorListFocus(
      state, [this](ListKey key) { Apply(state.OnListKey(key)); }, this);
  colorList->setObjectName(QStringLiteral("colorList"));
  colorList->setGeometry(ToQRect(kListArea));
  colorList->setAccessibleName(QStringLiteral("Color List"));
}

void CDialogMain::ShowReadouts() {
  // First, so that the labels carry their accessible names before their texts change, and the
  // text changes announce nothing of their own.
  AnnounceLater();
  contrastReadout->setText(FromUtf8(state.ContrastText()));
  contrastReadout->setToolTip(JoinedLines(state.ContrastDetails()));
  const QString nearest = FromUtf8(state.NearestNameText());
  // Measured with the label's own font and width, so a name too long for its place ends in an
  // ellipsis.
  const QString shown = nearestNameReadout->fontMetrics().elidedText(nearest, Qt::ElideRight,
                                                                     nearestNameReadout->width());
  nearestNameReadout->setText(shown);
  // The full name is the tool tip only when it was cut. The empty string otherwise clears the tip
  // left by an earlier, longer name.
  nearestNameReadout->setToolTip(shown != nearest ? nearest : QString());
}

// Limits announcements to one per period without losing the last. If three calls fall within one
// period, the first publishes at once, the other two only set announcePending, and the timer
// publishes their final state together.
void CDialogMain::AnnounceLater() {
  if (announceTimer->isActive()) {
    announcePending = true;
    return;
  }
  PublishAccessibleTexts();
  announceTimer->start();
}

// Compares the state with what was last published. The contrast is checked on each call, but the
// texts that follow from the new colour are rebuilt only when that colour has changed.
void CDialogMain::PublishAccessibleTexts() {
  SetAccessibleNameIfChanged(contrastReadout, FromUtf8(state.ContrastText()));
  const QString details = JoinedLines(state.ContrastDetails());
  if (contrastReadout->accessibleDescription() != details) {
    contrastReadout->setAccessibleDescription(details);
  }
  const ColorValue newColor = state.NewColor();
  if (publishedNewColor != newColor) {
    publishedNewColor = newColor;
    SetAccessibleNameIfChanged(nearestNameReadout, FromUtf8(state.NearestNameText()));
    SetAccessibleNameIfChanged(currentColorBox,
                               FromUtf8(SpokenColorText(kCurrentColorLabel, newColor)));
    if (auto* palette = findChild<QLabel*>(QStringLiteral("paletteImage"))) {
      SetAccessibleNameIfChanged(palette, FromUtf8(SpokenColorText(kPaletteLabel, newColor)));
    }
    // Index k pairs a colour with its box, so relatedColorBoxes must hold at least these ten
    // labels, in the order of RelatedColors.
    const std::array<ColorValue, 10> related = RelatedColors(newColor);
    for (std::size_t k = 0; k < related.size(); ++k) {
      SetAccessibleNameIfChanged(relatedColorBoxes[k],
                                 FromUtf8(SpokenColorText(RelatedColorLabel(k), related[k])));
    }
  }
  // An unreadable screen is an empty optional, which differs from any colour, so losing the
  // picture after a sample is published as a change too.
  const std::optional<ColorValue> sample =
      state.ScreenReadable() ? std::optional<ColorValue>(state.SampledColor()) : std::nullopt;
  if (publishedSample != sample) {
    publishedSample = sample;
    SetAccessibleNameIfChanged(samplerValue, FromUtf8(SpokenSamplerText(sample)));
  }
}

void CDialogMain::ShowNameMenu(QPoint at) {
  // The caller owns the standard menu. The added action is its child, so both go when this method
  // returns.
  const std::unique_ptr<QMenu> menu(nameEdit->createStandardContextMenu());
  menu->setObjectName(QStringLiteral("nameMenu"));
  // Copied into the action's handler, so that the entry inserts the name its caption offered even
  // if the state changes while the menu is open.
  const QString nearest = QString::fromStdString(state.NearestName());
  auto* take = new QAction(FromUtf8(UseNearestNameCaption(state.NearestName())), menu.get());
  take->setObjectName(QStringLiteral("useNearestName"));
  connect(take, &QAction::triggered, this, [this, nearest] {
    // As typing would, so that the edit's undo brings the old name back.
    nameEdit->selectAll();
    nameEdit->insert(nearest);
  });
  // Null if the menu has no entries, in which case the insertions below append. Otherwise the
  // order becomes the new entry, a separator, then the standard entries.
  QAction* first = menu->actions().value(0);
  menu->insertAction(first, take);
  menu->insertSeparator(first);
  // Returns only once the menu has closed, which keeps the menu and its action alive while they
  // are needed. The position arrives in the edit's own coordinates.
  menu->exec(nameEdit->mapToGlobal(at));
}

}  // namespace velmora
