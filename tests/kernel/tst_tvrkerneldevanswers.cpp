// The Kernel's answers about devices, single objects and cars end to end: the
// simulator sends them from fixtures through netcore64.so on 127.0.0.1, and
// the connection's signals, caches and log are checked. Also the end of a key
// holder's photo stream, which the simulator sends for a photo request.

#include "core/records/custrec.h"
#include "core/util/tdatetime.h"
#include "kernel/records/recordtypes.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kerneldeviceanswers.h"
#include "tests/sim/kernel/kernelevent.h"

#include "connectionfixture.h"
#include "logcollector.h"
#include "objfixture.h"
#include "tests/testpaths.h"

#include <QtTest>

#include <algorithm>

namespace linemark = velmor::tvra::linemark;

namespace {

// Reads the frame for a code from a fixture file under ANSWER_FIXTURES; if that fails it warns
// with the reason and still returns the frame, leaving the row that uses it to fail on its own
// checks.
KernelFrame fixtureFrame(quint16 code, const QString& name)
{
    KernelFrame frame;
    QString error;
    if (!deviceanswers::fromFixture(code, testpaths::source(QStringLiteral(ANSWER_FIXTURES "/") + name), frame, error))
        qWarning().noquote() << error;
    return frame;
}

// A QSet has no fixed order, so the module ids are sorted before joining; {9, 7} gives "7,9" and
// an empty set gives "".
QString sortedModules(const QSet<int>& modules)
{
    QList<int> ids = modules.values();
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (const int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// One signal argument as text, records field by field.
QString render(const QVariant& value)
{
    // Record lists are rendered field by field into parts joined with "; ", while dates, string
    // lists, line marks and any other type return a single text at once.
    const int type = value.userType();
    QStringList parts;
    if (type == qMetaTypeId<SharedObjcmds>()) {
        for (const SharedObjcmd& cmd : value.value<SharedObjcmds>()) {
            // Each command renders as label, number, length, modes and flags, then the version as
            // major.minor.release and the sorted modules in brackets, such as
            // "Взять/12/4/259/3/1/2.0.5/[]".
            parts << QStringLiteral("%1/%2/%3/%4/%5/%6/%7.%8.%9/[%10]")
                         .arg(cmd->label)
                         .arg(cmd->number)
                         .arg(cmd->length)
                         .arg(cmd->modeadd)
                         .arg(cmd->mode)
                         .arg(int(cmd->flags))
                         .arg(cmd->minvermajor)
                         .arg(cmd->minverminor)
                         .arg(cmd->minverrelease)
                         .arg(sortedModules(cmd->modules));
        }
    } else if (type == qMetaTypeId<velmor::tvra::ReserveComDevList>()) {
        const auto list = value.value<velmor::tvra::ReserveComDevList>();
        // The list header comes first, then one part per item, with ":current" added only to the
        // current item.
        parts << QStringLiteral("obj=%1 state=%2 cur=%3 changed='%4' count=%5")
                     .arg(list.objId)
                     .arg(list.rdlState)
                     .arg(list.curDevChn)
                     .arg(list.curDevChnChanged)
                     .arg(list.comDevCount);
        for (const auto& item : list.items) {
            parts << QStringLiteral("%1:%2:%3:%4:%5%6")
                         .arg(item.num)
                         .arg(item.id)
                         .arg(item.name)
                         .arg(item.state)
                         .arg(item.kstate)
                         .arg(item.current ? QStringLiteral(":current") : QString());
        }
    } else if (type == qMetaTypeId<SharedUktKeys>()) {
        const SharedUktKeys keys = value.value<SharedUktKeys>();
        parts << QStringLiteral("count=%1 extra=%2").arg(keys->count).arg(keys->extra);
        // The loop runs up to keys->count and reads keys and names at the same index, so both
        // arrays must hold at least count entries.
        for (int i = 0; i < keys->count; ++i) {
            parts << QStringLiteral("%1/%2/%3/%4")
                         .arg(keys->keys[i].codeText())
                         .arg(keys->keys[i].number)
                         .arg(keys->keys[i].kind)
                         .arg(keys->names[i].text());
        }
    } else if (type == qMetaTypeId<SharedHwstatusrecs>()) {
        for (const SharedHwstatusrec& rec : value.value<SharedHwstatusrecs>()) {
            parts << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(rec->idobj)
                         .arg(rec->hwstatus)
                         .arg(rec->custnum)
                         .arg(rec->zonenum)
                         .arg(rec->label);
        }
    } else if (type == qMetaTypeId<SharedXoinfos>()) {
        for (const SharedXoinfo& xo : value.value<SharedXoinfos>()) {
            // An invalid birth date renders as "none", and the phones are joined with commas
            // inside the brackets.
            parts << QStringLiteral("%1 '%2' %3 photo=%4 [%5]")
                         .arg(xo->id)
                         .arg(xo->fio())
                         .arg(xo->birthdate.isValid() ? xo->birthdate.toString(Qt::ISODate) : QStringLiteral("none"))
                         .arg(xo->idphoto)
                         .arg(xo->phones.join(QLatin1Char(',')));
        }
    } else if (type == qMetaTypeId<linemark::Type>()) {
        // The line mark is shown as its integer, so rows can compare it with
        // QString::number(linemark::progress).
        return QString::number(int(value.value<linemark::Type>()));
    } else if (type == QMetaType::QDateTime) {
        return value.toDateTime().toString(Qt::ISODate);
    } else if (type == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char('|'));
    } else {
        return value.toString();
    }
    return parts.join(QStringLiteral("; "));
}

// One text per signal argument, in the signal's order, which is the form of each row's expected
// column.
QStringList render(const QList<QVariant>& arguments)
{
    QStringList texts;
    for (const QVariant& argument : arguments)
        texts << render(argument);
    return texts;
}

} // namespace

class TestTvrkernelDevanswers : public QObject
{
    Q_OBJECT

private:
    ConnectionFixture f;

