// The code-36 events of the Kernel: an XML document per message, read token by
// token; the elements recognised here are the login, version and
// administration events and the end markers of bulk streams.

#include "core/app/version.h"
#include "core/profile/profilemanager.h"
#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/readers/xmlelementstack.h"
#include "kernel/transport/qlinxmsg.h"

#include <QCoreApplication>
#include <QHash>

using velmor::tvra::QLinxMsg;

namespace {

// End markers: the element names the code of the bulk stream it completes.
unsigned short handbackCode(const QStringRef& name)
{
    // Built once, on the first call, and then only read. Several names map to one code: both
    // object-history end markers give 1327, and all eight customer-filter variants give 1371.
    static const QHash<QString, unsigned short> codes = {
        {QStringLiteral("ObjHistory2End"), 1327},
        {QStringLiteral("ObjHistory2DBEnd"), 1327},
        {QStringLiteral("TC_ALL_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("TC_G_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("TC_NG_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("TC_NT_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("DO_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("OMT_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("NGIR_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("GINR_CUSTSBYFILTER_MS"), 1371},
        {QStringLiteral("CustsListCardAddrPh"), 1637},
        {QStringLiteral("END_OPERATIVE_REPORT_SEND"), 1301},
        {QStringLiteral("HistoryPeriodEnd"), 1357},
        {QStringLiteral("DELMARK_MS"), 1811},
        {QStringLiteral("EDITMARK_MS"), 1812},
        {QStringLiteral("ADDMARK_MS"), 1810},
        {QStringLiteral("ENDMARKS_MS"), 1793},
        {QStringLiteral("DELREQUEST_MS"), 1809},
        {QStringLiteral("UPDREQUEST_MS"), 1808},
        {QStringLiteral("ADDREQUEST_MS"), 1801},
        {QStringLiteral("ENDREQUESTS_MS"), 1792},
        {QStringLiteral("PERSONESEND"), 1300},
        {QStringLiteral("CustsByFilter"), 354},
        {QStringLiteral("STRINGS_DATA"), 1622},
        {QStringLiteral("PLACE_DESCRIPTION"), 357},
        {QStringLiteral("AlarmDataEnd"), 1330},
        {QStringLiteral("AlarmData2End"), 1338},
        {QStringLiteral("UpdateAlaVisAttrsEnd"), 1341},
        {QStringLiteral("AlarmData4End"), 1340},
        {QStringLiteral("CUSTSEND"), 342},
        {QStringLiteral("lnxXMLDEV_MASSMODIFY"), 776},
    };
    // An unknown name gives 0, and handleXml takes 0 as "no end marker", so no table entry may map
    // to 0.
    return codes.value(name.toString(), 0);
}

// This client's kind, as GetAppType asks for it.
constexpr int appType = 24;

} // namespace

// Each message is read whole into one string. The reader then walks it token by token, and each
// recognised start element is passed to its handler. Any end marker seen along the way ends its
// bulk stream only after the whole document has been read.
void Tvrkernel::Link::handleXml(QLinxMsg* msg)
{
    const QString text = msg->asString(true);
    // Customers' code words and key holders' keys stay out of the log.
    msg->maskDescr({QStringLiteral("Пароль"), QStringLiteral("Ключ")});
    // The reader parses the decoded text; the PROPERTIES branch passes this same text to getNode.
    QXmlStreamReader reader(text);
    // Holds only the last marker seen, so a document with two markers ends just one stream, the
    // later one.
    unsigned short handback = 0;
    // A malformed document stops the loop at its first error. The elements handled before that
    // error still count, and a marker seen before it still ends its stream.
    while (!reader.atEnd() && !reader.hasError()) {
        // Text, end elements and other tokens are skipped, so dispatch happens only on element
        // starts, at any depth.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("Autorization")) {
            xmlAutorization(reader);
        } else if (name == QLatin1String("BAN_CONN")) {
            xmlBanConn(reader);
        } else if (name == QLatin1String("PROPERTIES")) {
            ProfileManager::getInstance()->update(kernel->idtvrkernel,
                                                  velmor::tvra::xml::getNode(text, QStringLiteral("PROPERTIES")));
        } else if (name == QLatin1String("ChangeProfile")) {
            // Logs in again with the stored login (message 40). While the link is not
            // authenticated, auth() sends nothing.
            auth();
        } else if (name == QLatin1String("Connect5minut")) {
            emit kernel->message(QStringLiteral("repl"),
                                 tr("Внимание через 5 минут будет проведена дефрагментация БД"), false);
        } else if (name == QLatin1String("Connect15second")) {
            emit kernel->message(QStringLiteral("repl"),
                                 tr("Выполняется дефрагментация БД.\nЭто займет примерно 10 минут.\n"
                                    "Вы можете закрыть это окно и продолжать работу.\n"
                                    "Во время процедуры возможна обработка тревог."),
                                 false);
        } else if (name == QLatin1String("ConnectEnable")) {
            // Of the three database-maintenance notices, only this closing one passes true as the
            // last argument.
            emit kernel->message(QStringLiteral("repl"), tr("Завершилась дефрагментация базы данных"), true);
        } else if (name == QLatin1String("DBVERSION")) {
            xmlDbversion(reader);
        } else if (name == QLatin1String("InfoByOperator")) {
            xmlInfoByOperator(reader);
        } else if (name == QLatin1String("GetAppType")) {
            // Answered at once on the link thread, as message 48 whose body carries the client
            // kind.
            QLinxMsg answer(48);
            answer.putString(QStringLiteral("<apptype>%1</apptype>").arg(appType), true, QStringLiteral(""));
            send(&answer);
        } else if (name == QLatin1String("REPORT_ERROR")) {
            // xmlReportError reads on to the end of the document, so this loop ends after it and
            // no later element is dispatched.
            xmlReportError(reader);
        } else if (name == QLatin1String("CUST_OTHER_FIELDS")) {
            xmlCustOthers(reader);
        } else if (name == QLatin1String("ErrorFilter")) {
            emit kernel->searchError(false);
        } else if (name == QLatin1String("FreeFilter")) {
            emit kernel->searchCustResult(SharedSearchrecs());
        } else if (name == QLatin1String("UPDATEOBJECTS")) {
            // Like xmlReportError, this reads the rest of the document. The removed-objects stream
            // (265) ends only when an Action said Delete.
            if (xmlUpdateObjects(reader))
                handback = 265;
        } else if (name == QLatin1String("PHOTOEND")) {
            xmlPhotoEnd(reader);
        } else if (name == QLatin1String("UPDATECARDS")) {
            xmlUpdateCards(reader);
        } else if (name == QLatin1String("CustInfo")) {
            xmlCustInfo(reader);
        } else if (name == QLatin1String("ActionResult")) {
            xmlActionResult(reader);
        } else if (name == QStringLiteral("Характеристика")) {
            xmlPremises(reader);
        } else if (name == QLatin1String("PARAMS")) {
            xmlParams(reader);
        } else if (name == QLatin1String("AddLabel2Labels") || name == QLatin1String("UpdLabel2Labels")
                   || name == QLatin1String("DelLabel2Labels") || name == QLatin1String("SwapToLabels")) {
            xmlLabels(reader, name.toString());
        } else if (name == QLatin1String("DeviceParamStuff")) {
            xmlDeviceParamStuff(reader);
        } else if (name == QLatin1String("DeviceActionResult")) {
            xmlDeviceReport(reader, name.toString());
        } else if (name == QLatin1String("lnxGetActiveKeysXO")) {
            // Recognised; nothing to do.
        } else if (name == QLatin1String("xmlDevicePercent") || name == QLatin1String("ControllerState")
                   || name == QLatin1String("ControllerBusy") || name == QLatin1String("DeviceFailWarning")
                   || name == QLatin1String("lnx_GetProfileGPRS")) {
            xmlDeviceReport(reader, name.toString());
        } else if (name == QLatin1String("InfoPersonsTechiks")) {
            xmlTechmans(reader);
        } else if (name == QLatin1String("ListConnect")) {
            xmlListConnect(reader);
        } else if (name == QLatin1String("STATUSREPL")) {
            xmlStatusRepl(reader);
        } else if (const unsigned short code = handbackCode(name)) {
            handback = code;
        } else {
            // The other flags stay; the message is only marked as holding an element with no
            // handler.
            msg->setFlags(msg->flags() | QLinxMsg::Unhandled);
        }
    }
    // A marker found in an event ends its stream with markerPassedOver left false.
    if (handback != 0)
        endStream(handback);
}

// The outcome depends on the order of the elements. BanMsg always sets Banned. NotGood sets Failed
// only while no outcome is set. changepwd overrides any outcome. So BanMsg followed by
// TypeFail=changepwd gives ChangePassword, but in the reverse order it gives Banned.
void Tvrkernel::Link::xmlAutorization(QXmlStreamReader& reader)
{
    enum class Outcome { None, Banned, Failed, ChangePassword };
    Outcome outcome = Outcome::None;
    QString banText, failInfo, failReason, failTitle, userLogin;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        if (top == QLatin1String("BanMsg")) {
            banText = text;
            outcome = Outcome::Banned;
        } else if (top == QLatin1String("Result")) {
            if (text == QLatin1String("NotGood") && outcome == Outcome::None)
                outcome = Outcome::Failed;
        } else if (top == QLatin1String("TypeFail")) {
            if (text == QLatin1String("changepwd"))
                outcome = Outcome::ChangePassword;
        } else if (top == QLatin1String("FailInfo")) {
            failInfo = text;
        } else if (top == QLatin1String("FailReason")) {
            failReason = text;
        } else if (top == QLatin1String("FailTitle")) {
            failTitle = text;
        } else if (top == QLatin1String("UserLogin")) {
            userLogin = text;
        }
    });
    switch (outcome) {
    case Outcome::Banned:
        setAuthenticated(false);
        kernel->setState(LoginFail, true);
        emit kernel->banMsg(banText);
        break;
    case Outcome::Failed:
        setAuthenticated(false);
        kernel->setState(LoginFail, true);
        // A failure that comes with no FailInfo still gets a message, so errMsg below always fires
        // for Failed.
        if (failInfo.isEmpty())
            failInfo = tr("Не опознано имя пользователя или пароль, проверьте правильность ввода имени "
                          "пользователя и пароля");
        break;
    case Outcome::ChangePassword:
        setAuthenticated(false);
        emit kernel->changePwd(userLogin, failTitle, failReason);
        // The title has already gone out with changePwd, so identical FailInfo is dropped and
        // errMsg does not show the same text again.
        if (failInfo == failTitle)
            failInfo.clear();
        break;
    case Outcome::None:
        break;
    }
    // This fires for any outcome, None included, whenever FailInfo was given.
    if (!failInfo.isEmpty())
        emit kernel->errMsg(failInfo);
}

void Tvrkernel::Link::xmlBanConn(QXmlStreamReader& reader)
{
    // Each MSG element clears authentication and emits its own banMsg, so two MSG elements give
    // two emits.
    XmlElementStack(reader).readToEnd([this](const QString& top, const QString& text) {
        if (top != QLatin1String("MSG"))
            return;
        setAuthenticated(false);
        emit kernel->banMsg(text);
    });
}

// The server is accepted only when KERNELVERSION passed the check and VERSION was present. A
// document that lacks KERNELVERSION therefore ends in BadServerVersion.
void Tvrkernel::Link::xmlDbversion(QXmlStreamReader& reader)
{
    bool accepted = false;
    bool dbVersionSeen = false;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        if (top == QLatin1String("KERNELVERSION")) {
            const QString version = text.trimmed();
            const QString minimum = QLatin1String(minKernelVersion);
            // A result of 3 is taken as the Kernel being older than the minimum. It is logged, and
            // accepted only when the program was started with the "-v" argument.
            if (velmor::utils::vercomp(minimum, false, version, false) == 3) {
                qInfo().noquote() << "!!!" << kernel << static_cast<QObject*>(this) << "KERNELVERSION" << version
                                  << "<" << minimum;
                accepted = QCoreApplication::arguments().contains(QStringLiteral("-v"));
            } else {
                accepted = true;
            }
        } else if (top == QLatin1String("VERSION")) {
            const QString version = text.trimmed();
            dbVersionSeen = true;
            // An old database is only logged, never refused. For example, VERSION 1077 logs
            // "DBVERSION (1077) < 1078". A non-numeric text converts to 0 and is logged too.
            if (version.toInt() <= oldDbVersion) {
                qInfo().noquote() << "!!!" << kernel << static_cast<QObject*>(this) << "!!!"
                                  << QStringLiteral("DBVERSION (%1) < %2").arg(version).arg(oldDbVersion + 1);
            }
        } else if (top == QLatin1String("PARAUTHUSEUSBREADER")) {
            // Stored and announced as soon as it is read, whether or not the version check later
            // fails.
            setKeyMode(text.toInt());
        }
    });
    if (!accepted || !dbVersionSeen) {
        kernel->setState(BadServerVersion);
        return;
    }
    // A copy is taken under loginLock, so the lock is no longer held when auth() sends.
    const StoredLogin stored = storedLogin();
    if (stored.authenticated) {
        // A reconnection: log in again as before. A null new password keeps
        // the stored password for the next time.
        auth(stored.key, stored.user, stored.password, QString());
        return;
    }
    // On a first connection the action catalogue (message 20) is sent. Its send result picks the
    // next state: Login, or InitFail.
    kernel->setState(init() ? Login : InitFail);
}

