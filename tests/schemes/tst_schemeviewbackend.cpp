// The page bridge without a page: its messages spied on as signals, ready set
// by calling its invokable as the page would.

#include "schemes/schemeviewbackend.h"
#include "tests/schemes/schemeviewtest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>

#include <functional>
#include <memory>

using schemeviewtest::FixedViewData;
using BackendAction = std::function<void(SchemeViewBackend&)>;
// Registering the `std::function` type lets QVariant hold it, so each data row can carry a call on
// the backend through `QTest::addColumn` and `QFETCH`.
Q_DECLARE_METATYPE(BackendAction)

namespace {

// One spy per signal of `object`'s own class.
std::vector<std::unique_ptr<QSignalSpy>> spyAll(QObject* object)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = object->metaObject();
    // Starting at `methodOffset()` skips the inherited QObject signals, such as `destroyed`, so
    // only the backend's or the widget's own signals are spied.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The "2" prefix is the marker that the `SIGNAL()` macro puts on a signature, so
        // QSignalSpy takes the string as a signal; a spy records only emissions made after it was
        // created.
        if (method.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(object, QByteArray("2" + method.methodSignature())));
    }
    return spies;
}

// The signals that fired, each as "name payload" (payload as compact JSON).
QStringList fired(const std::vector<std::unique_ptr<QSignalSpy>>& spies)
{
    QStringList out;
    // Lines are grouped spy by spy, that is in the order the class declares its signals, not in
    // the order they fired. `handshake` connects lambdas where the order on the wire matters.
    for (const auto& spy : spies) {
        const QString name = QString::fromLatin1(spy->signal()).section(QLatin1Char('('), 0, 0);
        for (const QList<QVariant>& arguments : *spy) {
            QString line = name;
            for (const QVariant& argument : arguments) {
                line += QLatin1Char(' ');
                // `QJsonObject` keeps its keys sorted, so a map payload is printed with its keys
                // in alphabetical order. This is why the expected strings list "associations"
                // before "id".
                if (argument.canConvert<QVariantMap>() && argument.userType() == QMetaType::QVariantMap)
                    line += QString::fromUtf8(
                        QJsonDocument(QJsonObject::fromVariantMap(argument.toMap())).toJson(QJsonDocument::Compact));
                else if (argument.userType() == QMetaType::QStringList)
                    line += argument.toStringList().join(QLatin1Char(','));
                else if (argument.userType() == qMetaTypeId<QList<int>>()) {
                    QStringList ids;
                    for (int id : argument.value<QList<int>>())
                        ids << QString::number(id);
                    line += ids.join(QLatin1Char(','));
                } else
                    line += argument.toString();
            }
            // A signal with no arguments leaves just its name, as in "schemeClear".
            out << line;
        }
    }
    return out;
}

SchemeViewCommand command(const QString& name, const QString& payload, bool groupable)
{
    SchemeViewCommand c;
    c.name = name;
    c.payload = payload;
    c.groupable = groupable;
    return c;
}

SchemeCommandOwner owner(int id, const QString& name)
{
    SchemeCommandOwner o;
    o.id = id;
    o.name = name;
    return o;
}

// Going by `bindedDevices_data`, this gives ids 12, 7 and 9 in text order. The "#camera" key and
// the non-integer "4.5" add nothing, while the prefixed "x#device:9" still yields 9.
const QByteArray bindsOfThreeDevices = "{\"#device:12\":[\"a\"],\"#device:7\":[],\"#camera:3\":[],"
                                       "\"#device:4.5\":[],\"x#device:9\":[]}";

} // namespace

// QTest runs the private slots in declaration order, and each `_data` slot supplies the rows of
// the test that shares its name.
class TestSchemeViewBackend : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void handshake();
    void pageCalls_data();
    void pageCalls();
    void bindedDevices_data();
    void bindedDevices();
};

