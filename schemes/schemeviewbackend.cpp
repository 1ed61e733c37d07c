/*
 * Turns program data into the QVariantMap messages that the page receives as this object's
 * signals, and turns the page's calls into calls on the owning widget. Every outgoing message
 * passes sending(), which refuses it until readyToReceiveMessages() has set m_ready. That call
 * then pushes the view mode, the frame size and the colour table at once. Most incoming calls are
 * logged and passed to the widget; the two selection calls are only logged.
 */
#include "schemes/schemeviewbackend.h"

#include "schemes/schemeviewwidget.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>

namespace {

// Devices are keyed the same way in command and state messages: device 7 becomes "#device:7".
const QString deviceKeyPattern = QStringLiteral("#device:%1");

} // namespace

SchemeViewBackend::SchemeViewBackend(SchemeViewWidget* owner) : QObject(owner), m_owner(owner) {}

QString SchemeViewBackend::toStateTypeKey(SchemeStateType type)
{
    switch (type) {
    case schemeStateUndefined: return QStringLiteral("fUndefined");
    case schemeStateFaulted: return QStringLiteral("fFaulted");
    case schemeStateArmed: return QStringLiteral("fArmed");
    case schemeStateDisarmed: return QStringLiteral("fDisarmed");
    case schemeStateAlwaysArmed: return QStringLiteral("fAlwaysArmed");
    case schemeStateTroubled: return QStringLiteral("fTroubled");
    case schemeStateAlarmed: return QStringLiteral("fAlarmed");
    }
    // An int outside the enum gives an empty key, which the state message sends as it is.
    return QString();
}

QString SchemeViewBackend::toColorTypeKey(SchemeColorType type)
{
    switch (type) {
    case schemeColorInvalid: return QStringLiteral("isstInvalid");
    case schemeColorFault: return QStringLiteral("isstFault");
    case schemeColorArm: return QStringLiteral("isstArm");
    case schemeColorDisarm: return QStringLiteral("isstDisarm");
    case schemeColorPartarm: return QStringLiteral("isstPartarm");
    case schemeColorTrouble: return QStringLiteral("isstTrouble");
    case schemeColorAlarm: return QStringLiteral("isstAlarm");
    }
    // An empty key here makes doTableColorMapSignal() drop that colour.
    return QString();
}

// The key travels percent-encoded in the path: a URL's host would be
// lower-cased and could hold neither a space nor Cyrillic letters as they are.
QString SchemeViewBackend::imageUrl(const QString& key)
{
    // The key "Plan 1" becomes the scheme followed by "://image/Plan%201". Non-ASCII letters
    // become %XX pairs of their UTF-8 bytes, so the address is pure ASCII.
    return SchemeViewWidget::URLSCHEME + QStringLiteral("://image/")
           + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// Whether a message may go out now; logs it when it may.
bool SchemeViewBackend::sending(const char* name, const QVariantMap& payload) const
{
    // The other senders build their message first and ask here last; doSchemeReady() also checks
    // readiness itself before it touches the data.
    if (!m_ready)
        return false;
    // A plan's markup runs to megabytes: the log shows a message's size and
    // its head, built only when the debug log takes it.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled()) {
        constexpr int head = 512;
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
        qDebug().noquote() << this << "SEND" << name << json.size() << "bytes:"
                           << QString::fromUtf8(json.left(head)) + (json.size() > head ? QStringLiteral("...") : QString());
    }
    return true;
}

void SchemeViewBackend::doSchemeReady(int id, QSharedPointer<SchemeViewData> data)
{
    // This is checked before getMarkup() is called, so a page that is not ready never causes the
    // plan's data to be read; a null data pointer sends nothing.
    if (!m_ready || !data)
        return;
    QVariantMap response;
    response.insert(QStringLiteral("id"), id);
    response.insert(QStringLiteral("schemeData"), data->getMarkup());
    // The page parses the associations as JSON: a plan without binds has none.
    const QByteArray binds = data->getBinds();
    response.insert(QStringLiteral("associations"), binds.isEmpty() ? QByteArray("{}") : binds);
    const QStringList keys = data->getImageKeys();
    if (!keys.isEmpty()) {
        QVariantMap images;
        for (const QString& key : keys)
            images.insert(key, imageUrl(key));
        // A plan without images leaves the images key out rather than sending it empty.
        response.insert(QStringLiteral("images"), images);
    }
    if (sending("schemeReady", response))
        emit schemeReady(response);
}

// Owners are visited in id order. For owner 7 with two commands, the message is {"#device:7":
// {"7_gen": {id "7_gen", the owner's name, childs with ids "7_gen_1" and "7_gen_2"}}}; the
// numbering restarts for each owner.
void SchemeViewBackend::doCommandsReady(const QMap<SchemeCommandOwner, QList<SchemeViewCommand>>& commands)
{
    QVariantMap response;
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        const QString group = QStringLiteral("%1_gen").arg(it.key().id);
        QVariantList childs;
        int position = 0;
        for (const SchemeViewCommand& command : it.value()) {
            childs << QVariantMap{{QStringLiteral("id"), QStringLiteral("%1_%2").arg(group).arg(++position)},
                                  {QStringLiteral("name"), command.name},
                                  {QStringLiteral("payload"), command.payload},
                                  {QStringLiteral("groupable"), command.groupable}};
        }
        const QVariantMap owner{{QStringLiteral("id"), group},
                                {QStringLiteral("name"), it.key().name},
                                {QStringLiteral("childs"), childs}};
        // Owners compare by id alone, so two owners with the same id are one map key and give one
        // group.
        response.insert(deviceKeyPattern.arg(it.key().id), QVariantMap{{group, owner}});
    }
    if (sending("commandsReady", response))
        emit commandsReady(response);
}

