// screen_cast_test_portal: a scripted org.freedesktop.portal.Desktop on a private bus, serving
// ScreenCast (and Screenshot's PickColor) as a desktop portal does, for the screen-cast tests and
// the sampler's benchmark. OpenPipeWireRemote hands out a new connection to the PipeWire socket.
//   screen_cast_test_portal BUS_ADDRESS PIPEWIRE_SOCKET [OPTION]...
//     --stream NODE[@X,Y,WxH]   a stream of Start's answer, with its position and size (repeat)
//     --refuse STEP | --cancel STEP | --stall STEP
//                               CreateSession, SelectSources or Start answers 2 (refused), 1
//                               (cancelled) or never
//     --cursor-modes N          AvailableCursorModes (default 7: hidden, embedded, metadata)
//     --no-screencast           no ScreenCast interface at all
//     --restore-token TOKEN     Start's answer carries this restore token
//     --pick-color R,G,B        Screenshot's PickColor answers this colour (0..255 each)
// Prints "ready" once it owns its name, then one line for each call it gets, "call METHOD" and
// the call's options as JSON, and "close session PATH" or "close request PATH". On standard
// input, "end-session" closes the session as the desktop's "stop sharing" does.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>

// The D-Bus structures of the portal's answers: (ii), (ddd) and a stream, (ua{sv}).
struct IntegerPair {
  int first = 0;
  int second = 0;
};
// Each channel runs from 0 to 1, so 51 of 255 goes out as 0.2.
struct UnitColor {
  double red = 0;
  double green = 0;
  double blue = 0;
};
struct PortalStream {
  uint node = 0;
  QVariantMap properties;
};
// The macro has to stand outside any namespace; it lets QVariant carry these types, which is how
// they get into replies and result maps.
Q_DECLARE_METATYPE(IntegerPair)
Q_DECLARE_METATYPE(UnitColor)
Q_DECLARE_METATYPE(PortalStream)

QDBusArgument& operator<<(QDBusArgument& argument, const IntegerPair& pair) {
  // The bracket makes the two numbers one D-Bus structure, (ii); without it they would be two
  // separate integers. The order of the fields is their order on the wire, so the reading operator
  // must follow it.
  argument.beginStructure();
  argument << pair.first << pair.second;
  argument.endStructure();
  return argument;
}
// The portal does not read such values itself, but qDBusRegisterMetaType needs both operators for
// each type.
const QDBusArgument& operator>>(const QDBusArgument& argument, IntegerPair& pair) {
  argument.beginStructure();
  argument >> pair.first >> pair.second;
  argument.endStructure();
  return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const UnitColor& color) {
  argument.beginStructure();
  argument << color.red << color.green << color.blue;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, UnitColor& color) {
  argument.beginStructure();
  argument >> color.red >> color.green >> color.blue;
  argument.endStructure();
  return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const PortalStream& stream) {
  argument.beginStructure();
  argument << stream.node << stream.properties;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalStream& stream) {
  argument.beginStructure();
  argument >> stream.node >> stream.properties;
  argument.endStructure();
  return argument;
}

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");

// One --stream option. Without a place, Streams() gives neither position nor size.
struct Stream {
  uint node = 0;
  std::optional<QRect> place;
};

// What the command line asks of the portal. ReadArguments fills it once, and Portal keeps its own
// copy, which it does not change.
struct Script {
  QString busAddress;
  QString pipeWireSocket;
  std::vector<Stream> streams;
  // A step that is not here is answered 0, success. Naming a step again replaces its code.
  QMap<QString, uint> answers;  // step: response code
  // Looked at after the codes, so a step that is both refused and stalled stays without a
  // Response.
  QStringList stalled;
  uint cursorModes = 7;
  bool screenCast = true;
  QString restoreToken;
  std::optional<QColor> pickColor;
};

void Print(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  // Standard output is a pipe in the tests and would be buffered in blocks; without the flush the
  // reader would wait for lines that are already printed.
  std::fflush(stdout);
}

// The path part that the portal makes of a caller's unique name.
QString SenderPart(const QString& sender) {
  // Drops the leading colon and replaces the dots: ":1.42" gives "1_42". Clients work out the same
  // part themselves to know the Request's path before they call.
  QString part = sender.mid(1);
  part.replace(QLatin1Char('.'), QLatin1Char('_'));
  return part;
}

