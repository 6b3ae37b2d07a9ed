// Velmora's colour list as a screen reader outside the process reads it: through AT-SPI, the
// accessibility bus of the desktop. On a display of its own (with_xvfb) the test starts a private
// session bus, the accessibility bus on it (at-spi-bus-launcher), and velmora with a home of the
// test's own holding a table of three colours; then, as a client of the accessibility bus over
// Qt D-Bus, it finds the application "Velmora" in the registry and reads its list's items.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <optional>

#include "support/private_session_bus.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

// An accessible object on the bus: the connection's unique name and the object's path.
struct AccessibleRef {
  QString service;
  QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AccessibleRef)

QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref) {
  argument.beginStructure();
  argument << ref.service << ref.path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref) {
  argument.beginStructure();
  argument >> ref.service >> ref.path;
  argument.endStructure();
  return argument;
}

namespace velmora {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int kWaitMs = 15000;

struct EndsOnExit {
  QProcess& process;
  ~EndsOnExit() {
    process.terminate();
    process.waitForFinished();
  }
};

// Plain method calls: a QDBusInterface would introspect each object, and Qt keeps what it
// builds from that past the connection's end.
QDBusMessage Call(const AccessibleRef& of, const QString& interface, const QString& method) {
  return QDBusMessage::createMethodCall(of.service, of.path.path(), interface, method);
}

class AtspiClient {
 public:
  explicit AtspiClient(const QDBusConnection& bus) : bus(bus) {}

  QList<AccessibleRef> Children(const AccessibleRef& of) const {
    const QDBusReply<QList<AccessibleRef>> reply =
        bus.call(Call(of, kAccessible, QStringLiteral("GetChildren")));
    return reply.isValid() ? reply.value() : QList<AccessibleRef>();
  }
  QString RoleName(const AccessibleRef& of) const {
    const QDBusReply<QString> reply =
        bus.call(Call(of, kAccessible, QStringLiteral("GetRoleName")));
    return reply.isValid() ? reply.value() : QString();
  }
  QString Name(const AccessibleRef& of) const {
    QDBusMessage get =
        Call(of, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kAccessible << QStringLiteral("Name");
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    return reply.isValid() ? reply.value().variant().toString() : QString();
  }
  // The first object under `root` (itself included) whose role is `role`, down to `depth` levels.
  std::optional<AccessibleRef> Find(const AccessibleRef& root, const QString& role,
                                    int depth) const {
    if (RoleName(root) == role) {
      return root;
    }
    if (depth > 0) {
      for (const AccessibleRef& child : Children(root)) {
        if (auto found = Find(child, role, depth - 1)) {
          return found;
        }
      }
    }
    return std::nullopt;
  }

 private:
  QDBusConnection bus;
};

class AtspiListTest : public QObject {
  Q_OBJECT

 private slots:
  void aScreenReaderReadsTheListsEntries() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      QSKIP("needs an X display (run under with_xvfb)");
    }
    if (!QFile::exists(QStringLiteral(AT_SPI_BUS_LAUNCHER))) {
      QSKIP("at-spi2-core's bus launcher is not installed");
    }
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();

    // velmora's table, in the documents folder of the test's own home.
    const QString documents = QDir::homePath() + QStringLiteral("/Documents/Lumenframe");
    QVERIFY(QDir().mkpath(documents));
    QFile table(documents + QStringLiteral("/color.xml"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(lumen_test::TableText(3));
    table.close();

    lumen_test::PrivateSessionBus session;
    QVERIFY(!session.Address().isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.Address());
    // No dconf service to start on a bus that starts none.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));

    QProcess launcher;
    launcher.setProcessEnvironment(environment);
    launcher.start(QStringLiteral(AT_SPI_BUS_LAUNCHER), {QStringLiteral("--launch-immediately")});
    QVERIFY2(launcher.waitForStarted(), qPrintable(launcher.errorString()));
    // Asked, not killed, also when a check fails: the launcher ends the bus it started.
    const EndsOnExit endLauncher{launcher};

    const QString sessionName = QStringLiteral("atspi-test-session");
    QDBusConnection sessionBus = QDBusConnection::connectToBus(session.Address(), sessionName);
    QVERIFY(sessionBus.isConnected());
    const QDBusMessage getAddress =
        Call({QStringLiteral("org.a11y.Bus"), QDBusObjectPath(QStringLiteral("/org/a11y/bus"))},
             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QString address;
    const QDeadlineTimer busDeadline(kWaitMs);
    while (address.isEmpty() && !busDeadline.hasExpired()) {
      const QDBusReply<QString> reply = sessionBus.call(getAddress);
      if (reply.isValid()) {
        address = reply.value();
      } else {
        QTest::qWait(50);
      }
    }
    QVERIFY2(!address.isEmpty(), "org.a11y.Bus gave no address");

    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VELMORA_SCREEN"), QStringLiteral("live"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess velmora;
    velmora.setProcessEnvironment(environment);
    velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velmora.start(QStringLiteral(VELMORA_PROGRAM), QStringList());
    QVERIFY2(velmora.waitForStarted(), qPrintable(velmora.errorString()));

    const QString a11yName = QStringLiteral("atspi-test-a11y");
    QDBusConnection accessibility = QDBusConnection::connectToBus(address, a11yName);
    QVERIFY(accessibility.isConnected());
    const AtspiClient client(accessibility);
    const AccessibleRef desktop{QStringLiteral("org.a11y.atspi.Registry"),
                                QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};

    // The application embeds itself in the registry once its window is up.
    QStringList names;
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
      std::optional<AccessibleRef> list;
      for (const AccessibleRef& application : client.Children(desktop)) {
        if (client.Name(application) == QStringLiteral("Velmora")) {
          list = client.Find(application, QStringLiteral("list"), 6);
        }
      }
      if (list) {
        names.clear();
        for (const AccessibleRef& item : client.Children(*list)) {
          names << client.RoleName(item) + QStringLiteral(": ") + client.Name(item);
        }
        if (names.size() == 3) {
          break;
        }
      }
      QTest::qWait(100);
    }

    velmora.kill();
    velmora.waitForFinished();
    QDBusConnection::disconnectFromBus(a11yName);
    QDBusConnection::disconnectFromBus(sessionName);

    QCOMPARE(names, (QStringList{QStringLiteral("list item: c0, #0064c8"),
                                 QStringLiteral("list item: c1, #0164c8"),
                                 QStringLiteral("list item: c2, #0264c8")}));
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::AtspiListTest)
#include "atspi_list_test.moc"
