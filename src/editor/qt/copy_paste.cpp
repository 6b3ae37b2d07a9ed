// The editor's copy and paste of colours as CSS text: the keys, the context menu, the clipboard
// and the status tip. The rules are color_clipboard's; this file only wires them to Qt.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <optional>

#include "editor/qt/dialog_main.h"

namespace velmora {

bool CDialogMain::OnClipboardKey(QObject* receiver, const QKeyEvent& key) {
  FocusedControl focus;
  if (const auto* edit = qobject_cast<const QLineEdit*>(receiver)) {
    focus.isTextField = true;
    focus.hasSelection = edit->hasSelectedText();
  }
  if (key.matches(QKeySequence::Copy) && CopyKeyCopiesNewColor(focus)) {
    CopyColor(kCopyKeyFormat, state.NewColor());
    return true;
  }
  if (key.matches(QKeySequence::Paste) && PasteKeySetsNewColor(focus)) {
    Apply(state.OnPaste(QGuiApplication::clipboard()->text().toUtf8().toStdString()));
    return true;
  }
  return false;
}

void CDialogMain::contextMenuEvent(QContextMenuEvent* event) {
  const std::optional<ColorValue> color =
      state.ContextMenuColorAt({event->pos().x(), event->pos().y()});
  if (!color) {
    QDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("copyMenu"));
  for (const CopyFormat format : kCopyFormats) {
    QAction* action = menu.addAction(QString::fromStdString(CopyMenuCaption(format, *color)));
    connect(action, &QAction::triggered, this,
            [this, format, copied = *color] { CopyColor(format, copied); });
  }
  menu.exec(event->globalPos());
}

void CDialogMain::CopyColor(CopyFormat format, ColorValue color) {
  const std::string text = CopyText(format, color);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  Apply(state.OnCopied(text, true));
}

void CDialogMain::ShowStatus(const std::string& text) {
  if (statusTip == nullptr) {
    // A window of its own, as a tooltip is, so the dialog's layout stays as it is; unlike
    // QToolTip it stays up while keys are released and the mouse moves.
    statusTip = new QLabel(this, Qt::ToolTip);
    statusTip->setObjectName(QStringLiteral("statusTip"));
    statusTip->setPalette(QToolTip::palette());
    statusTip->setFont(QToolTip::font());
    statusTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    statusTip->setMargin(2);
    // The text may quote the clipboard, which must not be taken for markup.
    statusTip->setTextFormat(Qt::PlainText);
    statusTimer = new QTimer(this);
    statusTimer->setObjectName(QStringLiteral("statusTimer"));
    statusTimer->setSingleShot(true);
    connect(statusTimer, &QTimer::timeout, statusTip, &QWidget::hide);
  }
  statusTip->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  statusTip->adjustSize();
  statusTip->move(mapToGlobal(nameEdit->geometry().bottomLeft() + QPoint(0, 3)));
  statusTip->show();
  statusTimer->start(kStatusShownMilliseconds);
}

}  // namespace velmora