// One virtual object serves the portal's path and all paths below it, so sessions and requests
// need no objects of their own: a session is just the path in `sessionPath`, and a request exists
// only as the path in its reply and its Response. handleMessage sorts the calls by interface and
// member. Returning true means that a reply was sent or is taken care of here; returning false
// leaves it to QtDBus to answer with an error.
class Portal : public QDBusVirtualObject {
 public:
  Portal(QDBusConnection bus, Script script) : bus(std::move(bus)), script(std::move(script)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const QString member = message.member();
    const QString interface = message.interface();
    // These calls name the interface they ask about in their first argument, so they are sorted
    // out before the portal's own interfaces.
    if (interface == QLatin1String("org.freedesktop.DBus.Properties")) {
      return Properties(message);
    }
    if (interface == QLatin1String("org.freedesktop.portal.Session") && member == "Close") {
      Print(QStringLiteral("close session ") + message.path());
      // Closing any other path is printed and answered too, but leaves the current session open.
      if (message.path() == sessionPath) {
        sessionPath.clear();
      }
      bus.send(message.createReply());
      return true;
    }
    if (interface == QLatin1String("org.freedesktop.portal.Request") && member == "Close") {
      Print(QStringLiteral("close request ") + message.path());
      bus.send(message.createReply());
      return true;
    }
    // Without a scripted colour the call falls through to the check for ScreenCast below and ends
    // as an unknown one. The options are the second argument here, after the parent window.
    if (interface == kScreenshot && member == "PickColor" && script.pickColor) {
      const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
      Print(QStringLiteral("call PickColor"));
      const UnitColor color{script.pickColor->redF(), script.pickColor->greenF(),
                            script.pickColor->blueF()};
      Answer(message, options, 0, {{QStringLiteral("color"), QVariant::fromValue(color)}});
      return true;
    }
    if (interface != kScreenCast || !script.screenCast) {
      return false;
    }
    const QList<QVariant> arguments = message.arguments();
    // The options come last in each ScreenCast method, whatever stands before them: a session, or
    // a session and a parent window. With no arguments at all, value() gives an empty QVariant and
    // so an empty map.
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
    // Printed before the answer goes out, for unknown methods too. Both texts go to one arg()
    // call, so that a "%1" inside the JSON is not taken for a placeholder.
    Print(QStringLiteral("call %1 %2")
              .arg(member, QString::fromUtf8(
                               QJsonDocument(QJsonObject::fromVariantMap(PrintableOptions(options)))
                                   .toJson(QJsonDocument::Compact))));
    // This method replies with the descriptor itself and has no Request, so the scripted codes and
    // stalls do not reach it.
    if (member == QLatin1String("OpenPipeWireRemote")) {
      OpenRemote(message);
      return true;
    }
    const uint code = script.answers.value(member, 0);
    QVariantMap results;
    if (member == QLatin1String("CreateSession")) {
      // Caller ":1.42" with the token "s1" gets the path of kPortalObject followed by
      // "/session/1_42/s1". There is one session at a time: another CreateSession replaces the
      // path.
      sessionPath = QStringLiteral("%1/session/%2/%3")
                        .arg(kPortalObject, SenderPart(message.service()),
                             options.value(QStringLiteral("session_handle_token")).toString());
      results.insert(QStringLiteral("session_handle"), sessionPath);
    } else if (member == QLatin1String("Start")) {
      results.insert(QStringLiteral("streams"), QVariant::fromValue(Streams()));
      if (!script.restoreToken.isEmpty()) {
        results.insert(QStringLiteral("restore_token"), script.restoreToken);
      }
    } else if (member != QLatin1String("SelectSources")) {
      return false;
    }
    // A stalled step still gets its Request path as the reply; it is the Response signal that
    // stays out.
    if (script.stalled.contains(member)) {
      Answer(message, options, std::nullopt, {});
    } else {
      Answer(message, options, code, results);
    }
    return true;
  }

