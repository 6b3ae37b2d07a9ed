// Picking through the desktop portal, where no client may read the screen: a private session
// bus with a scripted org.freedesktop.portal.Screenshot.PickColor, the dialog on the offscreen
// platform.
#include <QCheckBox>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>

#include "editor/qt/portal_color_picker.h"
#include "editor/qt/qt_color.h"
#include "support/private_session_bus.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

// A colour as the portal sends it: (ddd), each channel from 0 to 1.
struct UnitColor {
  double red = 0;
  double green = 0;
  double blue = 0;
};
// Lets a QVariant hold the colour. The macro has to stand outside any namespace, and the two
// stream operators stand beside the type so that Qt's templates find them.
Q_DECLARE_METATYPE(UnitColor)

QDBusArgument& operator<<(QDBusArgument& argument, const UnitColor& color) {
  // The structure's brackets make the three doubles one value of type (ddd); without them they
  // would be three separate arguments.
  argument.beginStructure();
  argument << color.red << color.green << color.blue;
  argument.endStructure();
  return argument;
}

// Reads the channels in the order in which they are written. Registering the type with Qt's D-Bus
// module needs both operators, even where a test only sends colours.
const QDBusArgument& operator>>(const QDBusArgument& argument, UnitColor& color) {
  argument.beginStructure();
  argument >> color.red >> color.green >> color.blue;
  argument.endStructure();
  return argument;
}

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::FieldsOf;
using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::SampledFields;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
// The two texts that the view's message label is compared with, one for a portal that can pick and
// one for none.
const QString kPickHint = QStringLiteral("Press Enter to pick a colour from the screen");
const QString kNoPicker = QStringLiteral("The desktop portal offers no colour picker");

// One scripted answer to PickColor.
struct Answer {
  // Color, NoColorEntry and ColorOfWrongType all report success and differ in the results they
  // carry. Cancelled and EndedOtherwise report codes 1 and 2 with no results, and Never sends no
  // Response at all.
  enum class Kind { Color, Cancelled, EndedOtherwise, NoColorEntry, ColorOfWrongType, Never };
  Kind kind = Kind::Never;
  UnitColor color;
  // Whether the Response goes out before the call's reply, which a fast portal may do.
  bool beforeReply = false;
};

// Plays the portal's side of a pick. A call arrives through an adaptor, is recorded in calls,
// takes the next entry of answers and gets a Request path back; the outcome follows as a Response
// signal from that path. Tests must queue an answer before they cause the call, since a call that
// finds none is left waiting.
class FakePortal : public QObject {
  Q_OBJECT

 public:
  // The copy refers to the same bus connection, so Responses come from the connection that the
  // portal is registered on.
  explicit FakePortal(QDBusConnection bus) : bus(std::move(bus)) {}

  // The Request path and the arguments of each call, and what is left to answer.
  struct Call {
    QString requestPath;
    QString parentWindow;
    QVariantMap options;
  };
  std::vector<Call> calls;
  std::deque<Answer> answers;

  // Sends the Response for one Request. PickColor uses it for scripted answers, and a test calls
  // it directly to answer an old Request late.
  void Respond(const QString& requestPath, const QString& caller, const Answer& answer) {
    uint code = 0;
    QVariantMap results;
    switch (answer.kind) {
      case Answer::Kind::Color:
        // Travels as a variant holding (ddd), which works only once initTestCase has registered
        // UnitColor.
        results.insert(QStringLiteral("color"), QVariant::fromValue(answer.color));
        break;
      case Answer::Kind::Cancelled:
        code = 1;
        break;
      case Answer::Kind::EndedOtherwise:
        code = 2;
        break;
      case Answer::Kind::NoColorEntry:
        break;
      case Answer::Kind::ColorOfWrongType:
        results.insert(QStringLiteral("color"), QStringLiteral("red"));
        break;
      case Answer::Kind::Never:
        return;
    }
    // Addressed to the caller's own bus name, so no other client on the bus gets it.
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        caller, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    response << code << results;
    bus.send(response);
  }

  QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options,
                            const QDBusMessage& message) {
    // The caller's unique name becomes part of the Request path without its colon and with
    // underscores for dots: :1.42 with the token t gives
    // /org/freedesktop/portal/desktop/request/1_42/t. A client can work out this path before it
    // calls, and so can listen in time for an early Response.
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath =
        QStringLiteral("%1/request/%2/%3")
            .arg(kPortalObject, sender, options.value(QStringLiteral("handle_token")).toString());
    calls.push_back({requestPath, parentWindow, options});
    // An empty script gives a default Answer, whose kind is Never. The answer is copied because
    // pop_front destroys the queued one.
    const Answer answer = answers.empty() ? Answer{} : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    const QString caller = message.service();
    // Sent from inside the call, the Response leaves before Qt sends the reply with the returned
    // path.
    if (answer.beforeReply) {
      Respond(requestPath, caller, answer);
    } else {
      // A timer of 0 fires when control is back in the event loop, after the reply has gone out.
      // The lambda copies what it needs because the locals are gone by then, and having this as
      // context drops the timer if the portal is destroyed first.
      QTimer::singleShot(
          0, this, [this, requestPath, caller, answer] { Respond(requestPath, caller, answer); });
    }
    return QDBusObjectPath(requestPath);
  }

  QDBusConnection bus;
};

// The Screenshot interface of a portal that picks colours.
class ScreenshotWithPicker : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
  Q_PROPERTY(uint version READ version)

 public:
  // As a child of the portal object the adaptor is exported when that object is registered, and it
  // is deleted with it.
  explicit ScreenshotWithPicker(FakePortal* portal)
      : QDBusAbstractAdaptor(portal), portal(portal) {}
  uint version() const { return 2; }

 public slots:
  // Qt fills in the trailing message itself; it is not one of the call's D-Bus arguments. It is
  // how the portal learns who called.
  QDBusObjectPath PickColor(const QString& parentWindow, const QVariantMap& options,
                            const QDBusMessage& message) {
    return portal->PickColor(parentWindow, options, message);
  }

 private:
  // Not owned: the portal is this adaptor's parent and outlives it.
  FakePortal* portal;
};

// The Screenshot interface of a portal from before colour picking.
class ScreenshotWithoutPicker : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
  Q_PROPERTY(uint version READ version)

 public:
  // With no PickColor slot, a call to it is answered by Qt with an error and does not reach
  // FakePortal.
  explicit ScreenshotWithoutPicker(FakePortal* portal) : QDBusAbstractAdaptor(portal) {}
  uint version() const { return 1; }
};

enum class PortalKind { WithPicker, WithoutPicker, Absent };

// The texts of the new colour's R/G/B edits.
QStringList NewColorFields(const OpenDialog& open) {
  return {open.Control<QLineEdit>("redEdit")->text(), open.Control<QLineEdit>("greenEdit")->text(),
          open.Control<QLineEdit>("blueEdit")->text()};
}

}  // namespace

