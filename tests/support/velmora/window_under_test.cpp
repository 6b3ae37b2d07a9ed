/*
 * Sets up the window tests and reads back what the dialog shows. OpenDialog writes a colour table
 * into a temporary folder, builds the dialog over that folder, the scripted user and a screen or
 * picker, and takes clicks once Show has run. Screen and table colours are computed from position
 * or entry number, so a test can work out the value it expects.
 */
#include "support/velmora/window_under_test.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "editor/qt/qt_color.h"

namespace lumen_test {

using velmora::BlueOf;
using velmora::CDialogMain;
using velmora::ColorValue;
using velmora::DesktopLayout;
using velmora::FromQRgb;
using velmora::GreenOf;
using velmora::MakeColorValue;
using velmora::PixelRect;
using velmora::PortalColorPicker;
using velmora::RedOf;
using velmora::ToQColor;

// Red carries x and green y, so a sampled colour tells where it was read: (100, 50) gives 100, 50,
// 90. The masks change nothing on a 256 by 200 screen.
ColorValue ScreenColor(int x, int y) {
  return MakeColorValue(x & 0xFF, y & 0xFF, 90);
}

FakeScreen::FakeScreen() : image(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      image.setPixelColor(x, y, ToQColor(ScreenColor(x, y)));
    }
  }
}

std::optional<DesktopLayout> FakeScreen::ReadLayout() {
  return DesktopLayout{{cursor.x(), cursor.y()}, {{0, 0, image.width(), image.height()}}};
}

bool FakeScreen::ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  // Counted before the readable check, so refused reads count too. The count also picks the
  // changing colour, one for the whole area: 7919 at the first read, 15838 at the second.
  ++reads;
  if (!readable) {
    return false;
  }
  // k runs on from row to row, so pixels is filled without gaps and must hold width times height
  // values; right and bottom are exclusive.
  std::size_t k = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // A changing screen shows a colour not seen before at every read.
      pixels[k++] = changing ? (reads * 7919) & 0xFFFFFF : FromQRgb(image.pixel(x, y));
    }
  }
  return true;
}

ColorValue TableColor(int index) {
  return MakeColorValue(index, 100, 200);
}

QByteArray TableText(int count) {
  std::vector<int> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back(i);
  }
  return TableText(entries);
}

QByteArray TableText(const std::vector<int>& entries) {
  QByteArray text = "<?xml version=\"1.0\"?>\r\n<PlumvantorColorListXML Version=\"1.0\">\r\n";
  if (entries.empty()) {
    text += "<ColorList/>\r\n";
  } else {
    text += "<ColorList>\r\n";
    // Tags are numbered by place and names by entry: entries 5, 2 give Color1 named c5, then
    // Color2 named c2.
    int position = 1;
    for (int entry : entries) {
      text += QStringLiteral("<Color%1 Name=\"c%2\" Color=\"%3\"/>\r\n")
                  .arg(position++)
                  .arg(entry)
                  .arg(TableColor(entry), 6, 16, QLatin1Char('0'))
                  .toLatin1();
    }
    text += "</ColorList>\r\n";
  }
  text += "</PlumvantorColorListXML>\r\n";
  return text;
}

Documents::Documents() {
  folder.setAutoRemove(true);
}

std::string Documents::Folder() const {
  return QFile::encodeName(folder.path()).toStdString();
}

QString Documents::TablePath() const {
  return folder.path() + QStringLiteral("/Lumenframe/color.xml");
}

void Documents::WriteTable(int count) const {
  WriteFile(TableText(count));
}

void Documents::WriteFile(const QByteArray& bytes) const {
  QDir(folder.path()).mkpath(QStringLiteral("Lumenframe"));
  QFile file(TablePath());
  // WriteOnly truncates, so a later call replaces the table.
  if (file.open(QIODevice::WriteOnly)) {
    file.write(bytes);
  }
}

QByteArray Documents::ReadTable() const {
  QFile file(TablePath());
  // A missing file and an empty one both read as an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OpenDialog::OpenDialog(int tableEntries) {
  // 0 writes a table with an empty list; a negative count writes no file.
  if (tableEntries >= 0) {
    documents.WriteTable(tableEntries);
  }
  dialog = std::make_unique<CDialogMain>(documents.Folder(), user, screen);
}

OpenDialog::OpenDialog(int tableEntries, PortalColorPicker& picker) {
  if (tableEntries >= 0) {
    documents.WriteTable(tableEntries);
  }
  dialog = std::make_unique<CDialogMain>(documents.Folder(), user, picker);
}

// dialog is declared last, so it is destroyed before the screen, user and folder it was built
// over.
OpenDialog::~OpenDialog() = default;

bool OpenDialog::Show() {
  dialog->show();
  return QTest::qWaitForWindowExposed(dialog.get());
}

QImage OpenDialog::Grab() const {
  return dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void OpenDialog::Click(QPoint at) const {
  // Sent to the native window, so Qt picks the widget under the point. windowHandle() is null
  // until that window exists, so Show comes first.
  QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList Texts(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) {
    list << QString::fromStdString(text);
  }
  return list;
}

QStringList SampledFields(const CDialogMain& dialog) {
  return {dialog.findChild<QLineEdit*>(QStringLiteral("sampledRedEdit"))->text(),
          dialog.findChild<QLineEdit*>(QStringLiteral("sampledGreenEdit"))->text(),
          dialog.findChild<QLineEdit*>(QStringLiteral("sampledBlueEdit"))->text()};
}

QStringList FieldsOf(ColorValue color) {
  return {QString::number(RedOf(color)), QString::number(GreenOf(color)),
          QString::number(BlueOf(color))};
}

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // Deletes the selection, so an empty text leaves the field empty.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

QString PixelText(const QImage& image, int x, int y) {
  return ColorText(FromQRgb(image.pixel(x, y)));
}

QString ColorText(ColorValue color) {
  return ColorText(RedOf(color), GreenOf(color), BlueOf(color));
}

QString ColorText(int red, int green, int blue) {
  return QStringLiteral("%1,%2,%3").arg(red).arg(green).arg(blue);
}

QFont ExpectedListFont() {
  // A character cell of 18 pixels: Arial's cell is 1.117 em, so the em is 16 pixels.
  QFont font(QStringLiteral("Arial"));
  // Set in pixels, not points, so the screen's resolution does not change it: 18 / 1.117 is about
  // 16.1.
  font.setPixelSize(16);
  font.setWeight(QFont::ExtraBold);
  return font;
}

QImage TextReference(const QRect& region, const QColor& background, const QColor& textColor,
                     const std::vector<std::pair<QPoint, QString>>& texts) {
  QImage image(region.size(), QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  // Texts keep the full picture's coordinates: with region at (20, 30), a text at (24, 30) lands
  // at (4, 0).
  painter.translate(-region.topLeft());
  const QFont font = ExpectedListFont();
  painter.setFont(font);
  painter.setPen(textColor);
  const int ascent = QFontMetrics(font).ascent();
  for (const auto& [topLeft, text] : texts) {
    // drawText takes the baseline, so the ascent is added to the text's top.
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + ascent), text);
  }
  return image;
}

}  // namespace lumen_test
