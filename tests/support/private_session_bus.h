// A D-Bus session bus of a test's own (dbus-daemon in a temporary folder), which starts no
// service on demand, so that no desktop portal installed on the machine ever answers.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lumen_test {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the daemon did not start.
  const QString& Address() const { return address; }

 private:
  QTemporaryDir folder;
  QProcess daemon;
  QString address;
};

}  // namespace lumen_test
