/*
 * Answers the workstation's requests inside the simulator. The constructor connects the
 * simulator's frameReceived to onFrame, which dispatches each request code to a handler. Each
 * handler parses the body, looks up the tables this object holds (cards, cars, events, images,
 * schemepacks, photos) and sends frames back through sim. Most handlers return without answering
 * when their body does not parse. Member switches alter the answers: password, image and
 * schemepack answers can be held and released later, file chunks past a limit are queued, and some
 * answers are replaced by long frames or announced streams.
 */
#include "kernelanswers.h"

#include "kernelalarms.h"

#include "kerneldata.h"
#include "kerneldeviceanswers.h"
#include "kernelevent.h"
#include "kernelsim.h"

#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <iterator>
#include <utility>

using kernelevent::compressed;
using kernelevent::element;

namespace {

// A password rule without fragments: title, text, status, fragment count 0.
KernelFrame& putRule(KernelFrame& frame, const QString& title, const QString& text, int status)
{
    return frame.putText(title).putText(text).putInt(status).putInt(0);
}

} // namespace

KernelAnswers::KernelAnswers(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    // Every frame the simulator receives passes through onFrame, and answers go back through the
    // same sim.
    connect(sim, &KernelSim::frameReceived, this, &KernelAnswers::onFrame);
}

void KernelAnswers::onFrame(const KernelFrame& frame)
{
    switch (frame.code()) {
    case 81:
        answerCheckpwd(frame.body());
        break;
    case 82:
        answerGenpwd(frame.body());
        break;
    case 359:
    case 340:
    case 345:
        answerCard(frame.code(), frame.body());
        break;
    case 1302:
        answerCar(frame.body());
        break;
    case 1104:
        answerCommand(frame.body());
        break;
    case 1105:
        // A 1105 body starts with an alarm id. When dropsAlarms is set, the alarm is removed by a
        // 1338 change stream listing just that id, sent frame by frame including its end marker.
        if (dropsAlarms) {
            KernelBodyReader reader(frame.body());
            quint32 idalarm = 0;
            if (reader.readUint(idalarm)) {
                for (const KernelFrame& removal : KernelAlarms::alarmChanges({idalarm}, {}))
                    sim->send(removal);
            }
        }
        break;
    case 56:
        // The workstation asks for the daily code word once the parameter
        // that requires it arrives; one valid to the end of the day.
        if (!dailyPassword.isEmpty() && frame.body().size() == 4)
            sim->send(KernelFrame(56).putInt(0).putDouble(86399.0 / 86400.0).putRaw(dailyPassword));
        break;
    case 22:
        answerEvtape(frame.body());
        break;
    case 356:
        answerObjEvents(frame.body());
        break;
    case 385:
        answerHistoryPage(frame.body());
        break;
    case 1308:
        answerHistoryPeriod(frame.body());
        break;
    case 386:
        answerImage(frame.body());
        break;
    case 597:
        answerSchemepackList(frame.body());
        break;
    case 598:
        answerSchemepack(frame.body());
        break;
    case 336:
        answerPhoto(frame.body());
        break;
    default:
        break;
    }
}

