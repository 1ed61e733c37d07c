// Report and technicians' journal bodies end to end: the Kernel simulator on
// 127.0.0.1 sends them as compressed bulk streams in chunks, closed by their
// code-36 end markers, through netcore64.so to a connection, whose link thread
// reads them and emits the signals that receivers on this (the GUI) thread
// take queued.

#include "core/records/personrec.h"
#include "core/util/qdatetimeperiod.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kerneljournal.h"
#include "tests/sim/kernel/kernelreports.h"
#include "tests/sim/kernel/kernelsim.h"

#include "logcollector.h"
#include "objfixture.h"
#include "rawfixture.h"
#include "simlinkfixture.h"

#include <QtTest>

#include <memory>

using velmor::tvra::Personcard;
using velmor::tvra::Personrec;

namespace {

// Drives the workstation's Tvrkernel with bodies built by the Kernel simulator's helpers and
// checks what its signals deliver. Each test first registers queued receivers. It then has the
// simulator send frames, waits for the link to handle them, and compares what the receivers
// collected. init starts a fresh link and fills the person and object caches that the journal and
// report decoders look names up in; cleanup resets the link. The data-driven tests vary versions,
// date formats, header and record sizes and chunking, the two road tests let the simulator's
// journal and admin answer real workstation requests, and the last test checks only the
// simulator's own frame descriptions.
constexpr int visibleCust = SimLinkFixture::visibleCust;
// The customer whose journal records must be dropped; journalChanges places one of its records
// between two visible ones.
constexpr int hiddenCust = SimLinkFixture::hiddenCust;
// Registered in init as the visible customer's name; requestFields and markFields expect it back
// unchanged as objname, angle brackets included.
const QString visibleName = QStringLiteral("Аптека <№1>");

// A technician of a service organisation (an object with a label).
constexpr int technician = 7;
// The technician's organisation: init writes 300 into the person record and caches an object 300
// carrying serviceLabel, which is how a request's dep gets its text.
constexpr int serviceOrg = 300;
const QString serviceLabel = QStringLiteral("ООО \"Сервис\"");

// Objects of customer 21 that complex reports list.
constexpr int reportObj = 131;
// Cached as well; its report entry sends no test-mode end, so it covers the null dtoff case.
constexpr int otherReportObj = 132;

// Includes seconds, so a date decoded a second off in either date format fails the comparison.
const QString shownFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// Builds a journal request in which only idcust varies between callers; dt and dttrans differ, so
// a swap of the two would be caught.
KernelJournal::Request journalRequest(int idcust)
{
    KernelJournal::Request r;
    r.idcust = idcust;
    r.idxo = technician;
    r.custnum = QStringLiteral("12.3");
    r.address = QStringLiteral("ул. Лесная, 1");
    r.phone = QStringLiteral("+7 900 000-00-01");
    r.comment = QStringLiteral("звонить заранее");
    r.problem = QStringLiteral("не берётся под охрану");
    r.works = QStringLiteral("заменён датчик");
    r.needdt = QStringLiteral("до __.03.2026");
    r.dt = QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9));
    r.dttrans = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0));
    r.idorgserv = 4;
    r.orgservname = QStringLiteral("Сервис");
    return r;
}

// Mark counterpart of journalRequest, with the same customer number, address, phone, technician,
// date and organisation, so both decoders are checked against matching expectations.
KernelJournal::Mark journalMark(int idcust)
{
    KernelJournal::Mark m;
    m.idcust = idcust;
    m.idxo = technician;
    m.custnum = QStringLiteral("12.3");
    m.address = QStringLiteral("ул. Лесная, 1");
    m.phone = QStringLiteral("+7 900 000-00-01");
    m.comment = QStringLiteral("проверен пульт");
    m.dt = QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9));
    m.idorgserv = 4;
    m.orgservname = QStringLiteral("Сервис");
    return m;
}

// Builds the simulator's complex-report entry for an object; its name, address, phone and comment
// all carry the id, so a row matched to the wrong object fails.
KernelReports::Entry reportEntry(int idobj)
{
    KernelReports::Entry e;
    e.idcust = visibleCust;
    e.idobj = idobj;
    e.name = QStringLiteral("Аптека %1").arg(idobj);
    e.address = QStringLiteral("ул. Лесная, %1").arg(idobj);
    e.phone = QStringLiteral("+7 900 %1").arg(idobj);
    e.dton = 46082.25;   // 01.03.2026 06:00
    // Only reportObj gets an end. 46083.5 is 1.25 days after dton, so 06:00 on 01.03.2026 plus 30
    // hours gives 02.03.2026 12:00:00, as complexReport expects. Every other object sends 0, which
    // the kernel must turn into a null dtoff.
    e.dtoff = idobj == reportObj ? 46083.5 : 0;
    e.comment = QStringLiteral("проверка %1").arg(idobj);
    return e;
}