    // A marker event after the frames under test: once it has come, they
    // were handled.
    bool waitHandled()
    {
        // The spy exists before the marker is sent, so the marker cannot be missed.
        QSignalSpy marks(f.kernel.get(), &Tvrkernel::messageFail);
        f.kernelLogin->sendEvent(
            QStringLiteral("<DeviceFailWarning><FailInfo>mark</FailInfo></DeviceFailWarning>"));
        // wait() counts only emissions that come during the wait; the isEmpty check also accepts a
        // marker that had already arrived before the wait began.
        return marks.wait(ConnectionFixture::waitMs) || !marks.isEmpty();
    }

private slots:
    void initTestCase()
    {
        // Registers the record types that the data columns and spies carry, then starts log
        // collection.
        registerKernelRecordTypes();
        logcollector::install();
    }

    void init()
    {
        QVERIFY(f.listen());
        QVERIFY(f.reachLogin());
        // What the hardware states are looked up in.
        Tvrkernel& k = *f.kernel;
        // Object 321 is given 12 where 322 is given -1; in the hardware-state row 321 then picks
        // up card 12's numbers 42 and 3, while 322 comes out as 0:0.
        QVERIFY(k.objcache.put(fixtureObj(321, 320, 1, 0, 12, 1, QStringLiteral("ППК"))));
        QVERIFY(k.objcache.put(fixtureObj(322, 320, 1, 0, -1, 2, QStringLiteral("Зона 2"))));
        auto* card = new velmor::tvra::Custrec();
        card->idcust = 12;
        card->custnum = 42;
        card->zonenum = 3;
        // _unsafe_put is called only while the cache's write lock is held, taken just before it
        // and released just after.
        k.custcache.lockWrite();
        k.custcache._unsafe_put(card);
        k.custcache.unlock();
    }

    void cleanup() { f.reset(); }

