/*
 * Answers the workstation's Kernel requests on the simulator it is attached to. Each frame the
 * simulator emits reaches onFrame, which routes it by code to one answer method; that method
 * builds an XML text or a list of report frames and sends it back through the same simulator.
 * Searches store their condition in `condition` before answering. Complex reports come either from
 * `reportObjects` or, with a base set, from baseEntries, and may wait in `held` until
 * releaseReports. The public fields and the database and base pointers are read when each request
 * arrives, so a change between requests affects only later answers.
 */
#include "kerneladmin.h"

#include "kernelevent.h"
#include "kernelhostile.h"
#include "kernelreports.h"
#include "kernelsim.h"
#include "searchdb.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <utility>

using kernelevent::element;

namespace {

// The text of one element of a complex-report request. The request is no
// well-formed document ("<5>" names a card range): the element is cut out by
// its tags and only its text read as XML, so that escaped characters come
// back as the workstation meant them.
QString requestField(const QString& text, const QString& name)
{
    // The closing tag is looked for from the opening tag's position on, so a closing tag earlier
    // in the text is not matched; if either tag is missing the result is empty.
    const QString open = QStringLiteral("<%1>").arg(name);
    const int from = text.indexOf(open);
    const int end = text.indexOf(QStringLiteral("</%1>").arg(name), from);
    if (from < 0 || end < 0)
        return QString();
    // Wrapping the cut-out text in one root element lets the reader decode entities: "<Comment>A
    // &amp; B</Comment>" yields "A & B".
    QXmlStreamReader reader(QStringLiteral("<r>") + text.mid(from + open.size(), end - from - open.size())
                            + QStringLiteral("</r>"));
    reader.readNextStartElement();
    return reader.readElementText();
}

// The raw text between an element's tags: the range list "<5><7>" is no
// XML text.
QString rawField(const QString& text, const QString& name)
{
    // Same cut as requestField but without decoding, so "<DiapString><5><7></DiapString>" yields
    // "<5><7>" as it stands.
    const QString open = QStringLiteral("<%1>").arg(name);
    const int from = text.indexOf(open);
    const int end = text.indexOf(QStringLiteral("</%1>").arg(name), from);
    return from < 0 || end < 0 ? QString() : text.mid(from + open.size(), end - from - open.size());
}

} // namespace

KernelAdmin::KernelAdmin(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    // Every received frame comes here; codes not handled in the switch get no answer from this
    // class.
    connect(sim, &KernelSim::frameReceived, this, &KernelAdmin::onFrame);
}

void KernelAdmin::onFrame(const KernelFrame& frame)
{
    const QByteArray& body = frame.body();
    switch (frame.code()) {
    // 1315 carries the condition as plain CP1251 text; 1645 puts an int32 before it, which is read
    // and discarded, and a body that does not hold both gets no answer.
    case 1315:
        condition = KernelFrame::fromCp1251(body);
        answerSearch();
        break;
    case 1645: {
        KernelBodyReader reader(body);
        qint32 disabled = 0;
        if (reader.readInt(disabled) && reader.readText(condition))
            answerSearch();
        break;
    }
    case 1637:
        answerCustomerData(body);
        break;
    case 1285:
        answerReport(body);
        break;
    case 1331:
    case 1332:
    case 1380:
    case 1381:
    case 1382:
        answerComplexReport(frame.code(), body);
        break;
    case 363:
        answerTechnicians();
        break;
    case 38:
        answerClients();
        break;
    case 4387:
        answerReplication();
        break;
    default:
        break;
    }
}