void Tvrkernel::Link::xmlInfoByOperator(QXmlStreamReader& reader)
{
    QString loginName, failMsg;
    bool found = false;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        if (top == QLatin1String("LoginOperator"))
            loginName = text.trimmed();
        else if (top == QLatin1String("GetOperatorNameByKey"))
            found = text.trimmed() == QLatin1String("true");
        else if (top == QLatin1String("FailMsg"))
            failMsg = text.trimmed();
    });
    // Nothing is emitted unless GetOperatorNameByKey said "true", whatever name or failure text
    // came with it.
    if (!found)
        return;
    if (!loginName.isEmpty()) {
        emit kernel->operatorNameIdentified(loginName);
        return;
    }
    // A known key with no operator name still answers, with an empty name, so the waiting side is
    // not left hanging. Any failure text follows as a separate errMsg.
    emit kernel->operatorNameIdentified(QString(QLatin1String("")));
    if (!failMsg.isEmpty())
        emit kernel->errMsg(failMsg);
}

void Tvrkernel::Link::xmlReportError(QXmlStreamReader& reader)
{
    // Every text up to the end of the document counts, the element's own too.
    while (!reader.atEnd() && !reader.hasError()) {
        // Every "ParsNotConnected" text up to the end of the document emits historyError with 0.
        // Two such texts give two emits.
        if (reader.readNext() == QXmlStreamReader::Characters && reader.text() == QLatin1String("ParsNotConnected"))
            emit kernel->historyError(0, tr("История доступна не полностью. Запустите сервер архивов и отчетов"));
    }
}

bool Tvrkernel::Link::xmlUpdateObjects(QXmlStreamReader& reader)
{
    bool inAction = false;
    bool removal = false;
    // The text follows its start element directly, so it may be the
    // UPDATEOBJECTS element's own child or deeper.
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Reset at every start element, so a text counts only when the element just before it
            // is Action: <Action>Delete</Action> sets removal, while
            // <Action><X>Delete</X></Action> does not.
            inAction = reader.name() == QLatin1String("Action");
            break;
        case QXmlStreamReader::Characters:
            if (inAction && reader.text() == QLatin1String("Delete"))
                removal = true;
            break;
        default:
            break;
        }
    }
    // True as soon as any Action in the rest of the document said Delete, even when other Actions
    // did not.
    return removal;
}