    // Every answer gives its signal with the fixture's values.
    void answers_data()
    {
        // Each row gives a frame to send, the signature of the signal it must raise, that signal's
        // arguments as render() writes them, and a text the frame's description must contain.
        QTest::addColumn<KernelFrame>("frame");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("described");

        // The module commands: 203 has bit 2 (module 7, not module 8 with
        // flags 3), 200 lies below 201 and has bit 31 (module 9).
        QTest::newRow("1359 commands")
            << fixtureFrame(1359, "objcmds.xml") << QByteArray("objcmds(int,SharedObjcmds)")
            << QStringList{"15", "Взять/12/4/259/3/1/2.0.5/[]; Модуль 203/203/0/128/0/0/0.0.0/[7]; "
                                 "Модуль 200/200/0/130/2/0/0.0.0/[9]"}
            << "<DEV_ID>15</DEV_ID>";
        // The header fields come in render's order, and only the first channel is marked current.
        QTest::newRow("1136 reserve channels")
            << fixtureFrame(1136, "channels.xml")
            << QByteArray("actGetValidServerList(velmor::tvra::ReserveComDevList)")
            << QStringList{"obj=40 state=1 cur=1 changed='12.03.2026 10:00' count=2; 1:501:GPRS:1:-1:current; "
                           "2:502:SMS:-1:-1"}
            << "<ObjId>40</ObjId>";
        QTest::newRow("1140 firmware list") << fixtureFrame(1140, "firmwares.xml")
                                            << QByteArray("objfws(int,QStringList)")
                                            << QStringList{"8", "fw-1.0.bin|fw-2.1.bin"} << "<ObjId>8</ObjId>";
        // The progress text goes out with the progress line mark, where the firmware row below
        // uses info.
        QTest::newRow("1116 terminal progress")
            << fixtureFrame(1116, "progress.txt") << QByteArray("terminal(int,velmor::tvra::linemark::Type,QString)")
            << QStringList{"5", QString::number(linemark::progress),
                           "Загружено 25% (512 из 2048 б.) (добавлено в очередь)"}
            << "<OBJID>5</OBJID>";
        QTest::newRow("1143 firmware update progress")
            << fixtureFrame(1143, "fwprogress.xml")
            << QByteArray("terminal(int,velmor::tvra::linemark::Type,QString)")
            << QStringList{"9", QString::number(linemark::info), "Обновление ПО | fw-2.1.bin [ 42%] запись идёт"}
            << "<ObjId>9</ObjId>";
        // The description names the key table's size, and the two keys render as code, number,
        // kind and holder's name.
        QTest::newRow("369 device keys") << fixtureFrame(369, "uktkeys.json")
                                         << QByteArray("uktkeys(int,SharedUktKeys)")
                                         << QStringList{"77", "count=2 extra=43981; 0102030405AB/1/2/Иванов; "
                                                              "00000000BEEF/2/0/Петров"}
                                         << "idobj=77; count=2; (13704-byte key table)";
        QTest::newRow("1639 key-reader mode")
            << fixtureFrame(1639, "keymode.json") << QByteArray("setKeyMode(int)") << QStringList{"2"} << "mode=2;";
        // Object 321 is one that init put in the cache; answerEffects reads its replaced record
        // back.
        QTest::newRow("1184 device information")
            << fixtureFrame(1184, "devinfo.json")
            << QByteArray("devinfo(int,QString,QString,QString,QString,QString,QString,QString,QDateTime,double,"
                          "double,QString)")
            << QStringList{"321", "06-05-04-03-02-01", "0", "8970100000000000001", "0", "МТС", "",
                           "ул. Лесная, 1", "2026-03-01T12:00:00Z", "55.75", "37.62", "rev. B"}
            << "idobj=321; address='ул. Лесная, 1'; ids='<ICCIDSIM1>";
        // 999 is not a known object; 322 belongs to no customer.
        QTest::newRow("1185 hardware states")
            << fixtureFrame(1185, "hwstatus.json") << QByteArray("cmdResultHwstlist(int,int,SharedHwstatusrecs)")
            << QStringList{"320", "12", "321:4:42:3:ППК; 322:1:0:0:Зона 2"}
            << "idobj=320; idcust=12; count=3; 321:4 999:5 322:1";
        // The first holder's photo id 55 is the one answerEffects expects a photo request for; the
        // second holder's empty name parts leave trailing spaces in fio().
        QTest::newRow("1302 car information")
            << fixtureFrame(1302, "carinfo.xml")
            << QByteArray("carinfo(int,SharedXoinfos,QString,QString,QString,QString,QString,QString,QString,"
                          "QString,QString,QString,QString,QString,QString,QString,QString,QString,QString,"
                          "QString,QString,QString,QString,QString)")
            << QStringList{"77",
                           "3 'Иванов Иван Иванович' none photo=55 [Объект.:+79005556677]; "
                           "4 'Сидорова  ' 1980-02-01 photo=0 []",
                           "Газель", "ГАЗ", "XTH000001", "белый", "А123ВС", "E-1", "B-1", "C-1", "77 00 123456",
                           "2019", "реанимация", "ПС-3", "11", "Петров П.П.", "+79001112233", "ГКБ 1",
                           "Ленинский пр., 8", "03-12", "C-9", "Тверская, 1", "в пути", "12.03.2026 10:05"}
            << "<id>77</id>";
    }

