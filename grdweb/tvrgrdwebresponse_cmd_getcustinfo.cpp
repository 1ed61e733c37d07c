/*
 * Turns the answer to a customer-card command into either the long custinfo signal or the short
 * custshortinfo signal. Both go through Card, which reads fields by key and builds the phone list
 * and the key holders once, at construction. Card also masks code words and keys. As a result, the
 * two parsers differ only in which fields they pass on and in what order.
 */
#include "grdweb/tvrgrdwebresponse_cmd_getcustinfo.h"

#include "core/vocab/domaintexts.h"
#include "grdweb/jsonread.h"
#include "grdweb/reactarm.h"
#include "grdweb/tvrgrdweb.h"

#include <QJsonArray>
#include <QJsonObject>

namespace json = velmor::utils::json;

const QString TvrgrdwebResponse_cmd_GetCustinfo::CMD_NAME = velmor::tvra::reactarm::CMD_GETCUSTINFO;
const QString TvrgrdwebResponse_cmd_GetCustShortInfo::CMD_NAME = velmor::tvra::reactarm::CMD_GETCUSTSHORTINFO;

namespace {

// Reads the fields of one card by their keys.
class Card
{
public:
    // Card keeps its own copy of the object. The phones and key holders are read here, once, for
    // either signal.
    explicit Card(const QJsonObject& object) : object(object) { readPhones(); readKeyHolders(); }

    QString text(const char* key) const { return json::toText(value(key)); }
    int number(const char* key) const { return json::toInt(value(key)); }
    // Only a positive number counts as set: 0 or -1 give false.
    bool flag(const char* key) const { return number(key) > 0; }
    QDateTime dateTime(const char* key) const
    {
        const qint64 msecs = json::toInt64(value(key));
        // A timestamp of zero or below gives an invalid QDateTime.
        return msecs > 0 ? json::fromMsecs(msecs) : QDateTime();
    }
    // The service sends null for a code word it does not show.
    QString masked(const char* key) const
    {
        // Only an explicit null is masked. A missing key is Undefined, not null, so it goes
        // through text().
        return value(key).isNull() ? QStringLiteral("********") : text(key);
    }

    QStringList phones;
    QString phone1;
    SharedXoinfos keyHolders;

private:
    QJsonValue value(const char* key) const { return object.value(QLatin1String(key)); }

    void readPhones()
    {
        const QJsonArray array = value("phoneNums").toArray();
        for (const QJsonValue& element : array) {
            const QJsonObject phone = element.toObject();
            const QString number = json::toText(phone.value(QStringLiteral("phoneNumber")));
            const QString comment = json::toText(phone.value(QStringLiteral("phoneComment")));
            // Each entry becomes "number (comment)", or the bare number when there is no comment:
            // {"phoneNumber":"123","phoneComment":"home"} gives "123 (home)".
            phones << (comment.isEmpty() ? number : QStringLiteral("%1 (%2)").arg(number, comment));
        }
        // phone1 is the first entry's number without its comment, and it stays empty when there
        // are no phones.
        if (!array.isEmpty())
            phone1 = json::toText(array.first().toObject().value(QStringLiteral("phoneNumber")));
    }