  // Closes the session as the desktop does when the user stops the sharing.
  void EndSession() {
    // Both ways of closing clear the path, so a repeated "end-session" sends no second signal.
    if (sessionPath.isEmpty()) {
      return;
    }
    QDBusMessage closed = QDBusMessage::createSignal(
        sessionPath, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    closed << QVariantMap();
    bus.send(closed);
    sessionPath.clear();
  }

 private:
  // Options as JSON can show: object paths and other D-Bus types as text.
  static QVariantMap PrintableOptions(const QVariantMap& options) {
    QVariantMap printable;
    for (auto it = options.begin(); it != options.end(); ++it) {
      const QVariant& value = it.value();
      // JSON has no form for an object path, so the path's text takes its place.
      if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        printable.insert(it.key(), value.value<QDBusObjectPath>().path());
      } else {
        printable.insert(it.key(), value);
      }
    }
    return printable;
  }

  bool Properties(const QDBusMessage& message) {
    const QString interface = message.arguments().value(0).toString();
    QVariantMap properties;
    if (interface == kScreenCast && script.screenCast) {
      // The braces make these unsigned: the values travel as D-Bus type u, and a client that
      // checks the type would not accept a signed integer.
      properties = {{QStringLiteral("AvailableSourceTypes"), uint{7}},
                    {QStringLiteral("AvailableCursorModes"), script.cursorModes},
                    {QStringLiteral("version"), uint{4}}};
    } else if (interface == kScreenshot) {
      // PickColor belongs to version 2 of the Screenshot interface, so version 1 tells clients
      // that it cannot be called.
      properties = {{QStringLiteral("version"), uint{script.pickColor ? 2u : 1u}}};
    } else {
      // With --no-screencast the question about ScreenCast ends here, as on a desktop that lacks
      // the interface.
      bus.send(message.createErrorReply(QDBusError::UnknownInterface, interface));
      return true;
    }
    if (message.member() == QLatin1String("GetAll")) {
      bus.send(message.createReply(properties));
    } else {
      const QString name = message.arguments().value(1).toString();
      // Get answers with a variant, hence the QDBusVariant around the value; GetAll above answers
      // with the whole map. Any member but GetAll is treated as Get.
      bus.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
    }
    return true;
  }

  QList<PortalStream> Streams() const {
    QList<PortalStream> streams;
    for (const Stream& stream : script.streams) {
      QVariantMap properties{{QStringLiteral("source_type"), uint{1}}};
      if (stream.place) {
        properties.insert(QStringLiteral("position"),
                          QVariant::fromValue(IntegerPair{stream.place->x(), stream.place->y()}));
        properties.insert(
            QStringLiteral("size"),
            QVariant::fromValue(IntegerPair{stream.place->width(), stream.place->height()}));
      }
      streams.push_back({stream.node, properties});
    }
    return streams;
  }

  // Replies with the Request's path, then sends its Response unless `code` is none.
  void Answer(const QDBusMessage& message, const QVariantMap& options, std::optional<uint> code,
              const QVariantMap& results) {
    const QString caller = message.service();
    const QString requestPath = QStringLiteral("%1/request/%2/%3")
                                    .arg(kPortalObject, SenderPart(caller),
                                         options.value(QStringLiteral("handle_token")).toString());
    // The reply carries only the path. The result follows as a signal on that path, which the
    // caller may already be listening to, since it chose the token.
    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));
    if (!code) {
      return;
    }
    // Waiting for the next turn of the event loop sends the signal after the reply. The lambda
    // runs when this method has returned, so it holds copies of all it needs; `this` stays valid
    // because the portal outlives the event loop in main().
    QTimer::singleShot(0, [this, caller, requestPath, code, results] {
      // Addressed to the caller alone, not broadcast on the bus.
      QDBusMessage response = QDBusMessage::createTargetedSignal(
          caller, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
          QStringLiteral("Response"));
      response << *code << results;
      bus.send(response);
    });
  }

  void OpenRemote(const QDBusMessage& message) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = script.pipeWireSocket.toLocal8Bit();
    qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
    if (fd < 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      // The descriptor is there when connect() failed, but not when socket() did.
      if (fd >= 0) {
        close(fd);
      }
      bus.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("no PipeWire")));
      return;
    }
    // QDBusUnixFileDescriptor duplicates the descriptor, so this process has to close its own or
    // lose one with each call.
    bus.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
    close(fd);
  }

  QDBusConnection bus;
  Script script;
  // Empty while no session is open. CreateSession sets it; the client's Close and EndSession()
  // clear it.
  QString sessionPath;
};