// The password passes only if it is at least minPasswordLength long and every extra pattern
// matches. The answer holds uid, the verdict and a summary rule, then a count of 1 +
// extraRules.size() and one rule per check with status 1 (met) or 2 (not met), the length rule
// first. For example, length 8 and "abc" give verdict 0 and a length rule with status 2.
void KernelAnswers::answerCheckpwd(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString password;
    qint32 uid = 0;
    if (!reader.readText(password) || !reader.readInt(uid))
        return;
    // With checkpwdFrameBytes set, a long frame of that many bytes replaces the normal answer,
    // still through the hold logic.
    if (checkpwdFrameBytes > 0) {
        sendPasswordAnswer(KernelFrame(81), checkpwdFrameBytes);
        return;
    }
    const bool longEnough = password.size() >= minPasswordLength;
    bool verified = longEnough;
    for (const PasswordRule& rule : qAsConst(extraRules))
        verified = verified && rule.pattern.match(password).hasMatch();
    const auto status = [](bool met) { return met ? 1 : 2; };
    KernelFrame answer(81);
    answer.putUint(quint32(uid)).putInt(verified ? 1 : 0);
    // What is wrong, or an empty rule when nothing is.
    if (verified)
        putRule(answer, QString(), QString(), 0);
    else
        putRule(answer, QStringLiteral("Пароль"), QStringLiteral("Пароль не соответствует правилам"), 2);
    answer.putInt(1 + extraRules.size());
    putRule(answer, QStringLiteral("Длина"), QStringLiteral("Не менее %1 символов").arg(minPasswordLength),
            status(longEnough));
    for (const PasswordRule& rule : qAsConst(extraRules))
        putRule(answer, rule.title, rule.text, status(rule.pattern.match(password).hasMatch()));
    sendPasswordAnswer(answer);
}

// Counts the answer when it is produced, even if held. With holdPasswordAnswers set, the answer is
// queued with its long-frame size until releasePasswordAnswers.
void KernelAnswers::sendPasswordAnswer(const KernelFrame& answer, qint64 longBytes)
{
    ++answerCount;
    if (holdPasswordAnswers)
        held << HeldAnswer{answer, longBytes};
    else
        writePasswordAnswer({answer, longBytes});
}

void KernelAnswers::writePasswordAnswer(const HeldAnswer& answer)
{
    // A positive longBytes sends a frame of that size through sendLong, and the built answer's
    // body is unused.
    if (answer.longBytes > 0)
        sim->sendLong(answer.frame.code(), quint32(answer.longBytes), answer.longBytes);
    else
        sim->send(answer.frame);
}

void KernelAnswers::releasePasswordAnswers(bool newestFirst)
{
    // std::exchange empties held first, so a second release sends nothing. With newestFirst,
    // queued A, B, C go out as C, B, A.
    const QList<HeldAnswer> answers = std::exchange(held, {});
    for (int i = 0; i < answers.size(); ++i)
        writePasswordAnswer(answers.at(newestFirst ? answers.size() - 1 - i : i));
}

void KernelAnswers::answerGenpwd(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 uid = 0;
    if (!reader.readInt(uid))
        return;
    // Either a long frame of genpwdFrameBytes or uid plus generatedPassword; both go through the
    // same hold logic as checkpwd.
    if (genpwdFrameBytes > 0)
        sendPasswordAnswer(KernelFrame(82), genpwdFrameBytes);
    else
        sendPasswordAnswer(KernelFrame(82).putUint(quint32(uid)).putText(generatedPassword));
}

// Keeps two copies: a basic Card used by commands and by codes 340 and 345, and the full card used
// by 359. Only the basic copy's state is changed by answerCommand, and answerCard lays a nonzero
// state over the full card.
void KernelAnswers::addFullCard(int idcust, const kernelcards::FullCard& card, int idobj)
{
    Card basic;
    basic.idobj = idobj;
    basic.number = card.number;
    basic.name = card.name;
    basic.address = card.address;
    basic.codeWord = card.codeWord;
    basic.entrance = card.entrance;
    cards.insert(idcust, basic);
    fullCards.insert(idcust, card);
}