// Journal codes whose records are requests; journalChanges treats 1793, 1810 and 1812 as marks
// instead.
bool isRequestCode(int code)
{
    return code == 1792 || code == 1801 || code == 1808;
}

} // namespace

// SimLinkFixture is inherited privately, so its kernel, sim, startLink, handled and waitMs are
// used here as this class's own members.
class TestReportBodies : public QObject, private SimLinkFixture
{
    Q_OBJECT

private:
    // Queued receivers on this thread, as the Director's are.
    template <typename Signal, typename Slot>
    void receive(Signal signal, Slot slot)
    {
        // Queued, with this object as the context, so the slots run on the test thread from its
        // event loop rather than on the link thread. The lambdas capture the test's locals by
        // reference, and their values are checked only after the test has waited.
        connect(kernel.get(), signal, this, slot, Qt::QueuedConnection);
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole run, so that complexReport can look for the kernel's format
        // warning.
        logcollector::install();
    }

    void init()
    {
        // Emptied before each test, so a log line left by an earlier row cannot satisfy
        // logcollector::contains.
        logcollector::clear();
        // Each test starts on a fresh link; a failed start ends the test before any cache is
        // filled.
        QVERIFY(startLink(3, QStringLiteral("Ядро 3")));
        addCustomers(visibleName, QStringLiteral("Скрытый"));
        // A raw person record for technician 7, with first name, patronymic, surname and
        // serviceOrg written at fixed offsets; requestFields expects the names joined surname
        // first.
        const Personrec person = RawFixture(sizeof(Personrec))
                                     .put<qint32>(0, technician)
                                     .putText(419, QStringLiteral("Пётр"))
                                     .putText(470, QStringLiteral("Ильич"))
                                     .putText(521, QStringLiteral("Петров"))
                                     .put<qint32>(624, serviceOrg)
                                     .as<Personrec>();
        kernel->personcache.put(new Personcard(&person));
        // The service organisation's object, whose label becomes a request's dep.
        QVERIFY(kernel->objcache.put(fixtureObj(serviceOrg, 0, 3, 0, -1, 0, serviceLabel)));
        // The two objects that complex reports keep. Ids 998, 999 and the simulator's 140 are
        // never cached, so their entries are dropped.
        QVERIFY(kernel->objcache.put(fixtureObj(reportObj, 0, 1, 0, visibleCust, 0, QStringLiteral("Аптека"))));
        QVERIFY(kernel->objcache.put(fixtureObj(otherReportObj, 0, 1, 0, visibleCust, 0, QStringLiteral("Склад"))));
    }

    void cleanup()
    {
        // Paired with init, so every test row runs against a link started for it alone.
        resetLink();
    }

    // The report file arrives whole whatever the chunks; it is removed from
    // the disk with its last holder.
    void reportFile_data()
    {
        // chunkSize is handed to KernelReports::reportFile; the second row splits the stream over
        // many frames.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("one chunk") << 100 << 4096;
        QTest::newRow("many chunks") << 20000 << 333;
    }

    void reportFile()
    {
        QFETCH(int, size);
        QFETCH(int, chunkSize);
        QByteArray content;
        for (int i = 0; i < size; ++i)
            content.append(char('A' + (i * 7) % 26));
        QList<SharedTmpfile> files;
        // One signal per report is expected, however many chunks arrive.
        receive(&Tvrkernel::reportResponce, [&](SharedTmpfile file) { files << file; });
        QVERIFY(sim->sendAll(KernelReports::reportFile(content, chunkSize)));
        QVERIFY(handled());
        QCOMPARE(files.size(), 1);
        const QString name = files.first()->fileName();
        // The kernel's temporary file carries a report. part in its path.
        QVERIFY(name.contains(QStringLiteral("/report.")));
        QFile copy(name);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Both the file on disk and a read through the shared handle must give the whole report.
        QCOMPARE(copy.readAll(), content);
        QCOMPARE(files.first()->readAll(), content);
        copy.close();
        // files holds the test's only reference, so clearing it is what must take the file off the
        // disk.
        files.clear();
        QVERIFY(!QFile::exists(name));
    }