    void readKeyHolders()
    {
        const QJsonArray array = value("xoInfo").toArray();
        for (const QJsonValue& element : array) {
            const QJsonObject holder = element.toObject();
            auto xo = SharedXoinfo::create();
            xo->id = json::toInt(holder.value(QStringLiteral("xoId")));
            // The number is zero-padded to at least two digits: 5 gives "05", and 123 stays "123".
            xo->number = QStringLiteral("%1").arg(json::toInt(holder.value(QStringLiteral("xoNumber"))), 2, 10,
                                                  QLatin1Char('0'));
            const int type = json::toInt(holder.value(QStringLiteral("xoType")));
            // A type of 0 leaves the status and its code unset.
            if (type != 0) {
                xo->status(velmor::tvra::xo::status::toString(type));
                xo->statusCode = type;
            }
            xo->fio(json::toText(holder.value(QStringLiteral("xoFIO"))));
            xo->workplace = json::toText(holder.value(QStringLiteral("xoWorkPlace")));
            xo->address = json::toText(holder.value(QStringLiteral("xoAddress")));
            for (const QJsonValue& item : holder.value(QStringLiteral("xoPhoneNums")).toArray()) {
                const QJsonObject phone = item.toObject();
                const QString number = json::toText(phone.value(QStringLiteral("phoneNumber")));
                // Entries without a number are skipped, and a non-empty type is prefixed as
                // "type:number".
                if (number.isEmpty())
                    continue;
                const QString kind = json::toText(phone.value(QStringLiteral("phoneType")));
                xo->phones << (kind.isEmpty() ? number : QStringLiteral("%1:%2").arg(kind, number));
            }
            // Key codes never reach the display: every key shows masked.
            for (const QJsonValue& item : holder.value(QStringLiteral("xoKeys")).toArray()) {
                const bool sanction = item.toObject().value(QStringLiteral("isSanction")).toBool();
                // Only the sanction flag shows: a sanction key reads "<********>" and any other
                // key reads "(********)".
                xo->keys << QString(sanction ? QStringLiteral("<%1>") : QStringLiteral("(%1)"))
                                .arg(QStringLiteral("********"));
            }
            keyHolders.append(xo);
        }
    }

    const QJsonObject object;
};

} // namespace

bool TvrgrdwebResponse_cmd_GetCustinfo::doParse(QJsonValue& reply)
{
    // The reply is read before the connection check; if the connection is gone, nothing is
    // emitted.
    const Card card(reply.toObject());
    if (!tvrgrdweb)
        return true;
    QString contractinfo = card.text("contractHint");
    contractinfo.replace(QStringLiteral("/r/n"), QStringLiteral("\n"));
    // The argument order must match the custinfo signal. "case" and "password" go through
    // masked(), so a hidden code word arrives as eight asterisks.
    emit tvrgrdweb->custinfo(
        card.number("idKernel"), card.number("idCust"), card.number("custState"), card.number("custStateEx"),
        card.dateTime("custStateDT"), card.text("custNum"), card.text("name"), card.text("address"), card.phones,
        card.phone1, card.text("objectType"), card.text("custTactic"), card.text("spec"), card.text("comment"),
        card.masked("case"), card.masked("password"), card.text("infoOPEx"), card.text("infoOP"),
        card.number("serialNumber"), card.text("opUid"), card.text("curXO"), card.text("supportFirm"),
        card.text("mounter"), card.text("typeObjOpen"), card.text("objBlocked"), card.text("custDescription"),
        card.text("balkon"), card.text("typeBuild"), card.number("timeCallWait"), card.flag("custAlwaysGuarded"),
        card.text("entrance"), card.text("codeEntrance"), card.text("floor"), card.text("roomCount"),
        card.text("w_all"), card.text("w_front"), card.text("w_side"), card.text("w_back"), card.text("contract"),
        contractinfo, card.text("custLastEvent"), card.number("custLastEventCode"),
        card.number("custLastEventClass"), card.dateTime("custLastEventDT"), card.text("custLastEventAddInfo"),
        card.text("operLastEvent"), card.number("operLastEventCode"), card.dateTime("operLastEventDT"),
        card.text("operLastEventAddInfo"), card.text("route"), card.keyHolders);
    return true;
}

bool TvrgrdwebResponse_cmd_GetCustShortInfo::doParse(QJsonValue& reply)
{
    const Card card(reply.toObject());
    if (!tvrgrdweb)
        return true;
    // Passes the subset of the card that custshortinfo carries, in that signal's order.
    emit tvrgrdweb->custshortinfo(card.number("idKernel"), card.number("idCust"), card.phones, card.phone1,
                                  card.text("typeObjOpen"), card.text("objBlocked"), card.text("custDescription"),
                                  card.text("balkon"), card.text("typeBuild"), card.text("entrance"),
                                  card.text("codeEntrance"), card.text("floor"), card.text("roomCount"),
                                  card.text("w_all"), card.text("w_front"), card.text("w_side"), card.text("w_back"),
                                  card.text("route"), card.keyHolders);
    return true;
}