// Unknown cards get no answer. 359 sends the full card when one was added and the basic card info
// otherwise. 340 sends five other-field names and values, with missing entries empty through
// value(i). Any other code, that is 345, sends entrance and floor.
void KernelAnswers::answerCard(quint16 code, const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idcust = 0;
    if (!reader.readInt(idcust) || !cards.contains(idcust))
        return;
    const Card& card = cards[idcust];
    QString xml;
    if (code == 359 && fullCards.contains(idcust)) {
        // The card as it is now: an arming or disarming changed its state.
        kernelcards::FullCard full = fullCards.value(idcust);
        if (card.state != 0)
            full.state = card.state;
        xml = kernelcards::custInfoXml(idcust, full);
    } else if (code == 359) {
        xml = QStringLiteral("<CustInfo>") + element(QStringLiteral("CustId"), idcust)
            + element(QStringLiteral("CustState"), card.state) + element(QStringLiteral("Карточка"), card.number)
            + element(QStringLiteral("Наименование"), card.name) + element(QStringLiteral("Адрес"), card.address)
            + element(QStringLiteral("Пароль"), card.codeWord) + element(QStringLiteral("Подъезд"), card.entrance)
            + element(QStringLiteral("Этаж"), card.floor) + QStringLiteral("</CustInfo>");
    } else if (code == 340) {
        xml = QStringLiteral("<CUST_OTHER_FIELDS>") + element(QStringLiteral("CustId"), idcust);
        for (int i = 0; i < 5; ++i) {
            xml += element(QStringLiteral("fnOther%1").arg(i + 1), otherFieldNames.value(i));
            xml += element(QStringLiteral("OTHER%1").arg(i + 1), card.others.value(i));
        }
        xml += QStringLiteral("</CUST_OTHER_FIELDS>");
    } else {
        xml = QStringLiteral("<Характеристика>") + element(QStringLiteral("CustId"), idcust)
            + element(QStringLiteral("Подъезд"), card.entrance) + element(QStringLiteral("Этаж"), card.floor)
            + QStringLiteral("</Характеристика>");
    }
    sendEvent(xml);
}

// Model, colour and number are always present. Optional texts and person texts appear only when
// non-empty, the photo id only when positive, with one PHONE element per phone. The XML goes out
// with a declaration in front as a 1302 frame rather than through sendEvent.
void KernelAnswers::answerCar(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = 0;
    if (!reader.readInt(idobj) || !cars.contains(idobj))
        return;
    const Car& car = cars[idobj];
    QString xml = QStringLiteral("<CarInfo>") + element(QStringLiteral("id"), idobj)
        + element(QStringLiteral("Model"), car.model) + element(QStringLiteral("Color"), car.colour)
        + element(QStringLiteral("StateNum"), car.stateNumber);
    const std::pair<const char*, QString> optional[] = {
        {"CarMark", car.mark},        {"CarVin", car.vin},           {"OutYear", car.outYear},
        {"ADDINFO", car.addinfo},     {"CarDep", car.dep},           {"SmpId", car.smpId},
        {"SmpFio", car.smpFio},       {"SmpPhone", car.smpPhone},    {"SmpHospname", car.smpHospname},
        {"SmpHospaddr", car.smpHospaddr}, {"SmpCar", car.smpCar},    {"SmpCalladdr", car.smpCalladdr}};
    for (const auto& [name, text] : optional) {
        if (!text.isEmpty())
            xml += element(QString::fromLatin1(name), text);
    }
    for (const CarPerson& person : car.persons) {
        xml += QStringLiteral("<XO>") + element(QStringLiteral("id_xo"), person.id)
            + element(QStringLiteral("status"), person.status) + element(QStringLiteral("SURNAME"), person.surname)
            + element(QStringLiteral("NAME"), person.name);
        const std::pair<const char*, QString> texts[] = {{"BIRTHDATE", person.birthdate},
                                                         {"ADDRESS", person.address},
                                                         {"WORKPLACE", person.workplace},
                                                         {"COMMENT", person.comment}};
        for (const auto& [name, text] : texts) {
            if (!text.isEmpty())
                xml += element(QString::fromLatin1(name), text);
        }
        if (person.photoId > 0)
            xml += element(QStringLiteral("FOTO_ID"), person.photoId);
        for (const QString& phone : person.phones)
            xml += QStringLiteral("<PHONE>") + element(QStringLiteral("VAL"), phone) + QStringLiteral("</PHONE>");
        xml += QStringLiteral("</XO>");
    }
    xml += QStringLiteral("</CarInfo>");
    ++answerCount;
    sim->send(deviceanswers::xml(1302, kernelevent::declaration() + xml));
}

