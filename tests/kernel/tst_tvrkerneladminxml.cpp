// The Kernel's administration lists end to end: technicians and service
// organisations, connected clients and the replication status, sent by the
// simulator as code-36 events through netcore64.so on 127.0.0.1, checked at
// the connection's signals and its stored replication state.

#include "answerfixture.h"
#include "connectionfixture.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneladmin.h"

#include <QtTest>

#include <memory>

namespace {

// Turns an invalid time into the text "invalid", so that list comparisons show it plainly.
QString when(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(Qt::ISODate) : QStringLiteral("invalid");
}

// A trailing Z in the text yields a UTC time, matching the times the parser produces.
QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// One line per record, fields in declaration order, for whole-list checks
// whose failures show what differs.
QStringList lines(const SharedTechmans& list)
{
    // The multi-argument arg() fills several markers in one pass, so a text field containing a
    // percent marker is not substituted again.
    QStringList result;
    for (const SharedTechman& t : list)
        result << QStringLiteral("%1|%2|%3|%4|%5").arg(t->id).arg(t->fio).arg(t->iddep).arg(t->dep, t->phone);
    return result;
}

QStringList lines(const SharedSinodes& list)
{
    QStringList result;
    for (const SharedSinode& s : list)
        result << QStringLiteral("%1|%2").arg(s->id).arg(s->name);
    return result;
}

QStringList lines(const SharedClientconns& list)
{
    QStringList result;
    for (const SharedClientconn& c : list) {
        // program through handle are filled one by one; the last three texts are filled together
        // into %7 to %9.
        result << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                      .arg(c->program)
                      .arg(c->apptype)
                      .arg(c->ip)
                      .arg(c->port)
                      .arg(c->addrinfo)
                      .arg(c->handle)
                      .arg(c->oper, c->version, when(c->dtconnect));
    }
    return result;
}

QString line(const ReplGoal& g)
{
    // Nine fields: the number, three texts, the two flags as words, both start times, and the last
    // state.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(g.num)
        .arg(g.gid, g.name, g.title)
        .arg(g.isEnabled ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(g.isRunning ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(when(g.nextStart), when(g.lastStart))
        .arg(g.lastState);
}

// A replicator, then its goals indented beneath it.
QStringList lines(const SharedReplrecs& list)
{
    QStringList result;
    for (const SharedReplrec& r : list) {
        // Host, version, name and title, each filled in one pass.
        result << QStringLiteral("%1|%2|%3|%4").arg(r->host, r->version, r->name, r->title);
        for (const ReplGoal* g : r->goals)
            result << QStringLiteral("  ") + line(*g);
    }
    return result;
}

QStringList lines(const SharedReplmsgs& list)
{
    QStringList result;
    for (const SharedReplmsg& m : list)
        result << QStringLiteral("%1|%2").arg(m->level).arg(m->text);
    return result;
}

} // namespace

// End-to-end tests: the simulator sends administration events to a logged-in connection, and the
// tests check the signals and stored replication state that result.
class TestTvrkernelAdminXml : public QObject
{
    Q_OBJECT

private:
    // Holds the simulator and the connection; listen() and reachLogin() in init() and reset() in
    // cleanup() bracket each test function.
    ConnectionFixture f;
    // Parented to the simulator and recreated for each test function; it answers the technician,
    // client and replication requests.
    KernelAdmin* admin = nullptr;

    // Sends the event, then a marker of its own message: once the marker's
    // message signal has arrived, the event has been handled.
    void sendAndSettle(const QString& xml)
    {
        // Created before sending, so the marker's message cannot be missed.
        QSignalSpy messages(f.kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        f.kernelLogin->sendEvent(xml);
        // Messages are handled in order, so by the time this marker produces its message the event
        // above has been handled.
        f.kernelLogin->sendEvent(QStringLiteral("<ConnectEnable/>"));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), ConnectionFixture::waitMs);
    }

private slots:
    void init()
    {
        QVERIFY(f.listen());
        // Created before reaching login, so the simulator can answer requests as soon as the
        // connection is logged in.
        admin = new KernelAdmin(f.sim.get(), f.sim.get());
        QVERIFY(f.reachLogin());
    }

    void cleanup() { f.reset(); }

    // The simulator's answers to the three requests reach the signals.
    void requestedLists()
    {
        QSignalSpy mans(f.kernel.get(), &Tvrkernel::techjoMans);
        QSignalSpy orgs(f.kernel.get(), &Tvrkernel::techjoOrgs);
        QSignalSpy clients(f.kernel.get(), &Tvrkernel::clientconns);
        QSignalSpy info(f.kernel.get(), &Tvrkernel::replinfo);
        QSignalSpy status(f.kernel.get(), &Tvrkernel::replstatus);
        // Added before the request, so the answer lists it after the organisation the simulator
        // already holds.
        admin->organisations.append({9, QStringLiteral("Монтаж & сервис")});
        QVERIFY(f.kernel->sendGetTechmans());
        QVERIFY(f.kernel->sendGetClientconns());
        QVERIFY(f.kernel->sendGetReplinfo());
        // The replication status is awaited as the last of the answers; the other spies are then
        // checked without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, ConnectionFixture::waitMs);

        QCOMPARE(mans.size(), 1);
        QCOMPARE(lines(mans.first().at(0).value<SharedTechmans>()),
                 QStringList{QStringLiteral("7|Петров П. П.|3|Монтаж|+7 900 000-00-07")});
        QCOMPARE(orgs.size(), 1);
        QCOMPARE(lines(orgs.first().at(0).value<SharedSinodes>()),
                 (QStringList{QStringLiteral("3|Сервис"), QStringLiteral("9|Монтаж & сервис")}));
        QCOMPARE(clients.size(), 1);
        // The client's port is the simulator's own port, so it is filled in at run time.
        QCOMPARE(lines(clients.first().at(0).value<SharedClientconns>()),
                 QStringList{QStringLiteral("opdesk|24|127.0.0.1|%1|Пост оператора|1|oper|3.8.3.12|2024-03-01T08:05:09")
                                 .arg(f.sim->port())});
        QCOMPARE(info.size(), 1);
        // Timestamps are read as seconds since the epoch, in UTC.
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        QCOMPARE(info.first().at(0).value<ReplStatus>(), ReplStatus(1));
        QCOMPARE(info.first().at(1).toString(), QStringLiteral("Работает"));
        QCOMPARE(info.first().at(2).toDateTime(), stamp);
        QCOMPARE(lines(info.first().at(3).value<SharedReplrecs>()),
                 (QStringList{QStringLiteral("127.0.0.1|1|main|Основной"),
                              QStringLiteral("  1|g1|arch|Архив|true|false|invalid|invalid|0")}));
        QCOMPARE(lines(info.first().at(4).value<SharedReplmsgs>()), QStringList{QStringLiteral("1|Работает")});
        QCOMPARE(status.first().at(0).value<ReplStatus>(), ReplStatus(1));
        QCOMPARE(status.first().at(1).toDateTime(), stamp);
        QCOMPARE(f.kernel->replStatus(), ReplStatus(1));
        QCOMPARE(f.kernel->replStatusDt(), stamp);
    }

    void technicians_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("techmans");
        QTest::addColumn<QStringList>("orgservs");
        QTest::newRow("fixture") << answerFixture(QStringLiteral("techmans.xml"))
                                 << QStringList{QStringLiteral("17|Сидоров С. С.|4|Монтажный участок|+7 900 111-22-33"),
                                                QStringLiteral("18|Кузнецов К. К.|-1||")}
                                 << QStringList{QStringLiteral("5|ООО \"Охрана-Сервис\""),
                                                QStringLiteral("6|ИП Смирнов")};
        // An empty element still emits both signals, each with an empty list.
        QTest::newRow("empty") << QStringLiteral("<InfoPersonsTechiks/>") << QStringList() << QStringList();
        // A record with no children keeps its defaults: -1 for ids and empty texts.
        QTest::newRow("nothing given")
            << QStringLiteral("<InfoPersonsTechiks><Technik/><SUPPORTFIRM/></InfoPersonsTechiks>")
            << QStringList{QStringLiteral("-1||-1||")} << QStringList{QStringLiteral("-1|")};
        // A technician's numbers fall back to -1, an organisation's to 0.
        QTest::newRow("numbers that do not parse")
            << QStringLiteral("<InfoPersonsTechiks><Technik><ID>x</ID><DepID>4a</DepID></Technik>"
                              "<SUPPORTFIRM><ID>z</ID></SUPPORTFIRM></InfoPersonsTechiks>")
            << QStringList{QStringLiteral("-1||-1||")} << QStringList{QStringLiteral("0|")};
        // FIO and NAME both set the name; the later element overwrites the earlier one.
        QTest::newRow("the last name wins")
            << QStringLiteral("<InfoPersonsTechiks><Technik><FIO>Первое</FIO><NAME>Второе</NAME></Technik>"
                              "</InfoPersonsTechiks>")
            << QStringList{QStringLiteral("-1|Второе|-1||")} << QStringList();
        // A record does not inherit values from the one read before it, even across the
        // organisation in between.
        QTest::newRow("each record starts afresh")
            << QStringLiteral("<InfoPersonsTechiks><Technik><ID>1</ID><FIO>А</FIO><DepID>2</DepID><Dep>Д</Dep>"
                              "<Phone>1</Phone></Technik><SUPPORTFIRM><NAME>Ф</NAME></SUPPORTFIRM>"
                              "<Technik><Phone>2</Phone></Technik></InfoPersonsTechiks>")
            << QStringList{QStringLiteral("1|А|2|Д|1"), QStringLiteral("-1||-1||2")}
            << QStringList{QStringLiteral("-1|Ф")};
        // A record cut off by the end of the text is dropped, and both signals are still emitted.
        QTest::newRow("a technician without its end")
            << QStringLiteral("<InfoPersonsTechiks><Technik><ID>1</ID></Technik><Technik><ID>2</ID>")
            << QStringList{QStringLiteral("1||-1||")} << QStringList();
    }

