#include "merger/qt/dialog_progress.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <algorithm>

#include "merger/dialog_templates.h"
#include "merger/qt/dialog_units.h"
#include "merger/qt/utf8_text.h"

namespace quorlin {

// The log list lays its lines out as if all had one size, which keeps a long run's log fast;
// that size takes the widest line so far, so the horizontal scroll bar reaches every line's end.
class LogLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  int widest = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(std::max(size.width(), widest));
    return size;
  }
};

CDialogProgress::CDialogProgress()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      progressBar_(new QProgressBar(this)),
      logList_(new QListWidget(this)),
      logLines_(new LogLineDelegate(logList_)),
      okButton_(new QPushButton(FromUtf8(ProgressDialogTemplate::kOkButton.text), this)) {
  using Progress = ProgressDialogTemplate;
  setWindowTitle(FromUtf8(Progress::kCaption));
  setFixedSize(DialogUnitsToPixels(Progress::kWidth, Progress::kHeight));

  progressBar_->setObjectName(QStringLiteral("progressBar"));
  progressBar_->setGeometry(DialogUnitsToPixels(Progress::kProgressBar.rect));
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);

  logList_->setObjectName(QStringLiteral("logList"));
  logList_->setGeometry(DialogUnitsToPixels(Progress::kLogList.rect));
  logList_->setSelectionMode(QAbstractItemView::SingleSelection);
  logList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  logList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  logList_->setUniformItemSizes(true);
  logList_->setItemDelegate(logLines_);

  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setGeometry(DialogUnitsToPixels(Progress::kOkButton.rect));
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &CDialogProgress::hide);
}

void CDialogProgress::AppendLogLine(std::string line) {
  const QString text = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
  const int margin =
      logList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, logList_);
  logLines_->widest = std::max(logLines_->widest,
                               logList_->fontMetrics().horizontalAdvance(text) + 2 * (margin + 1));
  auto* item = new QListWidgetItem(text);
  logList_->addItem(item);
  logList_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CDialogProgress::SetProgressPosition(int position) {
  progressBar_->setValue(position);
}

void CDialogProgress::RefreshLog() {
  logList_->viewport()->repaint();
  // A window shown during the run is mapped and painted only once the window system's events
  // are handled. Input stays queued, so the user cannot act while the run holds the thread.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CDialogProgress::Pause(int milliseconds) {
  if (milliseconds > 0) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
  }
}

void CDialogProgress::EnableOk(bool enabled) {
  okButton_->setEnabled(enabled);
}

void CDialogProgress::ClearLog() {
  logList_->clear();
  logLines_->widest = 0;
}

void CDialogProgress::reject() {
  hide();
}

}  // namespace quorlin