void KernelAnswers::answerCommand(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString text;
    if (!reader.readText(text))
        return;
    // Command and card numbers are taken from the XML text by pattern. A missing or negative cust
    // gives no answer at all, and a missing command reads as -1.
    static const QRegularExpression command(QStringLiteral("<command>(-?\\d+)</command>"));
    static const QRegularExpression cust(QStringLiteral("<cust>(-?\\d+)</cust>"));
    const QRegularExpressionMatch commandMatch = command.match(text);
    const QRegularExpressionMatch custMatch = cust.match(text);
    const int cmdcode = commandMatch.hasMatch() ? commandMatch.captured(1).toInt() : -1;
    const int idcust = custMatch.hasMatch() ? custMatch.captured(1).toInt() : -1;
    if (idcust < 0)
        return;
    // GOOD only for a known card whose command is not in refused; the status reported is the
    // card's state before this command changes it.
    const bool good = cards.contains(idcust) && !refused.contains(cmdcode);
    sendEvent(QStringLiteral("<ActionResult>") + element(QStringLiteral("CustId"), idcust)
              + element(QStringLiteral("Result"), good ? QStringLiteral("GOOD") : QStringLiteral("BAD"))
              + element(QStringLiteral("status"), cards.value(idcust).state) + element(QStringLiteral("statusext"), 0)
              + QStringLiteral("</ActionResult>"));
    if (!good)
        return;
    // The arming codes set state 2 and 202 sets state 3. 204 with pollReportsState reports the
    // current state without changing it. Any other code stops after the result.
    const bool arming = cmdcode == 200 || cmdcode == 3 || cmdcode == 196 || cmdcode == 195;
    const bool poll = cmdcode == 204 && pollReportsState;
    if (!arming && cmdcode != 202 && !poll)
        return;
    Card& card = cards[idcust];
    if (!poll)
        card.state = arming ? 2 : 3;
    KernelData::CustState change;
    change.idcust = idcust;
    change.idobj = card.idobj;
    change.state = card.state;
    QList<KernelData::ObjState> devices;
    // With changesDeviceState, the card's own object is reported as a device whose state and
    // hardware state follow the card. The loop below then skips that object so it is not listed
    // twice.
    if (changesDeviceState && !poll && card.idobj > 0) {
        KernelData::ObjState device;
        device.idobj = card.idobj;
        device.state = card.state;
        device.hwstate = card.state;
        devices << device;
    }
    if (!poll) {
        const double now = kernelevent::tdatetime(QDateTime::currentDateTime());
        // Every object attached to the card takes the new state and the current time as value1.
        for (KernelData::ObjState& object : cardObjects[idcust]) {
            object.state = card.state;
            object.value1 = now;
            if (!(changesDeviceState && object.idobj == card.idobj))
                devices << object;
        }
    }
    sim->send(KernelData::stateFrame(devices, {change}));
}

namespace {

// Events per page of operative history; a page is the last one when it holds
// no more than the page size less two.
constexpr int historyPage = 50;

} // namespace

// Writes the fields in the order of KernelAlarms::eventorec, but from this class's Event, whose
// QDateTime is converted to a TDateTime.
QByteArray KernelAnswers::eventRecord(const Event& event)
{
    KernelFrame record;
    record.putInt(event.idevent).putInt(event.idcust).putInt(event.custnum).putInt(event.zonenum);
    record.putDouble(kernelevent::tdatetime(event.time)).putLong(qint64(event.flags)).putInt(event.code);
    record.putFixedText(event.text, 255).putInt(event.idobj);
    record.putFixedText(event.source, 104).putFixedText(event.user, 104).putFixedText(event.info, 104);
    record.putFixedText(event.xo, 200);
    // The last text has room for 511 bytes behind its count byte, more than a
    // count byte can name: at most 255 are used.
    QByteArray details(512, '\0');
    // Converted to CP1251 and cut to 255 bytes so that the length fits in the count byte. For
    // example, 300 bytes of details send 255, and the rest of the 512 stays zero.
    const QByteArray bytes = KernelFrame::toCp1251(event.details).left(255);
    details[0] = char(bytes.size());
    details.replace(1, bytes.size(), bytes);
    record.putData(details);
    return record.body();
}