    // Sends a single technicians event and compares both resulting lists line by line.
    void technicians()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, techmans);
        QFETCH(QStringList, orgservs);
        QSignalSpy mans(f.kernel.get(), &Tvrkernel::techjoMans);
        QSignalSpy orgs(f.kernel.get(), &Tvrkernel::techjoOrgs);
        f.kernelLogin->sendEvent(xml);
        // The organisations signal is awaited, and the technicians signal is expected to have come
        // no later.
        QTRY_COMPARE_WITH_TIMEOUT(orgs.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(mans.size(), 1);
        QCOMPARE(lines(mans.first().at(0).value<SharedTechmans>()), techmans);
        QCOMPARE(lines(orgs.first().at(0).value<SharedSinodes>()), orgservs);
    }

    void clients_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fixture")
            << answerFixture(QStringLiteral("clientconns.xml"))
            << QStringList{QStringLiteral("opdesk|24|10.0.0.5|3050|WS-12|140737488355328|Иванова|3.8.3.12|"
                                          "2024-03-01T08:05:09"),
                           QStringLiteral("reportsrv|7|192.168.1.20|211|Сервер отчётов|42||2.1|2024-02-28T23:59:01")};
        // Defaults: -1 for the type and port, 0 for the handle, and an invalid time.
        QTest::newRow("nothing given") << QStringLiteral("<ListConnect><Connect/></ListConnect>")
                                       << QStringList{QStringLiteral("|-1||-1||0|||invalid")};
        // A non-numeric type reads as 0. An address that is not in host and port form leaves ip
        // empty and port -1, and keeps the raw text in addrinfo.
        QTest::newRow("address in another form")
            << QStringLiteral("<ListConnect><Connect><Program AppType=\"x\">p</Program><Ip>host:80{a}</Ip>"
                              "<Handle>h</Handle></Connect></ListConnect>")
            << QStringList{QStringLiteral("p|0||-1|host:80{a}|0|||invalid")};
        // Handles are unsigned on the Kernel's side: the top bit set keeps
        // the bits, not 0.
        QTest::newRow("handle above 2^63")
            << QStringLiteral("<ListConnect><Connect><Handle>18446744073709551574</Handle></Connect></ListConnect>")
            << QStringList{QStringLiteral("|-1||-1||-42|||invalid")};
        // Neither a text with dashes nor a day that does not exist in its month parses as a time.
        QTest::newRow("time in another form")
            << QStringLiteral("<ListConnect><Connect><ConnectTime>2024-03-01 08:05:09</ConnectTime></Connect>"
                              "<Connect><ConnectTime>31.02.2024 1:2:3</ConnectTime></Connect></ListConnect>")
            << QStringList{QStringLiteral("|-1||-1||0|||invalid"), QStringLiteral("|-1||-1||0|||invalid")};
        // Single-digit time fields are accepted.
        QTest::newRow("short time fields")
            << QStringLiteral("<ListConnect><Connect><ConnectTime>05.11.2023 7:3:9</ConnectTime></Connect>"
                              "</ListConnect>")
            << QStringList{QStringLiteral("|-1||-1||0|||2023-11-05T07:03:09")};
        // A Connect opened again before its end: the first one is dropped.
        QTest::newRow("a client without its end")
            << QStringLiteral("<ListConnect><Connect><Program>a</Program><Connect><Program>b</Program></Connect>"
                              "</Connect></ListConnect>")
            << QStringList{QStringLiteral("b|-1||-1||0|||invalid")};
        // An Operator outside a Connect is ignored; only the Version inside the Connect is kept.
        QTest::newRow("texts outside a client")
            << QStringLiteral("<ListConnect><Operator>x</Operator><Connect><Version>1</Version></Connect>"
                              "<Info><Operator>y</Operator></Info></ListConnect>")
            << QStringList{QStringLiteral("|-1||-1||0||1|invalid")};
    }

    // Sends a single client-list event and compares the list it produces.
    void clients()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, expected);
        QSignalSpy clients(f.kernel.get(), &Tvrkernel::clientconns);
        f.kernelLogin->sendEvent(xml);
        QTRY_COMPARE_WITH_TIMEOUT(clients.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(lines(clients.first().at(0).value<SharedClientconns>()), expected);
    }

    // Rows give the status, text, time, replicators with their goals, and the notices expected
    // from each document.
    void replication_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<QStringList>("repls");
        QTest::addColumn<QStringList>("msgs");
        QTest::newRow("fixture")
            << answerFixture(QStringLiteral("statusrepl.xml")) << 2 << QStringLiteral("Отставание архива")
            << utc("2024-03-01T08:05:09Z")
            << QStringList{QStringLiteral("10.0.0.9|1.4.2|arch|Архив"),
                           QStringLiteral("  1|A1|daily|Ежедневный|true|false|2024-03-02T00:00:00Z|"
                                          "2024-03-01T00:00:00Z|0"),
                           QStringLiteral("  2|7|hourly|Ежечасный|false|true|invalid|2024-03-01T07:59:59Z|3"),
                           QStringLiteral("10.0.0.10|1.4.0|mirror|Зеркало")}
            << QStringList{QStringLiteral("2|Архив отстаёт на 2 часа"), QStringLiteral("0|Зеркало в норме")};
        // An empty replicator, goal and notice keep their defaults: state 0, empty texts, false
        // flags and invalid times.
        QTest::newRow("nothing given") << QStringLiteral("<STATUSREPL><Repl><Goal/></Repl><Msg/></STATUSREPL>") << 0
                                       << QString() << QDateTime()
                                       << QStringList{QStringLiteral("|||"),
                                                      QStringLiteral("  0||||false|false|invalid|invalid|0")}
                                       << QStringList{QStringLiteral("0|")};
        // A timestamp of 0 gives an invalid time rather than the epoch.
        QTest::newRow("timestamp 0") << QStringLiteral("<STATUSREPL State=\"3\" Timestamp=\"0\"/>") << 3 << QString()
                                     << QDateTime() << QStringList() << QStringList();
        // Non-numeric numbers read as 0 and negative times as invalid. LastStart "1" is one second
        // after the epoch, an ISO date text does not parse, and "TRUE" in capitals is not true.
        QTest::newRow("bad times")
            << QStringLiteral("<STATUSREPL State=\"x\" Timestamp=\"-5\"><Repl Host=\"h\">"
                              "<Goal Num=\"n\" NextStart=\"abc\" LastStart=\"1\" IsEnabled=\"TRUE\"/>"
                              "<Goal NextStart=\"-1\" LastStart=\"2024-03-01\"/></Repl></STATUSREPL>")
            << 0 << QString() << QDateTime()
            << QStringList{QStringLiteral("h|||"),
                           QStringLiteral("  0||||false|false|invalid|1970-01-01T00:00:01Z|0"),
                           QStringLiteral("  0||||false|false|invalid|invalid|0")}
            << QStringList();
        // A goal outside any replicator is dropped.
        QTest::newRow("a goal outside a replicator")
            << QStringLiteral("<STATUSREPL State=\"1\"><Goal Num=\"1\"/><Repl Name=\"r\"/></STATUSREPL>") << 1
            << QString() << QDateTime() << QStringList{QStringLiteral("||r|")} << QStringList();
        // The document breaks off inside a replicator that already owns goals
        // and inside a notice: neither is handed out, the state still counts.
        QTest::newRow("records without their end")
            << QStringLiteral("<STATUSREPL State=\"2\" Timestamp=\"1709280309\"><Repl Name=\"a\"><Goal Num=\"1\"/>"
                              "</Repl><Msg Level=\"1\">ok</Msg><Repl Name=\"b\"><Goal Num=\"2\"/><Goal Num=\"3\"/>"
                              "<Msg Level=\"5\">cut")
            << 2 << QString() << utc("2024-03-01T08:05:09Z")
            << QStringList{QStringLiteral("||a|"), QStringLiteral("  1||||false|false|invalid|invalid|0")}
            << QStringList{QStringLiteral("1|ok")};
    }

    // Sends a single replication document and checks the full report, the status signal and the
    // stored status and time.
    void replication()
    {
        QFETCH(QString, xml);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QDateTime, dt);
        QFETCH(QStringList, repls);
        QFETCH(QStringList, msgs);
        QSignalSpy info(f.kernel.get(), &Tvrkernel::replinfo);
        QSignalSpy states(f.kernel.get(), &Tvrkernel::replstatus);
        f.kernelLogin->sendEvent(xml);
        // The status signal is awaited, and the full report is expected to have come no later.
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, ConnectionFixture::waitMs);
        QCOMPARE(info.size(), 1);
        const QList<QVariant> report = info.first();
        QCOMPARE(report.at(0).value<ReplStatus>(), ReplStatus(status));
        QCOMPARE(report.at(1).toString(), text);
        QCOMPARE(report.at(2).toDateTime(), dt);
        QCOMPARE(lines(report.at(3).value<SharedReplrecs>()), repls);
        QCOMPARE(lines(report.at(4).value<SharedReplmsgs>()), msgs);
        QCOMPARE(states.first().at(0).value<ReplStatus>(), ReplStatus(status));
        QCOMPARE(states.first().at(1).toDateTime(), dt);
        QCOMPARE(f.kernel->replStatus(), ReplStatus(status));
        QCOMPARE(f.kernel->replStatusDt(), dt);
    }

    // The replicators outlive the message and the signal's other receivers:
    // each holder shares one record whose goals live exactly as long as it.
    // A copy owns goals of its own. (Run under valgrind or a sanitizer, this
    // also shows that a dropped replicator frees its goals and that no goal
    // is freed twice.)
    void replicatorsOwnTheirGoals()
    {
        // Checks the replicator copy constructor and copy assignment: each copy owns goals of its
        // own, assignment replaces the goals already held, and self-assignment keeps them.
        QSignalSpy info(f.kernel.get(), &Tvrkernel::replinfo);
        f.kernelLogin->sendEvent(answerFixture(QStringLiteral("statusrepl.xml")));
        QTRY_COMPARE_WITH_TIMEOUT(info.size(), 1, ConnectionFixture::waitMs);
        SharedReplrecs repls = info.first().at(3).value<SharedReplrecs>();
        // Clearing the spy and the list drops their shares, so only first keeps the record alive.
        info.clear();
        QCOMPARE(repls.size(), 2);
        SharedReplrec first = repls.first();
        repls.clear();
        const QStringList expected = lines(SharedReplrecs{first});
        // One replicator line plus its two goals.
        QCOMPARE(expected.size(), 3);

        auto copy = std::make_unique<Replrec>(*first);
        QCOMPARE(copy->goals.size(), 2);
        // The copy must hold different goal objects, not the same pointers.
        for (int i = 0; i < copy->goals.size(); ++i)
            QVERIFY(copy->goals.at(i) != first->goals.at(i));
        Replrec assigned;
        // A goal the assignment must replace.
        assigned.goals.append(new ReplGoal);
        assigned = *copy;
        const Replrec& self = assigned;
        // Self-assignment through a const reference must leave the goals intact.
        assigned = self;
        // Both the copy and the original are released before assigned is printed, so its goals
        // must not depend on either.
        copy.reset();
        first.reset();
        QCOMPARE(lines(SharedReplrecs{SharedReplrec::create(assigned)}), expected);
    }

    // Without a receiver of the client list the element is passed over and
    // an event after it in the same message is still read; with one, the
    // list is read to the end of the message.
    void clientsOnlyWhenReceived()
    {
        // The list is followed by a second event in the same message.
        const QString xml = QStringLiteral("<Events><ListConnect><Connect><Program>p</Program></Connect></ListConnect>"
                                           "<Connect15second/></Events>");
        QSignalSpy messages(f.kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        f.kernelLogin->sendEvent(xml);
        // This message comes from the event after the list, so passing over the list still reaches
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, ConnectionFixture::waitMs);
        QVERIFY(!messages.first().at(2).toBool());

        // The client list now has a receiver, so the same message is read the other way.
        QSignalSpy clients(f.kernel.get(), &Tvrkernel::clientconns);
        messages.clear();
        sendAndSettle(xml);
        QCOMPARE(clients.size(), 1);
        QCOMPARE(lines(clients.first().at(0).value<SharedClientconns>()),
                 QStringList{QStringLiteral("p|-1||-1||0|||invalid")});
        // Only the marker's message: the one inside the list was not read.
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().at(2).toBool());
    }

    // Without a receiver of the full report only the status is emitted and
    // stored, and the reading goes on inside the element.
    void replicationStatusOnly()
    {
        // Only the status signal has a receiver here; the full report has none.
        QSignalSpy states(f.kernel.get(), &Tvrkernel::replstatus);
        QSignalSpy messages(f.kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        f.kernelLogin->sendEvent(QStringLiteral("<STATUSREPL State=\"3\" Text=\"t\" Timestamp=\"1709280309\">"
                                                "<Repl Name=\"r\"><Goal Num=\"1\"/></Repl><Connect5minut/>"
                                                "</STATUSREPL>"));
        // The message from the element nested inside STATUSREPL shows that reading went on inside
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, ConnectionFixture::waitMs);
        // The status is still emitted and stored, with the time read from Timestamp.
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().at(0).value<ReplStatus>(), ReplStatus(3));
        QCOMPARE(states.first().at(1).toDateTime(), utc("2024-03-01T08:05:09Z"));
        QCOMPARE(f.kernel->replStatus(), ReplStatus(3));
        QCOMPARE(f.kernel->replStatusDt(), utc("2024-03-01T08:05:09Z"));

        // A later status without a time replaces both.
        f.kernelLogin->sendEvent(QStringLiteral("<STATUSREPL State=\"1\"/>"));
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, ConnectionFixture::waitMs);
        QCOMPARE(f.kernel->replStatus(), ReplStatus(1));
        QVERIFY(!f.kernel->replStatusDt().isValid());
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelAdminXml)
#include "tst_tvrkerneladminxml.moc"