// Each row pairs one backend call with the single line that `fired` should report once the page is
// ready; the row's call runs twice in `messages`, before and after ready.
void TestSchemeViewBackend::messages_data()
{
    QTest::addColumn<BackendAction>("action");
    QTest::addColumn<QString>("sent"); // empty: nothing

    // The non-ASCII name with a space shows that the image URL percent-encodes the name, while the
    // "images" map keeps the name as written.
    QMap<QString, QPair<QString, QByteArray>> images{{QStringLiteral("Plan.PNG"), {"image/png", "1"}},
                                                     {QStringLiteral("План 1.png"), {"image/png", "2"}}};
    QTest::newRow("plan with images") << BackendAction([=](SchemeViewBackend& b) {
        // Markup and binds are sent as JSON strings inside the message, hence the escaped quotes
        // in "associations" and "schemeData".
        b.doSchemeReady(5, QSharedPointer<SchemeViewData>(new FixedViewData("{\"a\":1}", "{\"#device:1\":[]}", images)));
    }) << "schemeReady {\"associations\":\"{\\\"#device:1\\\":[]}\",\"id\":5,\"images\":{\"Plan.PNG\":"
          "\"velmor-schemeview://image/Plan.PNG\",\"План 1.png\":\"velmor-schemeview://image/"
          "%D0%9F%D0%BB%D0%B0%D0%BD%201.png\"},\"schemeData\":\"{\\\"a\\\":1}\"}";
    QTest::newRow("plan without binds or images") << BackendAction([](SchemeViewBackend& b) {
        // Empty binds are sent as "{}", and with no images the "images" key is left out
        // altogether.
        b.doSchemeReady(6, QSharedPointer<SchemeViewData>(new FixedViewData("[1]", QByteArray())));
    }) << "schemeReady {\"associations\":\"{}\",\"id\":6,\"schemeData\":\"[1]\"}";
    QTest::newRow("states") << BackendAction([](SchemeViewBackend& b) {
        // Each device goes under "#device:<id>". The state cast from 9, a value with no name here,
        // is still sent, with an empty state string.
        b.doDeviceSignal({{12, {1, schemeStateArmed}}, {40, {1, schemeStateAlarmed}}, {41, {1, SchemeStateType(9)}}});
    }) << "deviceSignal {\"#device:12\":{\"state\":\"fArmed\"},\"#device:40\":{\"state\":\"fAlarmed\"},"
          "\"#device:41\":{\"state\":\"\"}}";
    QTest::newRow("no states") << BackendAction([](SchemeViewBackend& b) { b.doDeviceSignal({}); })
                               << "deviceSignal {}";
    QTest::newRow("colours") << BackendAction([](SchemeViewBackend& b) {
        // Alpha 128 is written as 0.50 (128/255 rounded to two places). The colour type cast from
        // 9 is dropped from the map.
        b.doTableColorMapSignal({{schemeColorArm, QColor(0, 128, 0)},
                                 {schemeColorDisarm, QColor(255, 255, 255, 128)},
                                 {SchemeColorType(9), QColor(1, 2, 3)}});
    }) << "tableColorMapSignal {\"isstArm\":\"rgb(0, 128, 0, 1.00)\",\"isstDisarm\":\"rgb(255, 255, 255, 0.50)\"}";
    QTest::newRow("colours without a key") << BackendAction([](SchemeViewBackend& b) {
        // With no named colour at all, nothing is emitted, unlike an empty state map, which still
        // sends "deviceSignal {}".
        b.doTableColorMapSignal({{SchemeColorType(-1), QColor(1, 2, 3)}});
    }) << QString();
    // Commands are grouped per owner id, and each child's id is "<id>_gen_<n>", numbered from 1 in
    // list order.
    QTest::newRow("commands, two owners of one id") << BackendAction([](SchemeViewBackend& b) {
        QMap<SchemeCommandOwner, QList<SchemeViewCommand>> commands;
        commands.insert(owner(25, QStringLiteral("Прибор 25")),
                        {command(QStringLiteral("Взять"), QStringLiteral("1|2|25|1"), true),
                         command(QStringLiteral("Снять"), QStringLiteral("1|2|25|2"), false)});
        // Equal owners are met newest first: the first one inserted comes last and wins.
        commands.insertMulti(owner(30, QStringLiteral("второй")), {command("B", "b", false)});
        commands.insertMulti(owner(30, QStringLiteral("первый")), {command("A", "a", true)});
        b.doCommandsReady(commands);
    }) << "commandsReady {\"#device:25\":{\"25_gen\":{\"childs\":["
          "{\"groupable\":true,\"id\":\"25_gen_1\",\"name\":\"Взять\",\"payload\":\"1|2|25|1\"},"
          "{\"groupable\":false,\"id\":\"25_gen_2\",\"name\":\"Снять\",\"payload\":\"1|2|25|2\"}],"
          "\"id\":\"25_gen\",\"name\":\"Прибор 25\"}},"
          "\"#device:30\":{\"30_gen\":{\"childs\":[{\"groupable\":false,\"id\":\"30_gen_1\",\"name\":\"B\","
          "\"payload\":\"b\"}],\"id\":\"30_gen\",\"name\":\"второй\"}}}";
    QTest::newRow("frame size") << BackendAction([](SchemeViewBackend& b) { b.doSetOptionsFrame(640, 480); })
                                << "setOptionsFrame {\"height\":480,\"width\":640}";
    QTest::newRow("view mode") << BackendAction([](SchemeViewBackend& b) { b.doSetViewMode(true); })
                               << "setViewMode {\"mode\":true}";
    QTest::newRow("clear") << BackendAction([](SchemeViewBackend& b) { b.doSchemeClear(); }) << "schemeClear";
    QTest::newRow("zoom in") << BackendAction([](SchemeViewBackend& b) { b.doSchemeZoomIn(); }) << "schemeZoomIn";
    QTest::newRow("zoom out") << BackendAction([](SchemeViewBackend& b) { b.doSchemeZoomOut(); }) << "schemeZoomOut";
    QTest::newRow("zoom real") << BackendAction([](SchemeViewBackend& b) { b.doSchemeZoomReal(); })
                               << "schemeZoomReal";
    // The signal for this call is `onSchemeBack`, not `schemeBack`.
    QTest::newRow("back") << BackendAction([](SchemeViewBackend& b) { b.doSchemeBack(); }) << "onSchemeBack";
}