void KernelAdmin::answerSearch()
{
    // The switches are checked before any search, so refuseSearches wins over oversizeSearches,
    // and both win over the database; onFrame has already stored the condition either way.
    if (refuseSearches) {
        sim->send(kernelevent::frame(QStringLiteral("<ErrorFilter/>")));
        return;
    }
    if (oversizeSearches) {
        sim->sendAll(KernelHostile::bombFrames(354, qint64(1) << 20, (16 << 20) + 1));
        return;
    }
    // Without a database every entry of `customers` is found, whatever the condition.
    QList<Customer> found = customers;
    if (searchDb) {
        QList<SearchDb::Card> cards;
        QString error;
        if (!searchDb->find(condition, cards, &error)) {
            qInfo().noquote() << "[kerneladmin] search refused:" << error;
            sim->send(kernelevent::frame(QStringLiteral("<ErrorFilter/>")));
            return;
        }
        // The database's cards replace the list, in the database's order. A card whose id is in
        // `customers` takes that whole row, with address; otherwise it gets its number as text,
        // its name, and an empty address and phone. So card 31 sends "12" and "ул. Лесная, 1",
        // while an unknown card 99 with number 7 sends "7" and no address.
        found.clear();
        for (const SearchDb::Card& card : qAsConst(cards)) {
            const auto known = std::find_if(customers.cbegin(), customers.cend(),
                                            [&card](const Customer& customer) { return customer.idcust == card.id; });
            found.append(known != customers.cend()
                             ? *known
                             : Customer{card.id, QString::number(card.custnum), card.name, QString(), QString()});
        }
    }
    // An empty result from either source gets only FreeFilter, with no bulk 354 and no end marker.
    if (found.isEmpty()) {
        sim->send(kernelevent::frame(QStringLiteral("<FreeFilter/>")));
        return;
    }
    // ShowOffShl: the rows stand whether or not their objects are active.
    QString xml = QStringLiteral("<CustsByFilter>") + element(QStringLiteral("ShowOffShl"), 1);
    for (const Customer& customer : qAsConst(found)) {
        xml += QStringLiteral("<CustByFilter>") + element(QStringLiteral("id_cust"), customer.idcust)
            + element(QStringLiteral("custnum"), customer.custnum) + element(QStringLiteral("custname"), customer.name)
            + element(QStringLiteral("custadr"), customer.address) + QStringLiteral("</CustByFilter>");
    }
    xml += QStringLiteral("</CustsByFilter>");
    // All rows go as one compressed text; the end marker follows as a separate frame.
    sim->send(354, KernelFrame::compressedText(xml));
    // An event's frame may carry a compressed text of 4 MiB, 4195665 bytes.
    if (passOverSearchEnds)
        sim->sendLong(36, 4195666, 4195666);
    else
        sim->send(kernelevent::frame(QStringLiteral("<CustsByFilter/>")));
}

void KernelAdmin::answerCustomerData(const QByteArray& body)
{
    // int32 uid, int32 0, then the customer ids to the end.
    QList<const Customer*> wanted;
    // The first 8 bytes (uid and the zero) are skipped, then each 4-byte little-endian int is an
    // id; 1 to 3 trailing bytes are ignored. A 16-byte body asks for the ids at offsets 8 and 12.
    // An id not in `customers` is dropped, and an id asked for twice is sent twice.
    for (int offset = 8; offset + 4 <= body.size(); offset += 4) {
        const qint32 idcust = qFromLittleEndian<qint32>(body.constData() + offset);
        for (const Customer& customer : qAsConst(customers)) {
            if (customer.idcust == idcust)
                wanted << &customer;
        }
    }
    QList<KernelReports::Customer> data;
    // Only id, address and phone go out; the name and number are not part of this answer.
    for (const Customer* customer : qAsConst(wanted))
        data << KernelReports::Customer{customer->idcust, customer->address, customer->phone};
    sim->sendAll(KernelReports::custData(data));
}

void KernelAdmin::answerReport(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 code = 0, type = 0;
    double from = 0, to = 0;
    // The builder is used only when it is set and all four fields could be read; the TDateTime
    // doubles become QDateTime through kernelevent::fromTdatetime. Otherwise the fixed
    // `reportFile` is sent.
    if (reportBuilder && reader.readInt(code) && reader.readInt(type) && reader.readDouble(from)
        && reader.readDouble(to)) {
        sim->sendAll(KernelReports::reportFile(
            reportBuilder(code, type, kernelevent::fromTdatetime(from), kernelevent::fromTdatetime(to))));
        return;
    }
    sim->sendAll(KernelReports::reportFile(reportFile));
}