    // Complex reports: objects the cache does not hold are left out; the
    // test-mode report adds its own list; a newer format is dropped.
    void complexReport_data()
    {
        QTest::addColumn<int>("ver");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<bool>("withCount");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QList<int>>("objects");
        QTest::addColumn<bool>("testmodeEmitted");

        // 999 sits between two cached objects, so these rows show that unknown objects are skipped
        // without disturbing the order of the rest.
        const QList<int> mixed = {reportObj, 999, otherReportObj};
        QTest::newRow("type 1 leaves unknown objects out")
            << 1 << 1 << mixed << true << true << QList<int>{reportObj, otherReportObj} << false;
        QTest::newRow("type 1 with unknown objects only") << 1 << 1 << QList<int>{998, 999} << true << true
                                                           << QList<int>() << false;
        QTest::newRow("test mode") << 1 << 3 << mixed << true << true << QList<int>{reportObj, otherReportObj}
                                   << true;
        // Without a count, complexReport is still emitted with empty lists, but
        // complexTestmodeData is not emitted at all.
        QTest::newRow("test mode without a count") << 1 << 3 << QList<int>() << false << true << QList<int>()
                                                   << false;
        QTest::newRow("version 0 is read") << 0 << 1 << QList<int>{reportObj} << true << true
                                           << QList<int>{reportObj} << false;
        // A version 2 report is dropped whole, test mode or not, and is logged as a wrong format.
        QTest::newRow("version 2 dropped") << 2 << 1 << mixed << true << false << QList<int>() << false;
        QTest::newRow("version 2 test mode dropped") << 2 << 3 << mixed << true << false << QList<int>() << false;
    }

    void complexReport()
    {
        QFETCH(int, ver);
        QFETCH(int, type);
        QFETCH(QList<int>, entries);
        QFETCH(bool, withCount);
        QFETCH(bool, reported);
        QFETCH(QList<int>, objects);
        QFETCH(bool, testmodeEmitted);

        QStringList stamps;
        SharedObjrecs objs;
        SharedCustComplexdatas custdata;
        QList<SharedTestmodeComplexdatas> testmode;
        // Keeps only the last report's lists, while stamps records every emission in order.
        receive(&Tvrkernel::complexReport, [&](QString stamp, SharedObjrecs o, SharedCustComplexdatas c) {
            stamps << stamp;
            objs = o;
            custdata = c;
        });
        receive(&Tvrkernel::complexTestmodeData, [&](QString stamp, SharedTestmodeComplexdatas t) {
            // Prefixed so the order check can tell the two signals apart.
            stamps << QStringLiteral("testmode:") + stamp;
            testmode << t;
        });
        QList<KernelReports::Entry> sent;
        for (int idobj : qAsConst(entries))
            sent << reportEntry(idobj);
        // The stamp's angle brackets must come back unchanged in both signals.
        QVERIFY(sim->sendAll(KernelReports::complexReport(ver, type, QStringLiteral("S<7>"), sent,
                                                          QStringLiteral("OMT_CUSTSBYFILTER_MS"), withCount)));
        QVERIFY(handled());

        if (!reported) {
            QVERIFY(stamps.isEmpty());
            // A dropped report leaves only this warning, which names its version number.
            QVERIFY(logcollector::contains(QStringLiteral("wrong complex-report format: %1").arg(ver)));
            return;
        }
        QStringList expectedStamps;
        // The test-mode signal must arrive before the report itself.
        if (testmodeEmitted)
            expectedStamps << QStringLiteral("testmode:S<7>");
        expectedStamps << QStringLiteral("S<7>");
        QCOMPARE(stamps, expectedStamps);
        QList<int> ids;
        for (const SharedObjrec& obj : qAsConst(objs))
            ids << obj->id;
        QCOMPARE(ids, objects);
        // Customer data runs parallel to objects: one row per kept object, in the same order, all
        // under visibleCust.
        QCOMPARE(custdata.size(), objects.size());
        for (int i = 0; i < objects.size(); ++i) {
            const KernelReports::Entry expected = reportEntry(objects.at(i));
            QCOMPARE(custdata.at(i)->idcust, visibleCust);
            QCOMPARE(custdata.at(i)->name, expected.name);
            QCOMPARE(custdata.at(i)->address, expected.address);
            QCOMPARE(custdata.at(i)->phone, expected.phone);
        }
        if (!testmodeEmitted)
            return;
        QCOMPARE(testmode.size(), 1);
        QCOMPARE(testmode.first().size(), objects.size());
        // reportObj is first in mixed and 999 is dropped, so the list holds reportObj followed by
        // otherReportObj.
        const SharedTestmodeComplexdata first = testmode.first().first();
        QCOMPARE(first->idobj, reportObj);
        QCOMPARE(first->comment, QStringLiteral("проверка %1").arg(reportObj));
        QCOMPARE(first->dton.toString(shownFormat), QStringLiteral("01.03.2026 06:00:00"));
        QCOMPARE(first->dtoff.toString(shownFormat), QStringLiteral("02.03.2026 12:00:00"));
        // A test mode without an end is without limit.
        QVERIFY(testmode.first().at(1)->dtoff.isNull());
    }

