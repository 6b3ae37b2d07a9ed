/*
 * Runs dbus-daemon on a configuration written to a temporary folder, takes the first line it
 * prints as the bus address, and kills it on destruction.
 */
#include "support/private_session_bus.h"

#include <QFile>

namespace lumen_test {

PrivateSessionBus::PrivateSessionBus() {
  const QString config = folder.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) {
    return;
  }
  file.write(QStringLiteral("<busconfig><type>session</type>"
                            "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                            "<policy context=\"default\"><allow send_destination=\"*\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                            "</busconfig>")
                 .arg(folder.path())
                 .toUtf8());
  // Flushes the configuration to disk before the daemon reads it.
  file.close();
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
  // Waits up to ten seconds per piece of output until a whole line is there; without output the
  // address stays empty.
  while (daemon.waitForReadyRead(10000) && !daemon.canReadLine()) {
  }
  address = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace lumen_test
