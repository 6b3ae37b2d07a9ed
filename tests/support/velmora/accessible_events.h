// What a screen reader would be told, caught in the test's own process: while a
// CaughtAccessibleEvents lives, Qt's accessibility is on and every QAccessibleEvent is kept (its
// kind, and the role and name of what it is about at that moment) instead of going to a platform
// bridge.
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QString>
#include <vector>

namespace lumen_test {

struct CaughtAccessibleEvent {
  QAccessible::Event type;
  QAccessible::Role role;
  QString name;
  QObject* object;  // null for an item without an object of its own
};

class CaughtAccessibleEvents {
 public:
  CaughtAccessibleEvents() {
    Caught().clear();
    if (QPlatformAccessibility* platform = Platform()) {
      platform->setActive(true);
    }
    previous = QAccessible::installUpdateHandler(&Catch);
  }
  ~CaughtAccessibleEvents() { QAccessible::installUpdateHandler(previous); }
  CaughtAccessibleEvents(const CaughtAccessibleEvents&) = delete;
  CaughtAccessibleEvents& operator=(const CaughtAccessibleEvents&) = delete;

  // Whether events can be caught at all (the platform has an accessibility).
  static bool Possible() { return Platform() != nullptr; }
  const std::vector<CaughtAccessibleEvent>& Events() const { return Caught(); }
  void Clear() { Caught().clear(); }
  // How many events of `type` named `name` were caught.
  int Count(QAccessible::Event type, const QString& name) const {
    int count = 0;
    for (const CaughtAccessibleEvent& event : Caught()) {
      count += event.type == type && event.name == name ? 1 : 0;
    }
    return count;
  }
  // How many events of `type` about `object` were caught.
  int Count(QAccessible::Event type, const QObject* object) const {
    int count = 0;
    for (const CaughtAccessibleEvent& event : Caught()) {
      count += event.type == type && event.object == object ? 1 : 0;
    }
    return count;
  }

 private:
  static QPlatformAccessibility* Platform() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }
  static std::vector<CaughtAccessibleEvent>& Caught() {
    static std::vector<CaughtAccessibleEvent> events;
    return events;
  }
  static void Catch(QAccessibleEvent* event) {
    QAccessibleInterface* about = event->accessibleInterface();
    Caught().push_back({event->type(), about != nullptr ? about->role() : QAccessible::NoRole,
                        about != nullptr ? about->text(QAccessible::Name) : QString(),
                        event->object()});
  }

  QAccessible::UpdateHandler previous = nullptr;
};

}  // namespace lumen_test