void SchemeViewBackend::doDeviceSignal(const QMap<int, SchemeViewState>& states)
{
    QVariantMap response;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        response.insert(deviceKeyPattern.arg(it.key()),
                        QVariantMap{{QStringLiteral("state"), toStateTypeKey(it.value().state)}});
    if (sending("deviceSignal", response))
        emit deviceSignal(response);
}

void SchemeViewBackend::doTableColorMapSignal(const QMap<SchemeColorType, QColor>& colors)
{
    QVariantMap response;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        const QString key = toColorTypeKey(it.key());
        if (key.isEmpty())
            continue;
        const QColor rgb = it.value().toRgb();
        // Opaque red gives "rgb(255, 0, 0, 1.00)". The colour is converted to RGB first, so a
        // colour held in another spec still gives its red, green and blue channels.
        response.insert(key, QStringLiteral("rgb(%1, %2, %3, %4)")
                                 .arg(rgb.red())
                                 .arg(rgb.green())
                                 .arg(rgb.blue())
                                 .arg(QString::number(rgb.alphaF(), 'f', 2)));
    }
    // An empty table is not sent at all.
    if (!response.isEmpty() && sending("tableColorMapSignal", response))
        emit tableColorMapSignal(response);
}

void SchemeViewBackend::doSetOptionsFrame(int width, int height)
{
    const QVariantMap response{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
    if (sending("setOptionsFrame", response))
        emit setOptionsFrame(response);
}

void SchemeViewBackend::doSetViewMode(bool mode)
{
    const QVariantMap response{{QStringLiteral("mode"), mode}};
    if (sending("setViewMode", response))
        emit setViewMode(response);
}

void SchemeViewBackend::doSchemeClear()
{
    if (sending("schemeClear"))
        emit schemeClear();
}

void SchemeViewBackend::doSchemeZoomIn()
{
    if (sending("schemeZoomIn"))
        emit schemeZoomIn();
}

void SchemeViewBackend::doSchemeZoomOut()
{
    if (sending("schemeZoomOut"))
        emit schemeZoomOut();
}

void SchemeViewBackend::doSchemeZoomReal()
{
    if (sending("schemeZoomReal"))
        emit schemeZoomReal();
}

void SchemeViewBackend::doSchemeBack()
{
    if (sending("onSchemeBack"))
        emit onSchemeBack();
}

void SchemeViewBackend::readyToReceiveMessages()
{
    qDebug() << this << "RECD" << "readyToReceiveMessages";
    // This must be set before the three sends below; otherwise sending() would drop them.
    m_ready = true;
    doSetViewMode(m_owner->readOnly());
    doSetOptionsFrame(m_owner->width(), m_owner->height());
    doTableColorMapSignal(m_owner->colors());
    // Emitted last, once the page holds the mode, the frame size and the colours.
    emit connected();
}

void SchemeViewBackend::schemeDraw()
{
    qDebug() << this << "RECD" << "schemeDraw";
    m_owner->onShowScheme();
}

void SchemeViewBackend::schemeBack(bool show)
{
    qDebug() << this << "RECD" << "schemeBack" << show;
    m_owner->showSchemeBack(show);
}

void SchemeViewBackend::getSchemeById(int idscheme)
{
    qDebug() << this << "RECD" << "getSchemeById" << idscheme;
    m_owner->onGetScheme(idscheme);
}

void SchemeViewBackend::sendCommand(const QString& payload)
{
    qDebug() << this << "RECD" << "sendCommand" << payload;
    QString command = payload;
    m_owner->onCommand(command);
}

void SchemeViewBackend::sendCommandList(const QStringList& payloads)
{
    qDebug() << this << "RECD" << "sendCommands" << payloads;
    QStringList commands = payloads;
    m_owner->onCommandList(commands);
}

void SchemeViewBackend::currentSelectElement(const QVariantMap& response)
{
    // The selection is only logged: first the title, then every id in the devices, cameras and
    // plans lists with its position. Nothing reaches the widget.
    qDebug() << this << "RECD (title)" << response.value(QStringLiteral("title")).toString();
    const QList<QPair<QString, const char*>> lists{{QStringLiteral("devices"), "RECD (device)"},
                                                   {QStringLiteral("cameras"), "RECD (camera)"},
                                                   {QStringLiteral("schemes"), "RECD (scheme)"}};
    for (const auto& list : lists) {
        const QVariantList entries = response.value(list.first).toList();
        for (int position = 0; position < entries.size(); ++position)
            qDebug() << this << list.second << position << "=" << entries.at(position).toInt();
    }
}

void SchemeViewBackend::resetSelectElement()
{
    qDebug() << this << "RECD" << "resetSelectElement";
}
