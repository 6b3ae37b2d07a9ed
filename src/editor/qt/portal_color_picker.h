// The desktop's own colour picker, reached through the desktop portal on D-Bus
// (org.freedesktop.portal.Screenshot.PickColor), for sessions where no client may read the
// screen.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "colortable/color_table.h"

class QWidget;

namespace velmora {

// The portal's identifier of the top-level window `window`: "x11:" and its hexadecimal id on
// X11; empty on Wayland, where a window has none without an export protocol that Qt does not
// offer, and the portal accepts an empty one.
QString PortalParentWindow(QWidget& window);

class PortalColorPicker : public QObject {
  Q_OBJECT

 public:
  // Talks to the portal on `bus`: the session bus in the program, a private one in tests.
  explicit PortalColorPicker(QDBusConnection bus, QObject* parent = nullptr);

  // Asks, without waiting, whether the portal offers a colour picker; the answer comes as
  // AvailabilityChanged.
  void Probe();

  // Starts the desktop's picker and returns at once; the outcome comes as ColorPicked or
  // PickEndedWithoutColor, after AvailabilityChanged(false) when no portal answers. A pick still
  // waiting for its answer is dropped. `parentWindow` is the portal's identifier of the asking
  // window ("x11:" and its hexadecimal id), or empty.
  void Pick(const QString& parentWindow);

 signals:
  void ColorPicked(velmora::ColorValue color);
  // The user cancelled, the portal ended the pick otherwise, or no portal answered.
  void PickEndedWithoutColor();
  void AvailabilityChanged(bool available);

 private slots:
  void OnResponse(uint response, const QVariantMap& results);

 private:
  void SetAvailable(bool isAvailable);
  void Watch(const QString& path);
  void StopWatching();

  QDBusConnection bus;
  // The Request object whose Response answers the pick under way; empty when none is.
  QString requestPath;
  int picks = 0;
  std::optional<bool> available;
};

}  // namespace velmora