void KernelAnswers::answerEvtape(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 maxlen = 0;
    if (!reader.readInt(maxlen) || maxlen <= 0)
        return;
    QByteArray records;
    // Sends the newest maxlen events, oldest of them first: with 10 events and maxlen 3, indices 7
    // to 9. A missing or non-positive maxlen gives no answer.
    for (int i = qMax(0, events.size() - maxlen); i < events.size(); ++i)
        records += eventRecord(events.at(i));
    ++answerCount;
    sim->send(KernelFrame(1372, compressed(records)));
}

void KernelAnswers::answerObjEvents(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = 0;
    if (!reader.readInt(idobj))
        return;
    QByteArray records;
    for (const Event& event : qAsConst(events)) {
        if (event.idobj == idobj)
            records += eventRecord(event);
    }
    // With objEventsAnnounced set, overAnnounced builds the stream with that count instead of
    // plain compression. The end marker goes out as an XML event through sendEvent.
    sendBulk(1327, objEventsAnnounced > 0 ? kernelevent::overAnnounced(records, objEventsAnnounced)
                                          : compressed(records));
    sendEvent(QStringLiteral("<ObjHistory2End/>"));
}

// Returns the real events when no synthetic history is configured or the card has any real event.
// Otherwise it returns historyPerCard generated events for the card and object. The reference
// points into a member that the next call for another pair rebuilds.
const QList<KernelAnswers::Event>& KernelAnswers::historyOf(int idcust, int idobj)
{
    if (historyPerCard <= 0)
        return events;
    for (const Event& event : qAsConst(events)) {
        if (event.idcust == idcust)
            return events;
    }
    // Rebuilt only when the pair changes, so ids and times stay stable across page requests for
    // the same card.
    if (madeHistoryOf != qMakePair(idcust, idobj)) {
        static const int codes[] = {1, 3, 401, 402, 602};
        madeHistory.clear();
        madeHistory.reserve(historyPerCard);
        // Within the last day, the newest a minute ago.
        const QDateTime newest = QDateTime::currentDateTime().addSecs(-60);
        // 80,000,000 ms spreads the events over about 22 hours. For example, 100 events step 800 s
        // apart, and the oldest lies 79,200 s before the newest.
        const qint64 stepMs = qMax<qint64>(1, 80000000 / historyPerCard);
        for (int i = 0; i < historyPerCard; ++i) {
            Event event;
            event.idevent = 1000000 + i;
            event.idcust = idcust;
            event.custnum = idcust;
            event.time = newest.addMSecs(qint64(i - historyPerCard + 1) * stepMs);
            // Event codes cycle through the five values in order.
            event.code = codes[i % int(std::size(codes))];
            event.text = QStringLiteral("Событие %1").arg(i + 1);
            event.idobj = idobj;
            event.source = QStringLiteral("Прибор %1").arg(idobj);
            madeHistory.append(event);
        }
        madeHistoryOf = qMakePair(idcust, idobj);
    }
    return madeHistory;
}