    void complexCustData_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }

    void complexCustData()
    {
        QFETCH(int, count);
        QList<QPair<QString, SharedCustComplexdatas>> got;
        // Stores stamp and list together, so the two parts of one emission stay paired.
        receive(&Tvrkernel::complexCustData,
                [&](QString stamp, SharedCustComplexdatas list) { got << qMakePair(stamp, list); });
        const QList<KernelReports::Customer> customers = {
            {31, QStringLiteral("ул. <Лесная>, 1"), QStringLiteral("+7 900 000-00-01")},
            {40, QStringLiteral("пр. Мира, 5"), QString()},
        };
        // mid(0, count) sends either no customer or both; an empty list must still produce exactly
        // one signal.
        QVERIFY(sim->sendAll(KernelReports::custData(customers.mid(0, count))));
        QVERIFY(handled());
        QCOMPARE(got.size(), 1);
        // Customer data sent on its own carries no stamp, and, as the loop below checks, no names.
        QVERIFY(got.first().first.isEmpty());
        const SharedCustComplexdatas& list = got.first().second;
        QCOMPARE(list.size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(list.at(i)->idcust, customers.at(i).idcust);
            QVERIFY(list.at(i)->name.isEmpty());
            // The second customer's empty phone must come back empty rather than being dropped.
            QCOMPARE(list.at(i)->address, customers.at(i).address);
            QCOMPARE(list.at(i)->phone, customers.at(i).phone);
        }
    }

    // Journal bodies of requests and marks: the records of customers the
    // operator may see, whatever the header or record sizes; nothing from a
    // header that runs past the body or from another record format.
    void journalChanges_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("ver");
        QTest::addColumn<int>("dtfmt");
        QTest::addColumn<int>("headerExtra");
        QTest::addColumn<int>("hsizeDelta");
        QTest::addColumn<int>("recordExtra");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<bool>("full");

        const QList<int> visible = {501, 503};
        // Every code runs the same four variants; only 1792 and 1793 are expected to flag their
        // lists as full.
        for (const int code : {1792, 1801, 1808, 1793, 1810, 1812}) {
            const bool full = code == 1792 || code == 1793;
            const QByteArray name = QByteArray::number(code);
            QTest::newRow(name + " as the Kernel sends it") << code << 1 << 1 << 0 << 0 << 0 << visible << full;
            // dtfmt 0, with 12 extra header bytes and 9 extra bytes per record: the reader must
            // step by the sizes the body announces, not by its own record layout.
            QTest::newRow(name + " longer header and records, TDateTime")
                << code << 1 << 0 << 12 << 0 << 9 << visible << full;
            // A header size running past the body's end still yields one emission, with an empty
            // list.
            QTest::newRow(name + " header larger than the body")
                << code << 1 << 1 << 0 << 100000 << 0 << QList<int>() << full;
            // Version 2 records are stepped over by their size, so all three are skipped and an
            // empty list is still emitted.
            QTest::newRow(name + " version 2 records skipped by size")
                << code << 2 << 1 << 0 << 0 << 5 << QList<int>() << full;
        }
        // A negative header size is checked once, on a full-list code, and must also give an empty
        // list.
        QTest::newRow("1792 negative header size") << 1792 << 1 << 1 << 0 << -20 << 0 << QList<int>() << true;
    }

    void journalChanges()
    {
        QFETCH(int, code);
        QFETCH(int, ver);
        QFETCH(int, dtfmt);
        QFETCH(int, headerExtra);
        QFETCH(int, hsizeDelta);
        QFETCH(int, recordExtra);
        QFETCH(QList<int>, ids);
        QFETCH(bool, full);

        QList<QList<int>> got;
        QList<bool> fulls;
        // Both signals feed got and fulls, so the final comparisons also prove that exactly one of
        // the two signals fired, and only once.
        receive(&Tvrkernel::techjoReqChanged, [&](SharedTechreqs list, bool isFull) {
            QList<int> received;
            for (const SharedTechreq& request : qAsConst(list))
                received << request->idtr;
            got << received;
            fulls << isFull;
        });
        receive(&Tvrkernel::techjoMarkChanged, [&](SharedTechmarks list, bool isFull) {
            QList<int> received;
            // Mark ids are stored negated, so a mark list can never pass for a request list with
            // the same ids.
            for (const SharedTechmark& mark : qAsConst(list))
                received << -mark->idtm;
            got << received;
            fulls << isFull;
        });

        const bool requests = isRequestCode(code);
        // The hidden customer's record lies between two visible ones.
        QList<QByteArray> records;
        // Ids 501 to 503; with 502 dropped, the expected list is 501 and 503, in sending order.
        for (const auto& [id, idcust] : {std::pair{501, visibleCust}, std::pair{502, hiddenCust},
                                         std::pair{503, visibleCust}}) {
            records << (requests ? KernelJournal::requestRecord(id, journalRequest(idcust), dtfmt)
                                 : KernelJournal::markRecord(id, journalMark(idcust), dtfmt));
        }
        KernelJournal::Format format;
        format.ver = ver;
        format.dtfmt = dtfmt;
        format.headerExtra = headerExtra;
        format.hsizeDelta = hsizeDelta;
        format.recordExtra = recordExtra;
        // ver and dtfmt describe the records, while the other three fields change only the sizes
        // the reader must follow.
        QVERIFY(sim->sendAll(KernelJournal::bulk(quint16(code), records, format, 97)));
        QVERIFY(handled());

        QList<int> expected;
        // Negated for marks, to match how the receiver stored them.
        for (int id : qAsConst(ids))
            expected << (requests ? id : -id);
        // Exactly one list equal to the visible ids; an empty expected list still requires that
        // single emission.
        QCOMPARE(got, QList<QList<int>>{expected});
        QCOMPARE(fulls, QList<bool>{full});
    }

    // Every field of a request in both date formats, with the customer's name,
    // the technician's full name and his organisation's label looked up.
    void requestFields_data()
    {
        QTest::addColumn<int>("dtfmt");
        QTest::newRow("seconds since 1970") << 1;
        QTest::newRow("TDateTime") << 0;
    }

    void requestFields()
    {
        QFETCH(int, dtfmt);
        SharedTechreqs got;
        receive(&Tvrkernel::techjoReqChanged, [&](SharedTechreqs list, bool) { got = list; });
        const KernelJournal::Request sent = journalRequest(visibleCust);
        KernelJournal::Format format;
        format.dtfmt = dtfmt;
        QVERIFY(sim->sendAll(KernelJournal::bulk(1808, {KernelJournal::requestRecord(77, sent, dtfmt)}, format)));
        QVERIFY(handled());
        QCOMPARE(got.size(), 1);
        const velmor::tvra::Techreq& r = *got.first();
        QCOMPARE(r.idtr, 77);
        // Both date formats must decode to the same local time, to the second.
        QCOMPARE(r.dt.toString(shownFormat), QStringLiteral("01.03.2026 08:05:09"));
        QCOMPARE(r.dttrans.toString(shownFormat), QStringLiteral("02.03.2026 09:00:00"));
        // Not carried out yet.
        QVERIFY(r.dtexec.isNull());
        QCOMPARE(r.idcust, visibleCust);
        QCOMPARE(r.custnum, sent.custnum);
        // objname comes from the customer registered in init under visibleCust.
        QCOMPARE(r.objname, visibleName);
        QCOMPARE(r.address, sent.address);
        QCOMPARE(r.phone, sent.phone);
        QCOMPARE(r.idxo, technician);
        // Built from the person cached in init: surname, first name, then patronymic.
        QCOMPARE(r.techman, QStringLiteral("Петров Пётр Ильич"));
        // The label of the person's organisation object, which is separate from the orgservname
        // sent in the record.
        QCOMPARE(r.dep, serviceLabel);
        QCOMPARE(r.idorgserv, 4);
        QCOMPARE(r.orgservname, sent.orgservname);
        QCOMPARE(r.comment, sent.comment);
        QCOMPARE(r.problem, sent.problem);
        QCOMPARE(r.works, sent.works);
        QCOMPARE(r.needdt, sent.needdt);
    }

    void markFields_data()
    {
        // Marks run over the same two date formats as requests.
        requestFields_data();
    }

    void markFields()
    {
        QFETCH(int, dtfmt);
        SharedTechmarks got;
        receive(&Tvrkernel::techjoMarkChanged, [&](SharedTechmarks list, bool) { got = list; });
        KernelJournal::Mark sent = journalMark(visibleCust);
        // A technician the cache does not know: no name, no organisation.
        sent.idxo = 8;
        KernelJournal::Format format;
        format.dtfmt = dtfmt;
        QVERIFY(sim->sendAll(KernelJournal::bulk(1810, {KernelJournal::markRecord(78, sent, dtfmt)}, format)));
        QVERIFY(handled());
        QCOMPARE(got.size(), 1);
        const velmor::tvra::Techmark& m = *got.first();
        QCOMPARE(m.idtm, 78);
        QCOMPARE(m.dt.toString(shownFormat), QStringLiteral("01.03.2026 08:05:09"));
        QCOMPARE(m.idcust, visibleCust);
        QCOMPARE(m.custnum, sent.custnum);
        QCOMPARE(m.objname, visibleName);
        QCOMPARE(m.address, sent.address);
        QCOMPARE(m.phone, sent.phone);
        // The unknown id is kept as sent, even though no name is found for it.
        QCOMPARE(m.idxo, 8);
        QVERIFY(m.techman.isEmpty());
        QVERIFY(m.dep.isEmpty());
        // idorgserv and orgservname come from the record, so they survive an unknown technician.
        QCOMPARE(m.idorgserv, 4);
        QCOMPARE(m.orgservname, sent.orgservname);
        QCOMPARE(m.comment, sent.comment);
    }

    // Removals emit one signal per id of 0 or more, nothing else.
    void removals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("ver");
        QTest::addColumn<int>("hsizeDelta");
        QTest::addColumn<QList<int>>("removed");
        for (const int code : {1809, 1811}) {
            const QByteArray name = QByteArray::number(code);
            // Four records are sent, with ids 5, -1, 0 and 9; only the negative id is dropped, and
            // the order of the rest is kept.
            QTest::newRow(name + " ids") << code << 1 << 0 << QList<int>{5, 0, 9};
            QTest::newRow(name + " version 2") << code << 2 << 0 << QList<int>();
            // An oversized header, like a version 2 body, must produce no removal at all.
            QTest::newRow(name + " header larger than the body") << code << 1 << 1000 << QList<int>();
        }
    }

    void removals()
    {
        QFETCH(int, code);
        QFETCH(int, ver);
        QFETCH(int, hsizeDelta);
        QFETCH(QList<int>, removed);
        QStringList got;
        receive(&Tvrkernel::techjoReqRemoved, [&](int id) { got << QStringLiteral("req%1").arg(id); });
        receive(&Tvrkernel::techjoMarkRemoved, [&](int id) { got << QStringLiteral("mark%1").arg(id); });
        // Changed signals are recorded too, so a removal body that also emitted a list would fail
        // the comparison.
        receive(&Tvrkernel::techjoReqChanged, [&](SharedTechreqs, bool) { got << QStringLiteral("reqs"); });
        receive(&Tvrkernel::techjoMarkChanged, [&](SharedTechmarks, bool) { got << QStringLiteral("marks"); });
        KernelJournal::Format format;
        format.ver = ver;
        format.hsizeDelta = hsizeDelta;
        const QList<QByteArray> records = {KernelJournal::removalRecord(5), KernelJournal::removalRecord(-1),
                                           KernelJournal::removalRecord(0), KernelJournal::removalRecord(9)};
        QVERIFY(sim->sendAll(KernelJournal::bulk(quint16(code), records, format)));
        QVERIFY(handled());
        QStringList expected;
        for (int id : qAsConst(removed))
            expected << (code == 1809 ? QStringLiteral("req%1") : QStringLiteral("mark%1")).arg(id);
        QCOMPARE(got, expected);
    }

    // The workstation's journal requests answered by the simulator's journal:
    // operator texts with XML's special characters come back as typed.
    void journalRoad()
    {
        // The simulator's journal answers the requests the kernel sends below, and its store
        // supplies the ids the kernel must report.
        auto* journal = new KernelJournal(sim.get(), sim.get());
        QList<SharedTechreqs> requests;
        QList<SharedTechmarks> marks;
        QList<bool> fulls;
        QStringList removed;
        receive(&Tvrkernel::techjoReqChanged, [&](SharedTechreqs list, bool full) {
            requests << list;
            fulls << full;
        });
        receive(&Tvrkernel::techjoMarkChanged, [&](SharedTechmarks list, bool full) {
            marks << list;
            fulls << full;
        });
        receive(&Tvrkernel::techjoReqRemoved, [&](int id) { removed << QStringLiteral("req%1").arg(id); });
        receive(&Tvrkernel::techjoMarkRemoved, [&](int id) { removed << QStringLiteral("mark%1").arg(id); });

        const QString problem = QStringLiteral("не <берётся> & \"молчит\"");
        // The comment closes an XML element inside its own text, and the problem holds <, & and
        // quotes.
        QVERIFY(kernel->sendAddTechreq(visibleCust, technician, QStringLiteral("12.3"), QStringLiteral("до 15.03"),
                                       problem, QStringLiteral("a</COMMENT>b"), QStringLiteral("works")));
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, waitMs);
        QCOMPARE(requests.first().size(), 1);
        const SharedTechreq added = requests.first().first();
        // The id in the kernel's signal must be the one the simulator's journal stored.
        QCOMPARE(added->idtr, journal->requests().firstKey());
        QCOMPARE(added->problem, problem);
        QCOMPARE(added->comment, QStringLiteral("a</COMMENT>b"));
        QCOMPARE(added->needdt, QStringLiteral("до 15.03"));
        QCOMPARE(added->objname, visibleName);
        QCOMPARE(added->techman, QStringLiteral("Петров Пётр Ильич"));
        // dt is set on the simulator's side, so only its validity is checked.
        QVERIFY(added->dt.isValid());

        // Asking for the whole journal returns the one request, flagged as full.
        QVERIFY(kernel->sendGetTechreqs());
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 2, waitMs);
        QCOMPARE(requests.last().size(), 1);
        QVERIFY(kernel->sendDelTechreq(added->idtr, QStringLiteral("12.3"), technician));
        // A deletion must arrive as a single removal of that id.
        QTRY_COMPARE_WITH_TIMEOUT(removed, QStringList{QStringLiteral("req%1").arg(added->idtr)}, waitMs);

        const QDateTime dt(QDate(2026, 3, 1), QTime(8, 5, 9));
        QVERIFY(kernel->sendAddTechmark(visibleCust, technician, dt, QStringLiteral("12.3"),
                                        QStringLiteral("проверен <пульт> & связь")));
        QTRY_COMPARE_WITH_TIMEOUT(marks.size(), 1, waitMs);
        // value(0) gives a null pointer for an empty list, so the QVERIFY below fails cleanly
        // instead of dereferencing nothing.
        const SharedTechmark mark = marks.first().value(0);
        QVERIFY(mark);
        QCOMPARE(mark->comment, QStringLiteral("проверен <пульт> & связь"));
        QCOMPARE(mark->dt.toString(shownFormat), dt.toString(shownFormat));
        QVERIFY(kernel->sendDelTechmark(mark->idtm, QStringLiteral("12.3"), technician));
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 2, waitMs);
        QCOMPARE(removed.last(), QStringLiteral("mark%1").arg(mark->idtm));
        // Adding a request, listing all requests, then adding a mark: only the full listing is
        // flagged.
        QCOMPARE(fulls, (QList<bool>{false, true, false}));
    }

    // The workstation's report requests answered by the simulator: the report
    // file, a test-mode report whose stamp holds XML's special characters, and
    // the customer data.
    void reportRoad()
    {
        // The simulator's admin answers the report requests; its reportFile and customers are what
        // it sends back.
        auto* admin = new KernelAdmin(sim.get(), sim.get());
        QList<SharedTmpfile> files;
        QStringList stamps;
        SharedObjrecs objs;
        SharedTestmodeComplexdatas testmode;
        QList<SharedCustComplexdatas> custdata;
        receive(&Tvrkernel::reportResponce, [&](SharedTmpfile file) { files << file; });
        receive(&Tvrkernel::complexReport, [&](QString stamp, SharedObjrecs o, SharedCustComplexdatas) {
            stamps << stamp;
            objs = o;
        });
        receive(&Tvrkernel::complexTestmodeData, [&](QString stamp, SharedTestmodeComplexdatas t) {
            stamps << QStringLiteral("testmode:") + stamp;
            testmode = t;
        });
        receive(&Tvrkernel::complexCustData, [&](QString, SharedCustComplexdatas list) { custdata << list; });

        QDateTimePeriod period;
        period.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        period.end = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        // A one-day period; the answer must match the admin's report file byte for byte.
        QVERIFY(kernel->sendGetReport_Raport(period));
        QTRY_COMPARE_WITH_TIMEOUT(files.size(), 1, waitMs);
        QCOMPARE(files.first()->readAll(), admin->reportFile);

        QString stamp = QStringLiteral("12.03.2026 10:00:00 <1&2>");
        QList<int> roots;
        // No root objects are given; the stamp travels to the simulator and back unchanged.
        QVERIFY(kernel->sendGetComplexReport_TestMode(stamp, roots, false));
        QTRY_COMPARE_WITH_TIMEOUT(stamps.size(), 2, waitMs);
        QCOMPARE(stamps, (QStringList{QStringLiteral("testmode:") + stamp, stamp}));
        // Of the simulator's objects 131 and 140 only 131 is cached.
        QCOMPARE(objs.size(), 1);
        QCOMPARE(objs.first()->id, reportObj);
        QCOMPARE(testmode.size(), 1);
        QCOMPARE(testmode.first()->comment, QStringLiteral("проверка"));

        // Asked for 40 then 31, but the answer follows the simulator's order, with 31 first.
        QList<int> ids = {40, 31};
        QVERIFY(kernel->sendGetCustComplexdata(ids));
        QTRY_COMPARE_WITH_TIMEOUT(custdata.size(), 1, waitMs);
        QCOMPARE(custdata.first().size(), 2);
        QCOMPARE(custdata.first().first()->idcust, 31);
        QCOMPARE(custdata.first().first()->address, admin->customers.first().address);
    }

    // The simulator's log names the fields of these bodies.
    void simulatorDescribesBodies()
    {
        const QList<QByteArray> records = {KernelJournal::requestRecord(501, journalRequest(visibleCust)),
                                           KernelJournal::requestRecord(503, journalRequest(visibleCust))};
        const QList<KernelFrame> journal = KernelJournal::bulk(1792, records);
        QCOMPARE(journal.size(), 2);
        // The first frame's header: version, record count, header size, minimum version and date
        // format, then the id of each record.
        QVERIFY(journal.first().describe().endsWith(
            QStringLiteral("ver=1; count=2; hsize=8; minver=1; dtfmt=1; idtr#501 idtr#503")));
        // A removal body is described by its ids.
        QVERIFY(KernelJournal::bulk(1811, {KernelJournal::removalRecord(4)}).first().describe().endsWith(
            QStringLiteral("idtm#4")));
        // The workstation's requests of the same codes are described as requests.
        QVERIFY(!KernelFrame(1792).describe().contains(QStringLiteral("ver=")));
        // Code 1637 coming from the workstation is read as a request's fields, starting with uid.
        const KernelFrame request = KernelFrame(1637).putInt(12).putInt(0).putInt(31);
        QVERIFY(request.describe().contains(QStringLiteral("uid=12")));

        const QList<KernelFrame> report
            = KernelReports::complexReport(1, 3, QStringLiteral("S7"), {reportEntry(reportObj)},
                                           QStringLiteral("OMT_CUSTSBYFILTER_MS"));
        // A complex report's header: version, type, quoted stamp and count.
        QVERIFY(report.first().describe().endsWith(QStringLiteral("ver=1; type=3; stamp='S7'; count=1;")));
        QVERIFY(KernelReports::custData({{31, QStringLiteral("a"), QStringLiteral("b")}})
                    .first()
                    .describe()
                    .endsWith(QStringLiteral("count=1; cust#31")));
        // A whole report in one frame is described by its uncompressed length, here the 6 bytes of
        // "REPORT".
        QVERIFY(KernelReports::reportFile("REPORT").first().describe().endsWith(QStringLiteral("report of 6 bytes")));
        // A stream cut into chunks does not inflate piece by piece.
        QVERIFY(KernelReports::reportFile(QByteArray(5000, 'x'), 10).first().describe().endsWith(
            QStringLiteral("chunk of 10 bytes")));
        // Nor does one inflating past what it announced, nor the first piece
        // of either, whatever its code: none is read as a request's fields.
        QByteArray bomb = KernelFrame::compressedText(QString(1 << 16, QLatin1Char(' ')));
        // Overwrites the first four bytes with 16, so the stream announces 16 bytes but inflates
        // to 65536.
        qToLittleEndian<qint32>(16, bomb.data());
        for (const quint16 code : {quint16(1301), quint16(1371), quint16(1637)}) {
            // Each body is tried whole and as its first 10 bytes.
            for (const QByteArray& body : {bomb, bomb.left(10)}) {
                const QString text = KernelFrame(code, body).describe();
                // Every code, 1637 included, must be described only by the chunk's size, even
                // though a plain 1637 frame is described by its fields.
                QVERIFY2(text.endsWith(QStringLiteral("chunk of %1 bytes").arg(body.size())), qPrintable(text));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestReportBodies)
#include "tst_reportbodies.moc"
