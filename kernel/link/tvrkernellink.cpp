/*
 * Runs one connection to the Kernel: it builds the catalogue of grantable actions sent by init,
 * sends login requests, and resets session state on connect and disconnect. Received messages go
 * through dispatch. Pieces of bulk streams collect in bulk until endStream hands the whole body
 * back through handleRecv to the bulk dispatchers. Frames the transport passed over either drop
 * their stream, fail the answer something waits for, or are only logged. All other codes try a
 * chain of dispatchers in turn. Login data and premisesText are guarded by their own mutexes, and
 * the image and scheme assemblers share fileBudget.
 */
#include "kernel/link/tvrkernellink.h"

#include "core/app/appenv.h"
#include "kernel/transport/qlinxmsg.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QXmlStreamWriter>


using velmor::tvra::QLinxMsg;

namespace {

// Fixed capacity of the user name and the password in messages 23 and 40.
constexpr int loginFieldCapacity = 64;

// The file name the catalogue names as its form.
const char catalogueDfm[] = "opdesk.dfm";

// name is both the XML element name in the catalogue and the key that actionTitle and
// actionGroupTitle match; title is translated when used.
struct CatalogueAction
{
    const char* name;
    const char* title;
};

struct CatalogueGroup
{
    const char* title;
    std::initializer_list<CatalogueAction> actions;
};

// Every action an administrator can grant to an operator, in the order the
// Kernel shows them. The same names come back in the rights.
const std::initializer_list<CatalogueGroup>& catalogueGroups()
{
    static const std::initializer_list<CatalogueGroup> groups = {
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Команды оператора"),
         {
             {"action_Current_Testts", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Проверка ТС")},
             {"action_Current_Arm", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Взять под охрану")},
             {"action_Current_Disarm", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Снять с охраны")},
             {"action_Current_State", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Опросить")},
             {"action_Current_Armts", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Восстановить ТК/ПС")},
             {"action_Current_Armbye", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Взять после ухода")},
             {"action_Current_Testarm", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Проверка-берется")},
             {"action_Current_Droptk", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Сброс тревоги")},
             {"action_Current_SwitchOn", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Включить реле")},
             {"action_Current_SwitchOnOff", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Включить на 1 сек.")},
             {"action_Current_SwitchOffOn", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Выключить на 1 сек.")},
             {"action_Current_SwitchOff", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Выключить реле")},
             {"action_Current_SwitchState",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Запросить состояние реле")},
             {"action_Current_ListChannels", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Список каналов связи")},
             {"action_Current_GetSerialNum",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Запросить серийный номер")},
             {"action_Current_DropSerialNum",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Очистить серийный номер")},
             {"action_Current_RegPPCModule",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Регистрация ППК или модуля")},
             {"action_Current_GPRSOn", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Включить GPRS")},
             {"action_Current_GPRSOff", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Выключить GPRS")},
             {"action_Current_GetLocation",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Запросить местоположение")},
             {"action_Current_ShowVideocam", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Показать камеру")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Действия оператора"),
         {
             {"action_Current_ReportOVD", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Доклад ОВД")},
             {"action_Current_ReportPH", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Доклад ПЧ")},
             {"action_Current_InspectResult", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Результат осмотра")},
             {"action_Current_AlarmReason",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Причина срабатывания")},
             {"action_Current_GuardDecision", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Решение об охране")},
             {"action_Current_Autopsy", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Вскрытие")},
             {"action_Current_PatrolMark", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Отметка патруля")},
             {"action_Current_Alarm2Long",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Перевести тревогу в долговременные")},
             {"action_Current_Alarm2LongTemp",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Временно перевести тревогу в долговременные")},
             {"action_Current_Trouble2Alarm",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Перевести сработку в тревоги")},
             {"action_Current_CallGZ", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Вызов ГЗ")},
             {"action_Current_ArriveGZ", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Прибытие ГЗ")},
             {"action_Current_CancelCallGZ", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Отбой вызова ГЗ")},
             {"action_Current_CallReag",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Передать на реагирвоание")},
             {"action_Current_CancelReag", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Отменить реагирование")},
             {"action_Current_AddHistoryComment",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Добавить комментарий в историю")},
             {"action_Current_SetCustComment",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Редактировать примечание карточки")},
             {"action_Current_SetLongarmOn",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Устанавливать признак долговременной охраны")},
             {"action_Current_SetLongarmOff",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Сбрасывать признак долговременной охраны")},
             {"action_Current_SetModeTestOn",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Включать режим \"ПРОВЕРКА\"")},
             {"action_Current_SetModeTestOn_Always",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Включать режим \"ПРОВЕРКА\" бессрочно")},
             {"action_Current_SetModeTestOff",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Выключать режим \"ПРОВЕРКА\"")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Редактирование справочников"),
         {
             {"action_WndDictEditor_Inspect", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Результаты осмотра")},
             {"action_WndDictEditor_Reason", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Причины срабатывания")},
             {"action_WndDictEditor_Desicion", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Решения об охране")},
             {"action_WndDictEditor_Autopsy", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Типы вскрытия")},
             {"action_WndDictEditor_Gz", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Группы задержания")},
             {"action_WndDictEditor_GzStates",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Статусы групп задержания")},
             {"action_WndDictEditor_Reag", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Реагирование")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Настройка прибора"),
         {
             {"action_WndDevSetup_Commands", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Команды")},
             {"action_WndDevSetup_Fwupd", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Обновление ПО")},
             {"action_WndDevSetup_Confupd", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Конфигурация")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Журнал заявок/Отметки техников"),
         {
             {"action_WndTechjoEditor_Requests",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Просматривать заявки")},
             {"action_WndTechjoEditor_Requests_Add", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Добавить заявку")},
             {"action_WndTechjoEditor_Requests_Upd",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Редактировать заявку")},
             {"action_WndTechjoEditor_Requests_Del", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Удалить заявку")},
             {"action_WndTechjoEditor_Requests_Sms",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Отправить СМС о заявке")},
             {"action_WndTechjoEditor_Marks", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Просматривать отметки")},
             {"action_WndTechjoEditor_Marks_Add", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Добавить отметку")},
             {"action_WndTechjoEditor_Marks_Upd",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Редактировать отметку")},
             {"action_WndTechjoEditor_Marks_Del", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Удалить отметку")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Безопасность"),
         {
             {"action_Security_ShowXoKeys",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить просмотр ПИН ключей")},
         }},
        {QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Точки прохода"),
         {
             {"action_Skd_PassOne",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить однокр. проход в обе стороны")},
             {"action_Skd_PassHalt", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Закрыть турникет")},
             {"action_Skd_PassAll", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить проход в обе стороны")},
             {"action_Skd_PassRight",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить однократный проход вправо")},
             {"action_Skd_PassRightMulti",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить многократный проход вправо")},
             {"action_Skd_PassLeft",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить однократный проход влево")},
             {"action_Skd_PassLeftMulti",
              QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разрешить многократный проход влево")},
             {"action_Skd_Unblock", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Разблокировать")},
             {"action_Skd_Block", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Заблокировать")},
             {"action_Skd_Restore", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Восстановить штатный режим")},
             {"action_Skd_LockOpen", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Открыть замок двери")},
             {"action_Skd_LockClose", QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Закрыть замок двери")},
         }},
    };
    return groups;
}

} // namespace

// Linear search over all groups; the first match wins. An unknown name comes back unchanged, so
// callers always get something to show.
QString Tvrkernel::actionTitle(const QString& name)
{
    for (const CatalogueGroup& group : catalogueGroups()) {
        for (const CatalogueAction& action : group.actions) {
            if (name == QLatin1String(action.name))
                return translated(action.title);
        }
    }
    return name;
}

// Returns the title of the group holding the action, or an empty string for a name no group holds.
QString Tvrkernel::actionGroupTitle(const QString& name)
{
    for (const CatalogueGroup& group : catalogueGroups()) {
        for (const CatalogueAction& action : group.actions) {
            if (name == QLatin1String(action.name))
                return translated(group.title);
        }
    }
    return QString();
}

// ---------------------------------------------------------------- assemblers

QDebug Tvrkernel::Link::AssBufferWrapper::log()
{
    return link->log(true);
}

QDebug Tvrkernel::Link::AssBufferWrapper::refusalLog()
{
    return link->logError();
}

// Codes that streamContents knows get their readable name; all others fall back to the base
// class's naming.
QString Tvrkernel::Link::AssBufferWrapper::streamName(unsigned short code)
{
    if (const char* what = streamContents(code))
        return QLatin1String(what);
    return AssBuffer::streamName(code);
}

// A non-null result here makes a code a bulk code for isBulkCode. Adding a code therefore turns
// its messages into stream pieces that dispatch collects instead of handling directly.
const char* Tvrkernel::Link::streamContents(unsigned short code)
{
    switch (code) {
    case 265: return "removed objects";
    case 338: return "key holder's photo";
    case 342: return "cards";
    case 354: return "search answer";
    case 357: return "premises description";
    case 776: return "objects";
    case 1300: return "persons";
    case 1301: return "operative report";
    case 1327: return "object events";
    case 1330: case 1340: return "alarm list";
    case 1338: return "alarm changes";
    case 1341: return "alarm updates";
    case 1357: case 16387: return "history";
    case 1371: return "list report";
    case 1622: return "string data";
    case 1637: return "cards' addresses and phones";
    case 1792: return "journal requests";
    case 1793: return "journal marks";
    case 1801: return "journal request added";
    case 1808: return "journal request changed";
    case 1809: return "journal request removed";
    case 1810: return "journal mark added";
    case 1811: return "journal mark removed";
    case 1812: return "journal mark changed";
    default: return nullptr;
    }
}

// Assembles customer images in temporary files under the temp folder. It shares the link's
// fileBudget with the scheme-pack assembler.
Tvrkernel::Link::AssCustimg::AssCustimg(Link* link, velmor::tvra::FileBudget* budget)
    : velmor::tvra::AssFile<int>(velmor::tvra::tempfolder(true) + QStringLiteral("/custimg.XXXXXX"), budget)
    , link(link)
{
}

QDebug Tvrkernel::Link::AssCustimg::log()
{
    return link->log(true);
}

// The id and the image type are not used: files are keyed by uid. A zero uid returns null, which
// handleFileChunk treats as not yet complete. A finished file comes back rewound.
QTemporaryFile* Tvrkernel::Link::AssCustimg::put(int, unsigned int uid, Tvrkernel::CustimgType, QString& suffix,
                                                 char const* data, unsigned long long total,
                                                 unsigned long long pos, unsigned long long len)
{
    if (uid == 0)
        return nullptr;
    QTemporaryFile* file = AssFile<int>::put(static_cast<int>(uid), data, suffix, total, pos, len);
    if (file)
        file->seek(0);
    return file;
}

Tvrkernel::Link::AssSchemepack::AssSchemepack(Link* link, velmor::tvra::FileBudget* budget)
    : velmor::tvra::AssFile<int>(velmor::tvra::tempfolder(true) + QStringLiteral("/schemepack.XXXXXX"), budget)
    , link(link)
{
}

QDebug Tvrkernel::Link::AssSchemepack::log()
{
    return link->log(true);
}

// Same keying by uid as AssCustimg::put, with the fixed suffix plp and the same refusal of uid 0.
QTemporaryFile* Tvrkernel::Link::AssSchemepack::put(int, unsigned int uid, char const* data,
                                                    unsigned long long total, unsigned long long pos,
                                                    unsigned long long len)
{
    if (uid == 0)
        return nullptr;
    QTemporaryFile* file = AssFile<int>::put(static_cast<int>(uid), data, QStringLiteral("plp"), total, pos, len);
    if (file)
        file->seek(0);
    return file;
}

// ---------------------------------------------------------------- lifecycle

const char Tvrkernel::Link::minKernelVersion[] = "3.8.3 (6)";

// All three assemblers exist and the state reads Connecting before start, so the first callbacks
// find everything they use.
Tvrkernel::Link::Link(Tvrkernel* owner) : QLinxClient(owner->host, owner->port, owner), kernel(owner)
{
    bulk = new AssBufferWrapper(this);
    images = new AssCustimg(this, &fileBudget);
    schemes = new AssSchemepack(this, &fileBudget);
    kernel->setState(Connecting);
    start(kernel->host, kernel->port);
}

Tvrkernel::Link::~Link()
{
    // No handler may run while the link's parts go.
    stopLink();
    // Cache locks are replaced only when the link ended terminated. After that the state goes
    // Offline and the session is cleared before the assemblers are deleted.
    if (linkTerminated())
        kernel->replaceHeldCacheLocks();
    kernel->setState(Offline);
    kernel->clear();
    delete bulk;
    delete images;
    delete schemes;
}

void Tvrkernel::Link::handleConnect()
{
    // A new connection starts with no login in flight. Registering is announced before the base
    // class handles the connect.
    loginSent.store(false);
    kernel->setState(Registering);
    QLinxClient::handleConnect();
}

void Tvrkernel::Link::handleDisconnect()
{
    // The session goes before Connecting is announced: a listener of the new
    // state must not find the old operator, caches or tape.
    kernel->clear();
    bulk->clear();
    images->clear();
    schemes->clear();
    // The initial event tape must be received again on the next connection.
    initialEvtape.store(false);
    kernel->setState(Connecting);
    QLinxClient::handleDisconnect();
}

void Tvrkernel::Link::handleSend(QLinxMsg* msg)
{
    // Sending message 345 clears the premises text under its lock, so premises() returns an empty
    // string until the text is filled again.
    if (msg->code() == 345) {
        QMutexLocker locker(&premisesLock);
        premisesText.clear();
    }
}

// Returns a copy taken under premisesLock, the same lock handleSend clears the text under.
QString Tvrkernel::Link::premises() const
{
    QMutexLocker locker(&premisesLock);
    return premisesText;
}

// ---------------------------------------------------------------- login

bool Tvrkernel::Link::isAuthenticated() const
{
    QMutexLocker locker(&loginLock);
    return login.authenticated;
}

void Tvrkernel::Link::setAuthenticated(bool on)
{
    QMutexLocker locker(&loginLock);
    login.authenticated = on;
}

Tvrkernel::Link::StoredLogin Tvrkernel::Link::storedLogin() const
{
    QMutexLocker locker(&loginLock);
    return login;
}

// Parses the key as hexadecimal, so "1A" gives 26. Invalid or empty text gives 0, and a value
// above the signed range turns negative in the cast.
long long Tvrkernel::Link::keyValue(const QString& key)
{
    bool ok = false;
    const qulonglong value = key.toULongLong(&ok, 16);
    return ok ? static_cast<long long>(value) : 0;
}

// Builds TEMPLATE/ACTIONS/ActionList1 with one GROUP per catalogue group, and one element per
// action with its translated TITLE and the text 0. The writer has no document start, so the XML
// prolog is prepended by hand.
QString Tvrkernel::Link::catalogue()
{
    QString document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(false);
    writer.writeStartElement(QStringLiteral("TEMPLATE"));
    writer.writeStartElement(QStringLiteral("ACTIONS"));
    writer.writeStartElement(QStringLiteral("ActionList1"));
    writer.writeAttribute(QStringLiteral("DFM"), QLatin1String(catalogueDfm));
    writer.writeAttribute(QStringLiteral("AUTHOR"), velmor::tvra::buildid(velmor::tvra::OpdeskAppId));
    // Example timestamp: 05032024_141502 for the fifth of March at 14:15:02.
    writer.writeAttribute(QStringLiteral("TIMESTAMP"),
                          QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_hhmmss")));
    for (const CatalogueGroup& group : catalogueGroups()) {
        writer.writeStartElement(QStringLiteral("GROUP"));
        writer.writeAttribute(QStringLiteral("TITLE"), translated(group.title));
        for (const CatalogueAction& action : group.actions) {
            writer.writeStartElement(QLatin1String(action.name));
            writer.writeAttribute(QStringLiteral("TITLE"), translated(action.title));
            writer.writeCharacters(QStringLiteral("0"));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>") + document;
}

bool Tvrkernel::Link::init()
{
    QLinxMsg msg(20);
    // Message 20 carries the whole catalogue as a C string.
    msg.putCString(catalogue(), QStringLiteral("actions"));
    return send(&msg);
}

// Stores the login under loginLock, keeping the new password when one is given so that a later
// relogin uses it. Sends message 40 for a relogin and 23 otherwise. The login counts as
// unauthenticated until setAuthenticated is called.
bool Tvrkernel::Link::auth(QString key, QString user, QString password, bool relogin, QString newPassword)
{
    {
        QMutexLocker locker(&loginLock);
        login.key = key;
        login.user = user;
        login.password = newPassword.isNull() ? password : newPassword;
        login.authenticated = false;
    }
    // Before the send: the answer may come before the send returns.
    loginSent.store(true);
    QLinxMsg msg(relogin ? 40 : 23);
    msg.putInt(QLinxClient::appId, QStringLiteral("appid"));
    msg.putString(user, loginFieldCapacity, QStringLiteral("username"));
    msg.putString(password, loginFieldCapacity, QLinxMsg::secret(QStringLiteral("password")));
    // Only a null key sends haskey 0. An empty but non-null key sends haskey 1 with value 0,
    // because keyValue fails to parse it.
    msg.putInt(key.isNull() ? 0 : 1, QStringLiteral("haskey"));
    msg.putLong(key.isNull() ? 0 : keyValue(key), QLinxMsg::secret(QStringLiteral("key")));
    msg.putString(newPassword, false, QLinxMsg::secret(QStringLiteral("newpassword")));
    return send(&msg);
}

bool Tvrkernel::Link::auth(QString key, QString user, QString password, QString newPassword)
{
    return auth(std::move(key), std::move(user), std::move(password), false, std::move(newPassword));
}

// Logs in again with the stored credentials through message 40. It does nothing and returns false
// unless the last login was authenticated.
bool Tvrkernel::Link::auth()
{
    const StoredLogin stored = storedLogin();
    if (!stored.authenticated)
        return false;
    return auth(stored.key, stored.user, stored.password, true, QString());
}

bool Tvrkernel::Link::getOperatorNameByKey(QString key)
{
    QLinxMsg msg(54);
    // A key that is not valid hexadecimal is sent as 0.
    msg.putLong(keyValue(key), QLinxMsg::secret(QStringLiteral("key")));
    return send(&msg);
}

bool Tvrkernel::Link::requireDailyPswrd()
{
    QLinxMsg msg(56);
    msg.putInt(0, QString());
    return send(&msg);
}

bool Tvrkernel::Link::getXoPhoto(int idphoto)
{
    QLinxMsg msg(336);
    // Sends the checksum of the cached photo so that the answer can be matched against the cached
    // copy.
    const QString checksum = kernel->xophotos.getChecksum(idphoto);
    msg.putInt(idphoto, QStringLiteral("idphoto")).putString(checksum, false, QStringLiteral(""));
    return send(&msg);
}

bool Tvrkernel::Link::getReplinfo()
{
    QLinxMsg msg(4387);
    return send(&msg);
}

// ---------------------------------------------------------------- dispatcher

namespace {

// Codes whose messages are pieces of one bulk body, appended per code until
// the stream's end marker hands the whole body to the bulk path: those the
// log names a stream for.
bool isBulkCode(unsigned short code)
{
    return Tvrkernel::Link::streamContents(code) != nullptr;
}

// Streams that a window waits for: a search, the operative report, an
// object's events, the histories, the list reports and the journal's full
// lists. Their handlers fail the wait when the stream was dropped.
bool isAwaitedStream(unsigned short code)
{
    switch (code) {
    case 354: case 1301: case 1327: case 1357: case 1371: case 1637: case 1792: case 1793: case 16387:
        return true;
    default:
        return false;
    }
}

// Answers that something waits for and whose handlers end the wait as
// failed when the frame was passed over: the rights a login waits for, a
// password check or generation, the snapshot the loading waits for, a
// history page, the archive's end and a prepared report.
bool isAwaitedAnswer(unsigned short code)
{
    switch (code) {
    case 35: case 40: case 81: case 82: case 1358: case 385: case 1310: case 16402:
        return true;
    default:
        return false;
    }
}

} // namespace

void Tvrkernel::Link::handleRecv(QLinxMsg* msg)
{
    // Live messages always take the full dispatch path.
    handleRecv(msg, true);
}

// With flag true a live frame goes through dispatch. With false an assembled or refused stream
// body tries the bulk, alarm-bulk and report-bulk dispatchers in that order, and the first to
// return true ends the chain.
void Tvrkernel::Link::handleRecv(QLinxMsg* msg, bool flag)
{
    bool handled = false;
    try {
        handled = flag ? dispatch(msg) : dispatchBulk(msg) || dispatchAlarmBulk(msg) || dispatchReportBulk(msg);
    } catch (...) {
        // While terminating, the base class still gets the message before the exception continues.
        // Otherwise the exception counts as handling and is only logged.
        if (terminating()) {
            QLinxClient::handleRecv(msg);
            throw;
        }
        handled = true;
        log(true) << "!dispatch" << static_cast<void*>(msg) << msg->code();
    }
    if (!handled)
        msg->setFlags(msg->flags() | QLinxMsg::Unhandled);
    // Every refusal reaches the log once: the handlers that know what was
    // not read say so themselves, the rest is said here.
    if ((msg->flags() & (QLinxMsg::Oversized | QLinxMsg::Reported)) == QLinxMsg::Oversized)
        logError() << "message" << msg->code() << "not read:" << msg->comment();
    // The base class always sees the message last, handled or not.
    QLinxClient::handleRecv(msg);
}

// Returns true for every oversized message but logs the refusal only the first time, then marks it
// Reported.
bool Tvrkernel::Link::refusedOverBound(QLinxMsg* msg, const char* what)
{
    if (!(msg->flags() & QLinxMsg::Oversized))
        return false;
    if (!(msg->flags() & QLinxMsg::Reported)) {
        logError() << what << "not read:" << msg->comment();
        msg->setFlags(msg->flags() | QLinxMsg::Reported);
    }
    return true;
}

void Tvrkernel::Link::endStream(unsigned short code, bool markerPassedOver)
{
    QString dropped;
    // An assembled body is replayed as a new message of the same code through the bulk
    // dispatchers.
    if (QByteArray* body = bulk->get(code, &dropped)) {
        handleRecv(new QLinxMsg(code, body), false);
        return;
    }
    // A stream dropped on its way ends what waits for it as failed, through
    // the refusal of its handler; the drop is in the log already.
    if (dropped.isEmpty() || !isAwaitedStream(code))
        return;
    auto* msg = new QLinxMsg(code, new QByteArray);
    msg->refuse(dropped);
    // Reported keeps handleRecv from logging the drop again. PassedOver tells the handler that the
    // stream's end marker itself was lost.
    msg->setFlags(msg->flags() | QLinxMsg::Reported | (markerPassedOver ? unsigned(QLinxMsg::PassedOver) : 0u));
    handleRecv(msg, false);
}

void Tvrkernel::Link::endEventStreams()
{
    for (const unsigned short code : bulk->pending()) {
        // The archive's history ends with an answer of its own, never with
        // an event.
        if (code == 16387)
            continue;
        // Each other pending stream is dropped with the reason and then ended as passed over, so
        // whatever waits for it fails.
        bulk->drop(code, 0, QStringLiteral("an event that may have ended it was passed over"));
        endStream(code, true);
    }
}

bool Tvrkernel::Link::dispatch(QLinxMsg* msg)
{
    const unsigned short code = msg->code();
    // The checks run in this order: a stream piece returns first, an event (36) ends the pending
    // streams, and only an awaited answer falls through to its handler with PassedOver still set.
    if (msg->flags() & QLinxMsg::PassedOver) {
        // The transport passed over a frame too long for its code. A piece
        // of a stream drops its stream, whose end then fails what waits for
        // it; an answer that something waits for fails it now; an event
        // ends every stream it may have ended; any other frame is only
        // logged.
        if (isBulkCode(code)) {
            bulk->drop(code, msg->bodyLength(), msg->comment());
            msg->setFlags(msg->flags() | QLinxMsg::Reported);
            return true;
        }
        if (code == 36)
            endEventStreams();
        if (!isAwaitedAnswer(code))
            return true;
    }
    if (isBulkCode(code)) {
        // Appends the piece from the cursor to the end of the frame. The stream is handed on only
        // by endStream.
        bulk->put(code, msg->buffer().constData() + msg->cursor(), msg->left());
        return true;
    }
    switch (code) {
    // These codes are taken as handled with no action.
    case 6:
    case 23:
    case 16388:
        return true;
    case 35:
    case 40:
        handleRights(msg);
        return true;
    case 36:
        handleXml(msg);
        return true;
    default:
        // The dispatchers are tried in this order, and the first to return true ends the chain. If
        // none claims the code, handleRecv marks the message Unhandled.
        return dispatchState(msg) || dispatchFiles(msg) || dispatchOperator(msg) || dispatchAlarms(msg)
            || dispatchDevices(msg);
    }
}