// All eight int32 fields must be present; notStrict, filter, uid and notFull are read but do not
// shape the page. The walk runs from newest to oldest, taking events of the card, and of the
// object unless idobj is negative, up to the smaller of maxlines and 50.
void KernelAnswers::answerHistoryPage(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 maxlines = 0, idcust = 0, notStrict = 0, idobj = 0, filter = 0, uid = 0, notFull = 0, start = 0;
    if (!reader.readInt(maxlines) || !reader.readInt(idcust) || !reader.readInt(notStrict) || !reader.readInt(idobj)
        || !reader.readInt(filter) || !reader.readInt(uid) || !reader.readInt(notFull) || !reader.readInt(start))
        return;
    // Newest first, after the event the page continues from.
    QList<Event> page;
    bool started = start <= 0;
    const QList<Event>& history = historyOf(idcust, idobj);
    for (int i = history.size() - 1; i >= 0 && page.size() < qMin(maxlines, historyPage); --i) {
        const Event& event = history.at(i);
        // The event whose id is start is itself skipped. An id that never appears leaves the page
        // empty, and start 0 or less begins at the newest.
        if (!started) {
            started = event.idevent == start;
            continue;
        }
        if (event.idcust == idcust && (idobj < 0 || event.idobj == idobj))
            page.append(event);
    }
    ++answerCount;
    // The answer is counted even when a long frame of historyPageFrameBytes replaces it.
    if (historyPageFrameBytes > 0) {
        sim->sendLong(385, quint32(historyPageFrameBytes), historyPageFrameBytes);
        return;
    }
    KernelFrame plain;
    // The first byte is historyIncomplete as set, not derived from whether more events remain.
    plain.putByte(historyIncomplete ? 1 : 0).putInt(page.size());
    for (const Event& event : qAsConst(page))
        plain.putData(eventRecord(event));
    sim->send(KernelFrame(385, compressed(plain.body())));
}

void KernelAnswers::answerHistoryPeriod(const QByteArray& body)
{
    // code, type, then the period's ends; the card and object at offset 48.
    constexpr int periodOffset = 8;
    constexpr int idcustOffset = 48;
    // 56 bytes guarantee both the period at 8–23 and the card and object at 48–55, so the reads
    // inside these slices cannot run short.
    if (body.size() < idcustOffset + 8)
        return;
    const QByteArray periodBytes = body.mid(periodOffset, 16);
    KernelBodyReader period(periodBytes);
    double from = 0, to = 0;
    period.readDouble(from);
    period.readDouble(to);
    const QByteArray readerBytes = body.mid(idcustOffset, 8);
    KernelBodyReader reader(readerBytes);
    qint32 idcust = 0, idobj = 0;
    reader.readInt(idcust);
    reader.readInt(idobj);
    QList<KernelAlarms::Event> found;
    // Matching events, by card, by object when idobj is non-negative, and within the inclusive
    // period, are copied into the KernelAlarms form with their time as a TDateTime.
    for (const Event& event : historyOf(idcust, idobj)) {
        const double at = kernelevent::tdatetime(event.time);
        if (event.idcust != idcust || (idobj >= 0 && event.idobj != idobj) || at < from || at > to)
            continue;
        KernelAlarms::Event record;
        record.idevent = event.idevent;
        record.idcust = event.idcust;
        record.custnum = event.custnum;
        record.zonenum = event.zonenum;
        record.dt = at;
        record.flags = event.flags;
        record.code = event.code;
        record.evtext = event.text;
        record.idobj = event.idobj;
        record.source = event.source;
        record.user = event.user;
        record.info = event.info;
        record.xo = event.xo;
        record.details = event.details;
        found << record;
    }
    // The end names the period's last day: a period that ends at midnight
    // ends on the day before.
    double lastDay = std::floor(to);
    // For example, a period from 45000.0 to 45002.0 reports last day 45001, while an end of
    // 45002.5 reports 45002.
    if (lastDay == to && to > from)
        lastDay -= 1;
    ++answerCount;
    QList<KernelFrame> frames = KernelAlarms::archiveHistory(found, from, lastDay, archiveStatus);
    // With archiveAnnounced set, the same records are rebuilt after the 48-byte header and wrapped
    // by overAnnounced, still closed by the 16402 end frame.
    if (archiveAnnounced > 0) {
        QByteArray plain(48, '\0');
        for (const KernelAlarms::Event& record : qAsConst(found))
            plain.append(KernelAlarms::archevent(record));
        frames = KernelAlarms::bulk(16387, kernelevent::overAnnounced(plain, archiveAnnounced), QString());
        frames.last() = KernelAlarms::archiveEndFrame(from, lastDay, archiveStatus);
    }
    for (const KernelFrame& frame : frames)
        sim->send(frame);
}