// Every message: nothing before ready, exactly its payload after.
void TestSchemeViewBackend::messages()
{
    QFETCH(BackendAction, action);
    QFETCH(QString, sent);

    SchemeViewWidget widget;
    SchemeViewBackend backend(&widget);
    QCOMPARE(backend.owner(), &widget);
    auto spies = spyAll(&backend);
    action(backend);
    // While the page has not reported ready, the call emits nothing at all.
    QCOMPARE(fired(spies), QStringList());

    backend.readyToReceiveMessages();
    // The spies are made again after `readyToReceiveMessages()`, so the handshake messages it
    // emits are not counted against the row.
    spies = spyAll(&backend);
    action(backend);
    // An empty `sent` means the row expects no signal even after ready.
    QCOMPARE(fired(spies), sent.isEmpty() ? QStringList() : QStringList{sent});
}

void TestSchemeViewBackend::handshake()
{
    SchemeViewWidget widget;
    // The widget's size reaches the page as the frame message, "frame 320x200".
    widget.resize(320, 200);
    // A read-only widget is expected to send "mode true".
    widget.setReadOnly(true);
    QMap<SchemeColorType, QColor> colors{{schemeColorAlarm, QColor(255, 0, 0)}};
    widget.setColors(colors);
    QStringList order;
    // The order on the wire.
    SchemeViewBackend ordered(&widget);
    QVERIFY(!ordered.isReady());
    connect(&ordered, &SchemeViewBackend::setViewMode, this,
            [&](const QVariantMap& r) { order << "mode " + r.value("mode").toString(); });
    connect(&ordered, &SchemeViewBackend::setOptionsFrame, this, [&](const QVariantMap& r) {
        order << QStringLiteral("frame %1x%2").arg(r.value("width").toInt()).arg(r.value("height").toInt());
    });
    connect(&ordered, &SchemeViewBackend::tableColorMapSignal, this,
            [&](const QVariantMap& r) { order << "colours " + r.value("isstAlarm").toString(); });
    connect(&ordered, &SchemeViewBackend::connected, this, [&] { order << "connected"; });
    ordered.readyToReceiveMessages();
    QVERIFY(ordered.isReady());
    QCOMPARE(order, (QStringList{"mode true", "frame 320x200", "colours rgb(255, 0, 0, 1.00)", "connected"}));

    // No colours: no colour message in the handshake.
    SchemeViewWidget plain;
    // A widget with no colours set is used to check that the handshake then skips the colour
    // message.
    SchemeViewBackend bare(&plain);
    auto spies = spyAll(&bare);
    bare.readyToReceiveMessages();
    QStringList names;
    for (const QString& line : fired(spies))
        names << line.section(QLatin1Char(' '), 0, 0);
    // This list is in signal-declaration order, as `fired` reports it, not in wire order, which
    // the first half already checked.
    QCOMPARE(names, (QStringList{"setOptionsFrame", "setViewMode", "connected"}));
}