    void answers()
    {
        QFETCH(KernelFrame, frame);
        QFETCH(QByteArray, signal);
        QFETCH(QStringList, expected);
        QFETCH(QString, described);
        // The "2" prefix is what Qt's SIGNAL() macro adds, and the const char* form of QSignalSpy
        // needs it; isValid fails for a signature the kernel lacks.
        QSignalSpy spy(f.kernel.get(), QByteArray("2" + signal).constData());
        QVERIFY(spy.isValid());
        QVERIFY(f.sim->send(frame));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, ConnectionFixture::waitMs);
        // Compares the whole argument list, so a missing or extra argument fails as much as a
        // wrong value.
        QCOMPARE(render(spy.first()), expected);
        // The simulator describes what it sent.
        QVERIFY2(frame.describe().contains(described), qPrintable(frame.describe()));
    }

    // The same codes also go to the Kernel as requests: these stay described
    // as requests.
    void requestsDescribed_data()
    {
        QTest::addColumn<KernelFrame>("frame");
        QTest::addColumn<QString>("described");
        // Each request carries only the object id, and for 1302 three more zeros, and its
        // description ends with those fields after a tab.
        QTest::newRow("1140") << KernelFrame(1140).putInt(8) << "\tidobj=8;";
        QTest::newRow("1136") << KernelFrame(1136).putInt(60) << "\tidobj=60;";
        QTest::newRow("1184") << KernelFrame(1184).putInt(7) << "\tidobj=7;";
        QTest::newRow("1302") << KernelFrame(1302).putInt(70).putInt(0).putInt(0).putInt(0)
                              << "\tidobj=70; histlen=0; histreq=0; histfmt=0;";
        QTest::newRow("369 read") << KernelFrame(369).putInt(7).putInt(0) << "\tidobj=7; mode=0;";
    }

    void requestsDescribed()
    {
        QFETCH(KernelFrame, frame);
        QFETCH(QString, described);
        QVERIFY2(frame.describe().endsWith(described), qPrintable(frame.describe()));
    }