void KernelAnswers::answerHeldImages()
{
    // The queue is copied and cleared before answering, so a request held again while holdImages
    // is still set lands in the new queue.
    const QList<QByteArray> held = heldImages;
    heldImages.clear();
    for (const QByteArray& body : held)
        answerImage(body);
}

// The body holds uid and type, then a version byte skipped by mid(1), idcust and the checksum the
// workstation holds. Images are looked up by card and type; a missing one gets a notice, a known
// one gets the file or, when the checksums match, the header alone.
void KernelAnswers::answerImage(const QByteArray& body)
{
    if (holdImages) {
        heldImages.append(body);
        return;
    }
    KernelBodyReader reader(body);
    qint32 uid = 0, idcust = 0, checksum = 0;
    qint16 type = 0;
    QByteArray version;
    if (!reader.readInt(uid) || !reader.readShort(type))
        return;
    version = reader.rest();
    // version byte, idcust, checksum, maxsize, zipsize
    const QByteArray tailBytes = version.mid(1);
    KernelBodyReader tail(tailBytes);
    if (!tail.readInt(idcust) || !tail.readInt(checksum))
        return;
    KernelFrame header;
    // The answer header is uid, type, a zero int, a 1 byte and idcust; the file answer then
    // appends the checksum.
    header.putInt(uid).putShort(type).putInt(0).putByte(1).putInt(idcust);
    const auto image = images.constFind(qMakePair(int(idcust), int(type)));
    if (image == images.constEnd())
        sendFileNotice(386, header, QStringLiteral("Нет изображения"), false);
    else
        sendFileAnswer(386, header, image->first, image->second, checksum);
}

void KernelAnswers::answerSchemepackList(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 uid = 0, idcust = 0;
    if (!reader.readInt(uid))
        return;
    const QByteArray rest = reader.rest();
    // An optional filter follows uid: a 1 byte, then idcust. Without it, or with an idcust of 0 or
    // less, every pack is listed.
    if (rest.size() >= 5 && rest.at(0) == 1)
        idcust = qFromLittleEndian<qint32>(rest.constData() + 1);
    KernelFrame list;
    int count = 0;
    for (auto pack = schemepacks.constBegin(); pack != schemepacks.constEnd(); ++pack) {
        if (idcust > 0 && pack->idcust != idcust)
            continue;
        // Each entry holds id, name, description, a constant 1 and the owning card; the count goes
        // in front once the loop has counted them.
        list.putInt(pack.key()).putText(pack->name).putText(pack->description).putInt(1).putInt(pack->idcust);
        ++count;
    }
    KernelFrame plain;
    plain.putInt(uid).putInt(count).putData(list.body());
    ++answerCount;
    sim->send(KernelFrame(597, compressed(plain.body())));
}

void KernelAnswers::answerHeldSchemepacks()
{
    // The same copy-then-clear as answerHeldImages, so packs held during the replay are not lost.
    const QList<QByteArray> held = heldSchemepacks;
    heldSchemepacks.clear();
    for (const QByteArray& body : held)
        answerSchemepack(body);
}

void KernelAnswers::answerSchemepack(const QByteArray& body)
{
    if (holdSchemepacks) {
        heldSchemepacks.append(body);
        return;
    }
    KernelBodyReader reader(body);
    qint32 uid = 0, idscheme = 0, checksum = 0;
    // 13 bytes are needed: uid, one byte skipped, then idscheme and checksum from offset 5.
    if (!reader.readInt(uid) || body.size() < 13)
        return;
    const QByteArray tailBytes = body.mid(5);
    KernelBodyReader tail(tailBytes);
    tail.readInt(idscheme);
    tail.readInt(checksum);
    KernelFrame header;
    header.putInt(uid).putInt(0).putByte(1).putInt(idscheme);
    const auto pack = schemepacks.constFind(idscheme);
    if (pack == schemepacks.constEnd())
        sendFileNotice(598, header, QStringLiteral("Нет плана"), true);
    else
        sendFileAnswer(598, header, pack->data, pack->checksum, checksum);
}