void KernelAdmin::answerComplexReport(quint16 code, const QByteArray& body)
{
    const QString text = KernelFrame::fromCp1251(body);
    const QString stamp = requestField(text, QStringLiteral("DateTimeGenReport"));
    // A missing SelectMode gives an empty string and so 0, the "all" mode of 1381.
    const int selectMode = requestField(text, QStringLiteral("SelectMode")).toInt();
    // The test-mode report carries type 3 and three more fields per entry.
    const bool testMode = code == 1382;
    QList<KernelReports::Entry> entries;
    if (base)
        entries = baseEntries(code, selectMode, rawField(text, QStringLiteral("DiapString")));
    // With a base the loop runs over an empty list, so base entries and `reportObjects` never mix.
    for (const auto& [idcust, idobj] : base ? QList<QPair<int, int>>() : reportObjects) {
        KernelReports::Entry entry;
        entry.idcust = idcust;
        entry.idobj = idobj;
        // For example, object 131 is named "Адрес 131"; these entries carry no address or phone.
        entry.name = QStringLiteral("Адрес %1").arg(idobj);
        entry.dton = 45000.5;
        entry.dtoff = 45000.75;
        entry.comment = QStringLiteral("проверка");
        entries << entry;
    }
    static const QStringList ts = {QStringLiteral("TC_ALL_CUSTSBYFILTER_MS"), QStringLiteral("TC_G_CUSTSBYFILTER_MS"),
                                   QStringLiteral("TC_NG_CUSTSBYFILTER_MS"), QStringLiteral("TC_NT_CUSTSBYFILTER_MS")};
    QString marker;
    switch (code) {
    case 1381:
        // Modes 0 to 3 index the list; any other mode falls back to the first marker, so mode 2
        // gives TC_NG_CUSTSBYFILTER_MS and mode 7 TC_ALL_CUSTSBYFILTER_MS.
        marker = ts.value(selectMode, ts.first());
        break;
    case 1380:
        marker = QStringLiteral("DO_CUSTSBYFILTER_MS");
        break;
    case 1382:
        marker = QStringLiteral("OMT_CUSTSBYFILTER_MS");
        break;
    case 1332:
        marker = QStringLiteral("GINR_CUSTSBYFILTER_MS");
        break;
    // The default covers 1331, the only other code onFrame routes here.
    default:
        marker = QStringLiteral("NGIR_CUSTSBYFILTER_MS");
        break;
    }
    const QList<KernelFrame> frames = KernelReports::complexReport(
        1, testMode ? KernelReports::testmodeType : 1, stamp, entries, marker, true, -1, reportAnnounced);
    // `held` keeps one frame list per request, so each answer is later sent whole and in request
    // order.
    if (holdReports)
        held.append(frames);
    else
        sim->sendAll(frames);
}

void KernelAdmin::releaseReports()
{
    // std::exchange empties `held` before sending, so heldReports() is 0 afterwards. holdReports
    // itself stays set, so later reports are held again.
    const QList<QList<KernelFrame>> answers = std::exchange(held, {});
    for (const QList<KernelFrame>& frames : answers)
        sim->sendAll(frames);
}

QList<KernelReports::Entry> KernelAdmin::baseEntries(quint16 code, int selectMode, const QString& diaps) const
{
    // "<5><7>": the range ids, and through them the roots.
    QSet<int> roots;
    // Each "<digits>" is a range id, and every range with that id adds its root; unknown ids add
    // nothing.
    static const QRegularExpression rangeId(QStringLiteral("<(\\d+)>"));
    for (auto match = rangeId.globalMatch(diaps); match.hasNext();) {
        const int iddiap = match.next().captured(1).toInt();
        for (const KernelData::Range& range : base->rangeList) {
            if (range.id == iddiap)
                roots.insert(range.rootid);
        }
    }
    // Lookup tables by id; where ids repeat, QHash::insert keeps the last one.
    QHash<int, const KernelData::Object*> byId;
    for (const KernelData::Object& object : base->objects)
        byId.insert(object.id, &object);
    QHash<int, const KernelData::Customer*> cards;
    for (const KernelData::Customer& card : base->customers)
        cards.insert(card.id, &card);
    // Walks up from the object's parent, not from the object itself, and is true at the first
    // ancestor that is a root. A parent id missing from the table ends the walk with false, and
    // `seen` stops the walk on a cycle.
    const auto under = [&](const KernelData::Object& object) {
        QSet<int> seen;
        for (const KernelData::Object* at = byId.value(object.parent); at && !seen.contains(at->id);
             at = byId.value(at->parent)) {
            if (roots.contains(at->id))
                return true;
            seen.insert(at->id);
        }
        return false;
    };
    // An object without a card counts as state 0, so 1381 modes 1 and 2, 1332 and 1331 leave it
    // out; 1380 needs a card with flag bit 12 set. Mode 0, or any mode above 3, selects every
    // object.
    const auto selected = [&](const KernelData::Object& object, const KernelData::Customer* card) {
        const int state = card ? card->state : 0;
        switch (code) {
        case 1381:
            return selectMode == 1 ? state == 2 : selectMode == 2 ? state == 3 : selectMode == 3 ? !object.testMode : true;
        case 1380:
            return card && (card->flags & (1u << 12)) != 0;
        case 1382:
            return object.testMode;
        case 1332:
            return state == 2;
        default:
            return state == 3;
        }
    };
    QList<KernelReports::Entry> entries;
    for (const KernelData::Object& object : base->objects) {
        const KernelData::Customer* card = cards.value(object.idcust);
        // Kept only with a non-negative customer id, active, below a requested root, and selected
        // by the report.
        if (object.idcust < 0 || !object.active || !under(object) || !selected(object, card))
            continue;
        KernelReports::Entry entry;
        entry.idcust = object.idcust;
        entry.idobj = object.id;
        entry.name = card ? card->name : QString();
        // The name defaults to the card's, or empty; a match in `customers` overrides name,
        // address and phone, and a later duplicate there wins.
        for (const Customer& known : customers) {
            if (known.idcust == object.idcust) {
                entry.name = known.name;
                entry.address = known.address;
                entry.phone = known.phone;
            }
        }
        // Every report's entries get a period and a numbered comment, not only the test-mode
        // report's; objects not in testPeriods get the fixed pair.
        const QPair<double, double> period = testPeriods.value(object.id, {45000.5, 45000.75});
        entry.dton = period.first;
        entry.dtoff = period.second;
        entry.comment = QStringLiteral("проверка %1").arg(object.id);
        entries << entry;
    }
    return entries;
}