// Gives nothing on the first argument that it cannot use, and main() then prints the usage and
// returns 2.
std::optional<Script> ReadArguments(const QStringList& arguments) {
  if (arguments.size() < 3) {
    return std::nullopt;
  }
  Script script;
  script.busAddress = arguments[1];
  script.pipeWireSocket = arguments[2];
  for (int k = 3; k < arguments.size(); ++k) {
    const QString& option = arguments[k];
    // The one option without a value, so it is handled before the check that another argument
    // follows.
    if (option == QLatin1String("--no-screencast")) {
      script.screenCast = false;
      continue;
    }
    if (k + 1 >= arguments.size()) {
      return std::nullopt;
    }
    const QString value = arguments[++k];
    if (option == QLatin1String("--stream")) {
      Stream stream;
      // "42@-1280,0,1280x720" gives two parts, and the place starts at x = -1280; "42" gives one
      // part and leaves the place unset.
      const QStringList parts = value.split(QLatin1Char('@'));
      stream.node = parts[0].toUInt();
      if (parts.size() == 2) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        if (std::sscanf(qPrintable(parts[1]), "%d,%d,%dx%d", &x, &y, &width, &height) != 4) {
          return std::nullopt;
        }
        stream.place = QRect(x, y, width, height);
      }
      script.streams.push_back(stream);
    } else if (option == QLatin1String("--refuse")) {
      script.answers.insert(value, 2);
    } else if (option == QLatin1String("--cancel")) {
      script.answers.insert(value, 1);
    } else if (option == QLatin1String("--stall")) {
      script.stalled << value;
    } else if (option == QLatin1String("--cursor-modes")) {
      script.cursorModes = value.toUInt();
    } else if (option == QLatin1String("--restore-token")) {
      script.restoreToken = value;
    } else if (option == QLatin1String("--pick-color")) {
      const QStringList channels = value.split(QLatin1Char(','));
      if (channels.size() != 3) {
        return std::nullopt;
      }
      script.pickColor = QColor(channels[0].toInt(), channels[1].toInt(), channels[2].toInt());
    } else {
      return std::nullopt;
    }
  }
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Needed before the first message with these types is built. The list is a type of its own to
  // QtDBus, so registering its element is not enough.
  qDBusRegisterMetaType<IntegerPair>();
  qDBusRegisterMetaType<UnitColor>();
  qDBusRegisterMetaType<PortalStream>();
  qDBusRegisterMetaType<QList<PortalStream>>();
  const std::optional<Script> script = ReadArguments(app.arguments());
  if (!script) {
    std::fprintf(stderr,
                 "usage: screen_cast_test_portal BUS_ADDRESS PIPEWIRE_SOCKET [--stream "
                 "NODE[@X,Y,WxH]]... [--refuse|--cancel|--stall STEP] [--cursor-modes N] "
                 "[--no-screencast] [--restore-token TOKEN] [--pick-color R,G,B]\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(script->busAddress, QStringLiteral("portal"));
  Portal portal(bus, *script);
  // The object is registered before the name is taken: a client that sees the name appear can call
  // at once and must find the object there.
  if (!bus.isConnected() ||
      !bus.registerVirtualObject(kPortalObject, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(kPortalService)) {
    std::fprintf(stderr, "screen_cast_test_portal: cannot serve the portal on the bus\n");
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[256];
    const ssize_t got = read(STDIN_FILENO, line, sizeof(line) - 1);
    if (got <= 0) {
      // At the end of the input the descriptor stays readable, so the notifier would fire again
      // until the loop ends. This end is how ScreenCastDesktop stops the portal.
      input.setEnabled(false);
      app.quit();
      return;
    }
    if (QByteArray(line, static_cast<int>(got)).contains("end-session")) {
      portal.EndSession();
    }
  });
  // Comes last because the tests take this line as leave to call the portal.
  Print(QStringLiteral("ready"));
  return app.exec();
}