void KernelAnswers::answerPhoto(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idphoto = 0;
    QString checksum;
    if (!reader.readInt(idphoto) || !reader.readText(checksum))
        return;
    // There are three outcomes depending on the checksum the workstation holds: unknown photo,
    // matching checksum, or the stream followed by its end.
    const auto photo = photos.constFind(idphoto);
    QString end;
    if (photo == photos.constEnd()) {
        // Neither stream nor checksum: the workstation forgets the photo.
        end = QStringLiteral("<PHOTOEND><ID>%1</ID><REQ>0</REQ></PHOTOEND>").arg(idphoto);
    } else if (photo->second == checksum) {
        // A negative id: the photo held is current.
        end = QStringLiteral("<PHOTOEND><ID>%1</ID><REQ>0</REQ><SHA1>%2</SHA1></PHOTOEND>")
                  .arg(-idphoto)
                  .arg(photo->second.toHtmlEscaped());
    } else {
        // The stream: uint32 plain size, then the zlib stream.
        sendBulk(338, compressed(photo->first));
        end = QStringLiteral("<PHOTOEND><ID>%1</ID><REQ>0</REQ><SHA1>%2</SHA1></PHOTOEND>")
                  .arg(idphoto)
                  .arg(photo->second.toHtmlEscaped());
    }
    sendEvent(end);
}

void KernelAnswers::sendFileNotice(quint16 code, const KernelFrame& header, const QString& text, bool error)
{
    // Checksum 0: there is no file, only the text.
    ++answerCount;
    sim->send(KernelFrame(code, header.body()).putInt(0).putText(text).putBool(error));
}

void KernelAnswers::sendFileAnswer(quint16 code, KernelFrame header, const QByteArray& data, int checksum,
                                   int held)
{
    // header is taken by value, so appending the checksum leaves the caller's frame unchanged; a
    // matching checksum sends only this header.
    header.putInt(checksum);
    if (checksum == held) {
        // The header alone: the copy held is current.
        ++answerCount;
        sim->send(KernelFrame(code, header.body()));
        return;
    }
    sendFile(code, header.body(), data);
}

void KernelAnswers::sendFile(quint16 code, const QByteArray& header, const QByteArray& data)
{
    // Sent as it is: a negative size says that the file is not compressed.
    ++answerCount;
    // The file is cut into filePiece-byte pieces, each frame repeating the header, an empty text,
    // -1, the total size and the piece's offset. The do-while sends one frame even for empty data,
    // and the file counts as one answer.
    int pos = 0;
    int sent = 0;
    do {
        const QByteArray chunk = data.mid(pos, filePiece);
        KernelFrame frame(code, header);
        frame.putText(QString()).putLong(-1).putLong(data.size()).putLong(pos).putData(chunk);
        // With chunkLimit set, the frames after the first chunkLimit are queued for
        // sendHeldChunks: with limit 2 and five pieces, two are sent and three held.
        if (chunkLimit > 0 && sent >= chunkLimit)
            heldChunks.append(frame);
        else
            sim->send(frame);
        ++sent;
        pos += chunk.size();
    } while (pos < data.size());
}

void KernelAnswers::sendHeldChunks()
{
    // The queue is copied and cleared before sending, so it starts empty for the next file.
    const QList<KernelFrame> held = heldChunks;
    heldChunks.clear();
    for (const KernelFrame& frame : held)
        sim->send(frame);
}

void KernelAnswers::sendBulk(quint16 code, const QByteArray& body)
{
    // Cuts into bulkPiece-byte frames, which needs a positive bulkPiece. No end marker is added
    // here and nothing is counted; an empty body sends no frame.
    for (int pos = 0; pos < body.size(); pos += bulkPiece)
        sim->send(KernelFrame(code, body.mid(pos, bulkPiece)));
}

void KernelAnswers::sendEvent(const QString& xml)
{
    // Each XML answer counts once, including end markers sent after streams.
    ++answerCount;
    sim->send(kernelevent::frame(xml));
}