// Runs the real picker and the scripted portal in one process, joined only by a private bus. Each
// test gets new connections, portal and picker from init, but the portal is not on the bus until
// ServePortal puts it there, so a test can open the dialog before or after that. Both sides share
// the thread's event loop, so a test has to wait with the QTRY macros for an answer to arrive.
class PortalPickerTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<lumen_test::PrivateSessionBus> privateBus;
  // Optional because a QDBusConnection cannot be made without a name; init fills both in.
  std::optional<QDBusConnection> appBus;
  std::optional<QDBusConnection> portalBus;
  std::unique_ptr<FakePortal> portal;
  std::unique_ptr<PortalColorPicker> picker;
  // Numbers the connection names. Asking Qt for a name already in use gives back the existing
  // connection, so a repeated name could carry state from one test into the next.
  int connections = 0;

  // Absent leaves the bus without the service, though the portal object still exists and its calls
  // can be checked. A failing QVERIFY in here marks the test as failed but returns only from this
  // function.
  void ServePortal(PortalKind kind) {
    if (kind == PortalKind::Absent) {
      return;
    }
    if (kind == PortalKind::WithPicker) {
      // The portal owns the adaptor as its child, so nothing here deletes it.
      new ScreenshotWithPicker(portal.get());
    } else {
      new ScreenshotWithoutPicker(portal.get());
    }
    // The object goes first, so that whoever sees the service name appear also finds the object
    // behind it.
    QVERIFY(portalBus->registerObject(kPortalObject, portal.get()));
    QVERIFY(portalBus->registerService(kPortalService));
  }

  // Presses Enter in `widget` and waits until the portal has been asked `calls` times.
  void PressEnter(QWidget* widget, std::size_t calls) {
    // The number is the total since init, not the presses of this call: a second press passes 2.
    // The wait runs the event loop, without which the portal could not receive the call.
    QTest::keyClick(widget, Qt::Key_Return);
    QTRY_COMPARE(portal->calls.size(), calls);
  }

 private slots:
  void initTestCase() {
    // Registration holds for the whole process, so once is enough, but it must come before a
    // colour is sent or read.
    qDBusRegisterMetaType<UnitColor>();
    privateBus = std::make_unique<lumen_test::PrivateSessionBus>();
    QVERIFY2(!privateBus->Address().isEmpty(), "dbus-daemon did not start");
  }

  // Runs before each row of a data-driven test too, so rows share no calls or answers.
  void init() {
    ++connections;
    appBus = QDBusConnection::connectToBus(privateBus->Address(),
                                           QStringLiteral("velmora%1").arg(connections));
    portalBus = QDBusConnection::connectToBus(privateBus->Address(),
                                              QStringLiteral("portal%1").arg(connections));
    QVERIFY(appBus->isConnected());
    QVERIFY(portalBus->isConnected());
    portal = std::make_unique<FakePortal>(*portalBus);
    picker = std::make_unique<PortalColorPicker>(*appBus);
  }

  void cleanup() {
    // The picker and the portal use the connections and go first. The names are read from the
    // optionals, so those are emptied last. The test's dialog is a local of the test function and
    // is gone before this runs, so it does not outlive its picker.
    picker.reset();
    portal.reset();
    QDBusConnection::disconnectFromBus(appBus->name());
    QDBusConnection::disconnectFromBus(portalBus->name());
    appBus.reset();
    portalBus.reset();
  }

  void pickedColourBecomesTheNewColour_data() {
    QTest::addColumn<bool>("clickTheView");
    QTest::addColumn<bool>("beforeReply");
    QTest::newRow("Enter in the name edit") << false << false;
    QTest::newRow("Enter, the answer before the call's reply") << false << true;
    QTest::newRow("a click on the view") << true << false;
  }
  void pickedColourBecomesTheNewColour() {
    QFETCH(bool, clickTheView);
    QFETCH(bool, beforeReply);
    ServePortal(PortalKind::WithPicker);
    // Channels that scale to whole numbers: 0.2 * 255 is 51, 1.0 is 255, and 37.0 / 255 comes back
    // as 37.
    portal->answers.push_back({Answer::Kind::Color, {0.2, 1.0, 37.0 / 255}, beforeReply});
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    auto* message = open.Control<QLabel>("samplerMessage");
    QVERIFY(message != nullptr);
    QCOMPARE(message->text(), kPickHint);
    QVERIFY(!open.Control<QCheckBox>("samplerCheck")->isEnabled());
    // The stored table's bytes, compared at the end to show that a pick writes nothing.
    const QByteArray tableBefore = open.documents.ReadTable();
    QImage image = open.Grab();
    QCOMPARE(PixelText(image, 282, 354), QStringLiteral("128,128,128"));  // nothing picked yet
    QCOMPARE(SampledFields(*open.dialog), (QStringList{"", "", ""}));

    if (clickTheView) {
      open.Click(QPoint(300, 420));
      QTRY_COMPARE(portal->calls.size(), std::size_t{1});
    } else {
      PressEnter(open.Control<QLineEdit>("nameEdit"), 1);
    }
    // The wait for the call does not cover its answer, so the colour has a wait of its own.
    const ColorValue picked = MakeColorValue(51, 255, 37);
    QTRY_COMPARE(ColorText(open.dialog->NewColor()), ColorText(picked));
    QCOMPARE(portal->calls[0].parentWindow, QString());  // no X11 window to name
    // The token ends the Request path, so an empty one could not tell two picks apart.
    QVERIFY(portal->calls[0].options.value(QStringLiteral("handle_token")).toString().size() > 0);

    QCOMPARE(NewColorFields(open), FieldsOf(picked));
    QCOMPARE(SampledFields(*open.dialog), FieldsOf(picked));
    QCOMPARE(ColorText(open.dialog->SampledColor()), ColorText(picked));
    image = open.Grab();
    // The current colour, two related colours (complement, 100 darker), the flat view, the
    // swatch.
    QCOMPARE(PixelText(image, 300, 220), ColorText(picked));
    // The complement takes each channel from 255: 255 - 51 = 204, 255 - 255 = 0 and 255 - 37 =
    // 218.
    QCOMPARE(PixelText(image, 370, 187), ColorText(204, 0, 218));
    // 100 less in each channel, stopping at 0: 51 and 37 become 0, and 255 becomes 155.
    QCOMPARE(PixelText(image, 545, 225), ColorText(0, 155, 0));
    QCOMPARE(PixelText(image, 281, 353), ColorText(picked));
    QCOMPARE(PixelText(image, 358, 430), ColorText(picked));
    QCOMPARE(PixelText(image, 410, 392), ColorText(picked));
    // Nothing else changed; the view still says what to do.
    QCOMPARE(message->text(), kPickHint);
    QCOMPARE(open.Control<QLineEdit>("nameEdit")->text(), QStringLiteral("Royal Blue"));
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{3});
    QVERIFY(!open.dialog->TableModel().IsModified());
    QCOMPARE(open.documents.ReadTable(), tableBefore);
    QVERIFY(open.dialog->isVisible());
    // One press or click makes one call, also after the answer has been handled.
    QCOMPARE(portal->calls.size(), std::size_t{1});
  }

  void aPickWithoutAColourChangesNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("cancelled") << int(Answer::Kind::Cancelled);
    QTest::newRow("ended otherwise") << int(Answer::Kind::EndedOtherwise);
    QTest::newRow("success without a colour") << int(Answer::Kind::NoColorEntry);
    QTest::newRow("a colour that is not (ddd)") << int(Answer::Kind::ColorOfWrongType);
  }
  void aPickWithoutAColourChangesNothing() {
    QFETCH(int, kind);
    ServePortal(PortalKind::WithPicker);
    // A first pick gives red, so that there is a sampled colour to lose. The second answer is the
    // one under test.
    portal->answers.push_back({Answer::Kind::Color, {1.0, 0.0, 0.0}, false});
    portal->answers.push_back({static_cast<Answer::Kind>(kind), {}, false});
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    // Enter on the focused Exit button picks a colour as well; it does not close the window.
    PressEnter(open.Control<QPushButton>("exitButton"), 1);
    QTRY_COMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("255,0,0"));
    // Makes the new colour (255,9,0) differ from the sampled one (255,0,0), so a reset of the new
    // colour to the last pick would show.
    open.Control<QLineEdit>("greenEdit")->setText(QStringLiteral("9"));
    const QImage before = open.Grab();

    // A pick that changes nothing leaves nothing on screen to wait for, so the signal tells when
    // it is over. The spy starts after the first pick and sees only the second.
    QSignalSpy ended(picker.get(), &PortalColorPicker::PickEndedWithoutColor);
    PressEnter(open.Control<QPushButton>("exitButton"), 2);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("255,9,0"));
    QCOMPARE(NewColorFields(open), (QStringList{"255", "9", "0"}));
    QCOMPARE(SampledFields(*open.dialog), (QStringList{"255", "0", "0"}));
    QCOMPARE(open.Control<QLabel>("samplerMessage")->text(), kPickHint);
    // Comparing the whole window also covers parts that no check above names.
    QCOMPARE(open.Grab(), before);
    QVERIFY(!open.dialog->TableModel().IsModified());
  }

  void withoutAPortalPickerTheViewSaysSo_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("no portal on the bus") << int(PortalKind::Absent);
    QTest::newRow("a portal without PickColor") << int(PortalKind::WithoutPicker);
  }
  void withoutAPortalPickerTheViewSaysSo() {
    QFETCH(int, kind);
    ServePortal(static_cast<PortalKind>(kind));
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    auto* message = open.Control<QLabel>("samplerMessage");
    // Without a picker the message may take a while to appear, since the answer comes over the
    // bus.
    QTRY_COMPARE(message->text(), kNoPicker);

    // Enter asks again, in vain, and changes nothing.
    QSignalSpy ended(picker.get(), &PortalColorPicker::PickEndedWithoutColor);
    QTest::keyClick(open.Control<QLineEdit>("nameEdit"), Qt::Key_Return);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(message->text(), kNoPicker);
    // The colour the dialog opened with, as nothing has been picked or typed yet.
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,128,255"));
    QCOMPARE(SampledFields(*open.dialog), (QStringList{"", "", ""}));
    // Holds for both rows: either no service is there to call, or the call fails before it gets to
    // the portal object.
    QVERIFY(portal->calls.empty());

    // The rest of the window works.
    open.Control<QLineEdit>("redEdit")->setText(QStringLiteral("77"));
    // Only red was typed, so green and blue keep their 128 and 255.
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("77,128,255"));
    QTest::mouseClick(open.Control<QPushButton>("addButton"), Qt::LeftButton);
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{4});
  }

  void aPortalThatComesLaterIsUsed() {
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    auto* message = open.Control<QLabel>("samplerMessage");
    QTRY_COMPARE(message->text(), kNoPicker);
    // The portal appears only after the view has said that there is none. Enter must therefore ask
    // the bus again and not rely on the earlier result, and the hint must come back.
    ServePortal(PortalKind::WithPicker);
    portal->answers.push_back({Answer::Kind::Color, {0.0, 0.0, 1.0}, false});
    PressEnter(open.Control<QLineEdit>("nameEdit"), 1);
    QTRY_COMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,0,255"));
    QCOMPARE(message->text(), kPickHint);
  }

  void aNewPickReplacesOneStillWaiting() {
    ServePortal(PortalKind::WithPicker);
    // The first pick gets a Request but no Response, so it is still open when Enter is pressed
    // again.
    portal->answers.push_back({Answer::Kind::Never, {}, false});
    portal->answers.push_back({Answer::Kind::Color, {0.0, 1.0, 0.0}, false});
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    PressEnter(open.Control<QLineEdit>("nameEdit"), 1);
    PressEnter(open.Control<QLineEdit>("nameEdit"), 2);
    QTRY_COMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,255,0"));
    // A Response is told apart by the path it comes from; with equal paths the late answer below
    // would pass for the newer pick's.
    QVERIFY(portal->calls[0].requestPath != portal->calls[1].requestPath);

    // The first pick's late answer is no longer awaited. It reaches the program before the
    // answer to a third pick, which the portal sends after it.
    QSignalSpy picked(picker.get(), &PortalColorPicker::ColorPicked);
    // baseService is the program's unique bus name, the same name that the portal saw as the
    // caller of the first pick.
    portal->Respond(portal->calls[0].requestPath, appBus->baseService(),
                    {Answer::Kind::Color, {1.0, 1.0, 1.0}, false});
    portal->answers.push_back({Answer::Kind::Color, {0.0, 0.0, 1.0}, false});
    PressEnter(open.Control<QLineEdit>("nameEdit"), 3);
    // The bus keeps the order of messages between two connections, so white arrives before blue.
    // Had white been accepted, it would be the first colour the spy holds, and the checks on the
    // new colour and on that entry would fail.
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,0,255"));
    QCOMPARE(ColorText(qvariant_cast<ColorValue>(picked.at(0).at(0))), QStringLiteral("0,0,255"));
  }

  void palettePressTakesTheWindowsOwnPixel() {
    ServePortal(PortalKind::WithPicker);
    OpenDialog open(3, *picker);
    QVERIFY(open.Show());
    // The third point is a related colour's box, which the second press has changed.
    for (const QPoint at : {QPoint(300, 80), QPoint(500, 40), QPoint(370, 187)}) {
      // Taken before each click, because the click changes the colours on show; the expected value
      // is what the user saw when pressing.
      const QImage image = open.Grab();
      open.Click(at);
      QCOMPARE(ColorText(open.dialog->NewColor()), PixelText(image, at.x(), at.y()));
    }
    // A press on the window's own colours is answered from the window, so it works without a
    // scripted answer and the portal is not asked.
    QVERIFY(portal->calls.empty());
  }
};

}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::PortalPickerTest)
#include "portal_picker_test.moc"