// Each row is a call the page makes on the backend, whether the widget holds a plan, and the
// widget signals expected in reply.
void TestSchemeViewBackend::pageCalls_data()
{
    QTest::addColumn<BackendAction>("call");
    QTest::addColumn<bool>("withPlan");
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("one command") << BackendAction([](SchemeViewBackend& b) { b.sendCommand("1|2|3|4"); }) << false
                                 << QStringList{"execCommand 1|2|3|4"};
    // An empty list emits nothing, a list of one falls back to `execCommand`, and only two or more
    // use `execCommandList`.
    QTest::newRow("empty command list") << BackendAction([](SchemeViewBackend& b) { b.sendCommandList({}); })
                                        << false << QStringList();
    QTest::newRow("command list of one") << BackendAction([](SchemeViewBackend& b) { b.sendCommandList({"a"}); })
                                         << false << QStringList{"execCommand a"};
    QTest::newRow("command list of two")
        << BackendAction([](SchemeViewBackend& b) { b.sendCommandList({"a", "b"}); }) << false
        << QStringList{"execCommandList a,b"};
    QTest::newRow("another plan") << BackendAction([](SchemeViewBackend& b) { b.getSchemeById(9); }) << false
                                  << QStringList{"getScheme 9"};
    // Drawing emits `showScheme` with the bound device ids only when the widget has view data;
    // without a plan it emits nothing.
    QTest::newRow("drawn without a plan") << BackendAction([](SchemeViewBackend& b) { b.schemeDraw(); }) << false
                                          << QStringList();
    QTest::newRow("drawn") << BackendAction([](SchemeViewBackend& b) { b.schemeDraw(); }) << true
                           << QStringList{"showScheme 12,7,9"};
    // Hover reports from the page emit no widget signal.
    QTest::newRow("hover report") << BackendAction([](SchemeViewBackend& b) {
        b.currentSelectElement({{"title", "t"}, {"devices", QVariantList{12}}});
        b.resetSelectElement();
    }) << false << QStringList();
}

void TestSchemeViewBackend::pageCalls()
{
    QFETCH(BackendAction, call);
    QFETCH(bool, withPlan);
    QFETCH(QStringList, emitted);

    SchemeViewWidget widget;
    if (withPlan)
        widget.setViewData(3, new FixedViewData("{}", bindsOfThreeDevices));
    SchemeViewBackend backend(&widget);
    // The widget is spied, not the backend: page calls surface as the widget's signals. The
    // backend is never made ready here, so these calls need no handshake.
    auto spies = spyAll(&widget);
    call(backend);
    QCOMPARE(fired(spies), emitted);
}

void TestSchemeViewBackend::bindedDevices_data()
{
    QTest::addColumn<QByteArray>("binds");
    QTest::addColumn<QList<int>>("devices");

    QTest::newRow("keys in text order") << bindsOfThreeDevices << QList<int>{12, 7, 9};
    // A key with a leading non-ASCII byte still yields its id, as "x#device:9" does.
    QTest::newRow("Cyrillic key in Windows-1251")
        << QByteArray("{\"#device:5\":[\"\xcf\xeb\xe0\xed\"],\"\xcf#device:6\":[]}") << QList<int>{5, 6};
    // Binds that are not a JSON object, or not JSON at all, give an empty list rather than a
    // failure.
    QTest::newRow("not an object") << QByteArray("[\"#device:1\"]") << QList<int>();
    QTest::newRow("not JSON") << QByteArray("{#device:1") << QList<int>();
    QTest::newRow("no binds") << QByteArray() << QList<int>();
}

void TestSchemeViewBackend::bindedDevices()
{
    QFETCH(QByteArray, binds);
    QFETCH(QList<int>, devices);

    FixedViewData data("{}", binds);
    // The call is made twice to check that a second call returns the same ids.
    QCOMPARE(data.bindedDevices(), devices);
    QCOMPARE(data.bindedDevices(), devices);
    QVERIFY(data.isValid());
    // Empty markup makes the data invalid whatever the binds are.
    QVERIFY(!FixedViewData(QByteArray(), binds).isValid());
}

SCHEMEVIEW_TEST_MAIN(TestSchemeViewBackend)
#include "tst_schemeviewbackend.moc"