    // What each answer leaves behind besides its signal.
    void answerEffects()
    {
        // The device information replaced the object's record in the cache.
        QSignalSpy info(f.kernel.get(), &Tvrkernel::devinfo);
        QVERIFY(f.sim->send(fixtureFrame(1184, "devinfo.json")));
        QTRY_COMPARE_WITH_TIMEOUT(info.size(), 1, ConnectionFixture::waitMs);
        // After devinfo, object 321 holds the answer's latitude and an idcust of 0.
        const SharedObjrec obj = f.kernel->objcache.get(321);
        QVERIFY(obj);
        QCOMPARE(obj->latitude(), 55.75);
        QCOMPARE(obj->idcust, 0);

        // The key-reader mode is kept as a parameter; 0 removes it.
        QSignalSpy modes(f.kernel.get(), &Tvrkernel::setKeyMode);
        // keyMode(2) stores AuthUseUsbReader as 2; keyMode(0) still raises setKeyMode but leaves
        // the parameter invalid.
        QVERIFY(f.sim->send(deviceanswers::keyMode(2)));
        QTRY_COMPARE_WITH_TIMEOUT(modes.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(f.kernel->params.get(Params::Key::AuthUseUsbReader).toInt(), 2);
        QVERIFY(f.sim->send(deviceanswers::keyMode(0)));
        QTRY_COMPARE_WITH_TIMEOUT(modes.size(), 2, ConnectionFixture::waitMs);
        QCOMPARE(modes.last().first().toInt(), 0);
        QVERIFY(!f.kernel->params.get(Params::Key::AuthUseUsbReader).isValid());

        // The car's responsible person with a photo id has its photo asked for.
        QVERIFY(f.sim->send(fixtureFrame(1302, "carinfo.xml")));
        // Waits for a 336 frame, then checks that only one was sent and that its first four bytes
        // equal 55 as putInt writes it.
        QTRY_VERIFY_WITH_TIMEOUT(!f.framesOf(336).isEmpty(), ConnectionFixture::waitMs);
        QCOMPARE(f.framesOf(336).size(), 1);
        QCOMPARE(f.framesOf(336).first().body().left(4), KernelFrame().putInt(55).body());
    }

    // Answers that give no signal, and what they log.
    void silent_data()
    {
        QTest::addColumn<KernelFrame>("frame");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QString>("logged");

        // Each devinfo row starts from the same object 321 and identifiers and differs from it in
        // a single field.
        deviceanswers::Devinfo info;
        info.idobj = 321;
        info.identifiers = QStringLiteral("<MAC>abcde</MAC>");
        deviceanswers::Devinfo shortBody = info;
        // Sizes of 3725 and 3727, either side of 3726, and a 3726-byte body of zeros sent
        // uncompressed all log "parse failed".
        shortBody.size = 3725;
        deviceanswers::Devinfo longBody = info;
        longBody.size = 3727;
        deviceanswers::Devinfo invalidObject = info;
        invalidObject.idobj = 0;
        const QByteArray devinfo("devinfo(int,QString,QString,QString,QString,QString,QString,QString,QDateTime,"
                                 "double,double,QString)");
        QTest::newRow("1184 of 3725 bytes") << deviceanswers::devinfo(shortBody) << devinfo << "parse failed";
        QTest::newRow("1184 of 3727 bytes") << deviceanswers::devinfo(longBody) << devinfo << "parse failed";
        QTest::newRow("1184 not compressed") << KernelFrame(1184, QByteArray(3726, '\0')) << devinfo
                                             << "parse failed";
        // An idobj of 0 is refused and logged as "bad obj".
        QTest::newRow("1184 invalid object") << deviceanswers::devinfo(invalidObject) << devinfo << "bad obj";

        const QByteArray hwstatus("cmdResultHwstlist(int,int,SharedHwstatusrecs)");
        // A hardware-state count of 0 or below raises no signal, and these rows check no log line.
        QTest::newRow("1185 count 0") << deviceanswers::hwstatus(320, 12, 0, {{321, 4}}) << hwstatus << "";
        QTest::newRow("1185 negative count") << deviceanswers::hwstatus(320, 12, -3, {{321, 4}}) << hwstatus << "";

        // Answers without their object id, or with one that is not a number, raise no signal
        // either.
        QTest::newRow("1359 without DEV_ID")
            << deviceanswers::xml(1359, "<R><PARAM><LABEL>A</LABEL><NUMBER>1</NUMBER><LENGTH>0</LENGTH>"
                                        "<CMD_MODE_ADD>1</CMD_MODE_ADD></PARAM></R>")
            << QByteArray("objcmds(int,SharedObjcmds)") << "";
        QTest::newRow("1136 empty") << KernelFrame(1136)
                                    << QByteArray("actGetValidServerList(velmor::tvra::ReserveComDevList)") << "";
        QTest::newRow("1136 without ObjId")
            << deviceanswers::xml(1136, "<RDL><ComDevCount>1</ComDevCount><ComDev1_Name>GPRS</ComDev1_Name></RDL>")
            << QByteArray("actGetValidServerList(velmor::tvra::ReserveComDevList)") << "";
        QTest::newRow("1140 without ObjId") << deviceanswers::xml(1140, "<FWLIST><FW_1>a.bin</FW_1></FWLIST>")
                                            << QByteArray("objfws(int,QStringList)") << "";
        const QByteArray terminal("terminal(int,velmor::tvra::linemark::Type,QString)");
        QTest::newRow("1143 without ObjId") << deviceanswers::xml(1143, "<R><StCode>3</StCode></R>") << terminal
                                            << "";
        QTest::newRow("1116 OBJID not a number")
            << deviceanswers::xml(1116, "<OBJID>x</OBJID><DATA>ATZ</DATA>") << terminal << "";
    }

    void silent()
    {
        QFETCH(KernelFrame, frame);
        QFETCH(QByteArray, signal);
        QFETCH(QString, logged);
        // The count before sending is taken only when the row expects a log line, so the later
        // check sees exactly one new line of that text.
        const int before = logged.isEmpty() ? 0 : logcollector::count(logged);
        QSignalSpy spy(f.kernel.get(), QByteArray("2" + signal).constData());
        QVERIFY(spy.isValid());
        QVERIFY(f.sim->send(frame));
        // The marker, sent after the frame, shows it was handled before the spy is checked.
        QVERIFY(waitHandled());
        QCOMPARE(spy.size(), 0);
        if (!logged.isEmpty())
            QCOMPARE(logcollector::count(logged), before + 1);
        // The refused record did not reach the cache.
        QCOMPARE(f.kernel->objcache.get(321)->label.text(), QStringLiteral("ППК"));
    }

    // The end of a key holder's photo stream, after a photo request: a new
    // photo is stored, a current one is sent back from the cache, an unknown
    // one is dropped, and a stream that does not inflate keeps the cache.
    void photoEnd()
    {
        auto* answers = new KernelAnswers(f.sim.get(), f.sim.get());
        const QByteArray photo = QByteArray("\xFF\xD8 photo ") + QByteArray(5000, 'p');
        // The simulator holds photo 55 with checksum "c0ffee" to answer the requests below.
        answers->addPhoto(55, photo, QStringLiteral("c0ffee"));
        QSignalSpy photos(f.kernel.get(), &Tvrkernel::xophoto);

        // The first request gets the whole photo, which is stored in the cache under 55 and handed
        // out as the same temporary file.
        QVERIFY(f.kernel->sendGetXoPhoto(55));
        QTRY_COMPARE_WITH_TIMEOUT(photos.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(photos.at(0).at(1).toInt(), 55);
        SharedTmpfile file = photos.at(0).at(2).value<SharedTmpfile>();
        QVERIFY(file);
        QVERIFY(file->seek(0));
        QCOMPARE(file->readAll(), photo);
        QCOMPARE(f.kernel->xophotos.getChecksum(55), QStringLiteral("c0ffee"));
        QCOMPARE(f.kernel->xophotos.getImage(55), file);

        // The request carries the checksum held: the Kernel answers that it is current.
        QVERIFY(f.kernel->sendGetXoPhoto(55));
        QTRY_COMPARE_WITH_TIMEOUT(photos.size(), 2, ConnectionFixture::waitMs);
        QCOMPARE(photos.at(1).at(1).toInt(), 55);
        QCOMPARE(photos.at(1).at(2).value<SharedTmpfile>(), file);

        // A stream whose zlib data is broken: nothing kept, the held photo stays.
        QByteArray broken = kernelevent::compressed(QByteArray(100, 'x'));
        // Cutting the last six bytes and appending text spoils the end of the zlib stream, so it
        // cannot inflate.
        broken.chop(6);
        broken.append("garbage");
        // The raw 338 stream goes first, then the PHOTOEND that closes it.
        f.sim->send(338, broken);
        f.kernelLogin->sendEvent(QStringLiteral("<PHOTOEND><ID>55</ID><REQ>8</REQ><SHA1>beef</SHA1></PHOTOEND>"));
        QTRY_COMPARE_WITH_TIMEOUT(photos.size(), 3, ConnectionFixture::waitMs);
        // The first argument echoes the REQ value, 8 here.
        QCOMPARE(photos.at(2).at(0).toInt(), 8);
        QCOMPARE(photos.at(2).at(1).toInt(), 55);
        QVERIFY(!photos.at(2).at(2).value<SharedTmpfile>());
        QCOMPARE(f.kernel->xophotos.getChecksum(55), QStringLiteral("c0ffee"));
        QCOMPARE(f.kernel->xophotos.getImage(55), file);

        // A photo the Kernel no longer has: no stream, no checksum.
        f.kernelLogin->sendEvent(QStringLiteral("<PHOTOEND><ID>55</ID><REQ>9</REQ></PHOTOEND>"));
        QTRY_COMPARE_WITH_TIMEOUT(photos.size(), 4, ConnectionFixture::waitMs);
        QCOMPARE(photos.at(3).at(0).toInt(), 9);
        QCOMPARE(photos.at(3).at(1).toInt(), 55);
        QVERIFY(!photos.at(3).at(2).value<SharedTmpfile>());
        QVERIFY(!f.kernel->xophotos.getImage(55));

        // ID 0: nothing; nor for the one negative id without a positive twin.
        f.kernelLogin->sendEvent(QStringLiteral("<PHOTOEND><ID>0</ID><REQ>1</REQ></PHOTOEND>"));
        // -2147483648 is INT_MIN, whose negation does not fit in an int, so it has no positive
        // counterpart.
        f.kernelLogin->sendEvent(QStringLiteral("<PHOTOEND><ID>-2147483648</ID><REQ>2</REQ></PHOTOEND>"));
        QVERIFY(waitHandled());
        QCOMPARE(photos.size(), 4);
    }

    void photoLimit_data()
    {
        QTest::addColumn<qint64>("plain");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("stored");
        // The largest photo a key holder's card takes, stated here on its own:
        // a limit changed in the link fails a row.
        const qint64 limit = qint64(16) << 20;
        QTest::newRow("at the limit") << limit << limit << true;
        QTest::newRow("one byte over") << limit + 1 << limit + 1 << false;
        QTest::newRow("inflating past what it announced") << limit + 1 << qint64(5000) << false;
    }

    // A photo at its limit is stored whole; one a byte over it, or one whose
    // stream inflates past the size it announced, is not kept at all.
    void photoLimit()
    {
        QFETCH(qint64, plain);
        QFETCH(qint64, announced);
        QFETCH(bool, stored);
        // Static, so the rows get ids 61, 62 and 63 in turn, and no row meets a photo stored by
        // another.
        static int id = 60;
        ++id;
        QByteArray photo(int(plain), 'p');
        photo.replace(0, 4, "\xFF\xD8\xFF\xE0");
        QByteArray stream = kernelevent::compressed(photo);
        // Overwrites the stream's first four bytes with the announced size as a little-endian
        // 32-bit int; in the third row it says 5000 while the data inflates to 16777217 bytes.
        qToLittleEndian<qint32>(qint32(announced), stream.data());
        QSignalSpy photos(f.kernel.get(), &Tvrkernel::xophoto);
        QVERIFY(f.sim->send(338, stream));
        f.kernelLogin->sendEvent(QStringLiteral("<PHOTOEND><ID>%1</ID><REQ>3</REQ><SHA1>feed</SHA1></PHOTOEND>").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(photos.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(photos.at(0).at(1).toInt(), id);
        const SharedTmpfile file = photos.at(0).at(2).value<SharedTmpfile>();
        // The signal comes in every row; the file it carries and the cache entry exist only when
        // the photo was stored.
        QCOMPARE(bool(file), stored);
        QCOMPARE(bool(f.kernel->xophotos.getImage(id)), stored);
        if (stored) {
            QVERIFY(file->seek(0));
            // The stored file is exactly the plain size, 16777216 bytes in the first row, and its
            // content matches byte for byte.
            QCOMPARE(file->size(), plain);
            QVERIFY(file->readAll() == photo);
        }
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelDevanswers)
#include "tst_tvrkerneldevanswers.moc"