// Technicians come first, then organisations, in one event; with both lists empty the event is an
// empty InfoPersonsTechiks element.
void KernelAdmin::answerTechnicians()
{
    QString xml;
    for (const Technician& technician : qAsConst(technicians)) {
        xml += QStringLiteral("<Technik>") + element(QStringLiteral("ID"), technician.id)
            + element(QStringLiteral("DepID"), technician.depId) + element(QStringLiteral("FIO"), technician.fio)
            + element(QStringLiteral("Dep"), technician.dep) + element(QStringLiteral("Phone"), technician.phone)
            + QStringLiteral("</Technik>");
    }
    for (const Organisation& organisation : qAsConst(organisations)) {
        xml += QStringLiteral("<SUPPORTFIRM>") + element(QStringLiteral("ID"), organisation.id)
            + element(QStringLiteral("NAME"), organisation.name) + QStringLiteral("</SUPPORTFIRM>");
    }
    sim->send(kernelevent::frame(QStringLiteral("<InfoPersonsTechiks>") + xml + QStringLiteral("</InfoPersonsTechiks>")));
}

void KernelAdmin::answerClients()
{
    QString xml = QStringLiteral("<ListConnect>");
    for (const Client& client : qAsConst(clients)) {
        // A null address is this workstation itself, as the Kernel sees it.
        const QString ip = client.ip.isNull() ? QStringLiteral("127.0.0.1:%1{Пост оператора}").arg(sim->port())
                                              : client.ip;
        // The program text is escaped here by hand, because it sits inside an element that carries
        // the AppType attribute; the other fields go through element().
        xml += QStringLiteral("<Connect><Program AppType=\"%1\">%2</Program>")
                   .arg(client.apptype)
                   .arg(client.program.toHtmlEscaped())
            + element(QStringLiteral("Ip"), ip) + element(QStringLiteral("Handle"), client.handle)
            + element(QStringLiteral("Operator"), client.oper) + element(QStringLiteral("Version"), client.version)
            + element(QStringLiteral("ConnectTime"), client.connectTime) + QStringLiteral("</Connect>");
    }
    sim->send(kernelevent::frame(xml + QStringLiteral("</ListConnect>")));
}

void KernelAdmin::answerReplication()
{
    // Escapes texts for use inside attribute quotes; flag writes booleans as "true" or "false".
    const auto attr = [](const QString& text) { return text.toHtmlEscaped(); };
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QString xml = QStringLiteral("<STATUSREPL State=\"%1\" Text=\"%2\" Timestamp=\"%3\">")
                      .arg(QString::number(replState), attr(replText), QString::number(replTimestamp));
    for (const Repl& repl : qAsConst(repls)) {
        xml += QStringLiteral("<Repl Host=\"127.0.0.1\" Version=\"%1\" Name=\"%2\" Title=\"%3\">")
                   .arg(attr(repl.version), attr(repl.name), attr(repl.title));
        // Goals are numbered from 1 in list order, and Gid repeats the number: the second goal
        // gets Num="2" Gid="g2".
        for (int g = 0; g < repl.goals.size(); ++g) {
            const Goal& goal = repl.goals.at(g);
            xml += QStringLiteral("<Goal Num=\"%1\" Gid=\"g%1\" Name=\"%2\" Title=\"%3\" IsEnabled=\"%4\" "
                                  "IsRunning=\"%5\" NextStart=\"%6\" LastStart=\"%7\" LastState=\"%8\"/>")
                       .arg(QString::number(g + 1), attr(goal.name), attr(goal.title), flag(goal.enabled),
                            flag(goal.running), QString::number(goal.nextStart), QString::number(goal.lastStart),
                            QString::number(goal.lastState));
        }
        xml += QStringLiteral("</Repl>");
    }
    // Notices follow all replicators, each with its level and escaped text.
    for (const Notice& notice : qAsConst(replNotices))
        xml += QStringLiteral("<Msg Level=\"%1\">%2</Msg>").arg(notice.level).arg(notice.text.toHtmlEscaped());
    sim->send(kernelevent::frame(xml + QStringLiteral("</STATUSREPL>")));
}
