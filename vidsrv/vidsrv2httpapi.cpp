/*
 * Implements the video server client. Each API method builds its query and hands it to send().
 * send() turns host, port, path and query into an http URL and runs one BoundedHttpGet over the
 * client's BoundedHttpSession, so what a call learned of the server's challenges serves the next
 * call. An empty body from send() means failure, and callers check for it before parsing JSON. The
 * RTSP helpers are static, only format addresses and log them with the password masked.
 */
#include "vidsrv/vidsrv2httpapi.h"
#include "core/app/log.h"

#include "grdweb/queryparameters.h"

#include <QAuthenticator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>

#include <atomic>

namespace {

// This is a process-wide default that each constructor copies into m_timeout, so changing it
// leaves existing clients as they are. It is atomic, so a setter on another thread is no data
// race.
std::atomic<int> vidsrvTransferTimeout{10000};

// setPtzPreset compares the whole body to this page, so any other text, even with extra
// whitespace, counts as a failed move.
const QString gotoPresetAnswer = QStringLiteral("<html>OK.</html>");

// What a real answer holds: a camera's presets (a few hundred names), a day's
// recorded ranges (tens of thousands at most), the preset move's short page.
// A longer answer (inflated, when it comes compressed) is cut off as it
// arrives and the call fails.
constexpr qint64 presetsAnswerBytes = qint64(1) << 20;
// 1 << 20 is 1 MiB, 8 << 20 is 8 MiB and 4 << 10 is 4 KiB.
constexpr qint64 rangesAnswerBytes = qint64(8) << 20;
constexpr qint64 gotoAnswerBytes = qint64(4) << 10;

// How much of an answer a log line shows.
constexpr int logPrefix = 256;

// An answer for the debug log: its size and a bounded prefix.
QString logged(const QByteArray& body)
{
    // Size and cut are in bytes; a 300-byte body gives "300 bytes: ", its first 256 bytes, then
    // "...". A multi-byte character split at the cut decodes to a replacement character.
    QString line = QStringLiteral("%1 bytes: ").arg(body.size()) + QString::fromUtf8(body.left(logPrefix));
    if (body.size() > logPrefix)
        line += QStringLiteral("...");
    return line;
}

// A JSON number as an int: 0 when it is not an integral number.
int vidsrvJsonInt(const QJsonValue& value)
{
    // A string holding digits, such as "5", also gives 0.
    return value.toInt(0);
}

QString vidsrvUtcStamp(const QDateTime& dt)
{
    // Converting to UTC first gives the server the same instant whatever the local zone, in the
    // compact form ending in Z.
    return dt.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

QString URL_RTSP(int cameraid, Vidsrv2HttpAPI::StreamNo stream, QString host, int port, QString user, QString password)
{
    // A single multi-argument arg() substitutes all six places in one pass, so a "%41" produced by
    // percent-encoding is not taken as a later placeholder.
    return QStringLiteral("rtsp://%1:%2@%3:%4/camera=%5&stream=%6")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)),
             QString::fromLatin1(QUrl::toPercentEncoding(password)), host, QString::number(port),
             QString::number(cameraid), QString::number(int(stream)));
}

bool findPreset(QList<VidsrvV2PtzPreset> presets, QString name, int& id)
{
    for (const VidsrvV2PtzPreset& preset : presets) {
        // The comparison is exact and case-sensitive; when names repeat, the first in list order
        // wins.
        if (preset.name == name) {
            id = preset.id;
            return true;
        }
    }
    return false;
}

QString maskedRtspUrl(const QString& url)
{
    const int scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return url;
    const int start = scheme + 3;
    int end = url.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = url.size();
    const int at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return url;
    const int colon = url.indexOf(QLatin1Char(':'), start);
    // With no colon before the "@", there is no password to mask.
    if (colon < 0 || colon > at)
        return url;
    QString masked = url;
    masked.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
    return masked;
}

Vidsrv2HttpAPI::Vidsrv2HttpAPI(QObject* parent, QString host, int port, QString user, QString password)
    : QObject(parent),
      m_host(std::move(host)),
      m_port(port),
      m_user(std::move(user)),
      m_password(std::move(password)),
      m_timeout(vidsrvTransferTimeout.load())
{
}

Vidsrv2HttpAPI::~Vidsrv2HttpAPI() = default;

void Vidsrv2HttpAPI::setTransferTimeout(int ms)
{
    vidsrvTransferTimeout = ms;
}

int Vidsrv2HttpAPI::transferTimeout()
{
    return vidsrvTransferTimeout.load();
}

void Vidsrv2HttpAPI::onAuthRequired(QNetworkReply*, QAuthenticator* authenticator)
{
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
}

QDebug Vidsrv2HttpAPI::log(bool warning)
{
    // Every call in this file passes false.
    QDebug stream = warning ? velmor::tvra::log::traceLine() : qDebug();
    stream << this;
    return stream;
}

QByteArray Vidsrv2HttpAPI::send(QString path, velmor::utils::QueryParameters parameters, qint64 limit)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_host);
    // A port of zero or less leaves the URL without a port, so http's default applies.
    if (m_port > 0)
        url.setPort(m_port);
    url.setPath(path);
    if (!parameters.isEmpty())
        url.setQuery(parameters.toUrlQuery());
    // The account travels only in the authorization header: the URL holds no
    // secret.
    log(false) << "send" << url;

    // run() waits in a local event loop, so another call on this client can start inside that
    // wait; the session then gives it a handle of its own.
    BoundedHttpGet call(m_session, url.toEncoded(), m_user, m_password, limit, m_timeout);
    // The connection ends when call is destroyed on return, so a later finalize reaches no
    // destroyed object.
    connect(this, &Vidsrv2HttpAPI::finalize, &call, &BoundedHttpGet::abort);
    if (!call.run()) {
        const CurlFailure failure = call.failure();
        log(false) << "fail" << failure.name() << failure.text;
        return {};
    }
    const QByteArray result = call.body();
    // The check spares building the logged string when debug output is off.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled())
        log(false) << "recd" << logged(result);
    return result;
}

bool Vidsrv2HttpAPI::getPtzPresets(int cameraid, QList<VidsrvV2PtzPreset>& presets)
{
    const QByteArray body = send(QStringLiteral("/getpresetnames"), {{QStringLiteral("cameraid"), cameraid}},
                                 presetsAnswerBytes);
    // A successful but empty answer also reads as failure.
    if (body.isEmpty())
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A body that is not a JSON object, or fails to parse, returns true with nothing added.
    // Presets are appended, never cleared.
    if (!doc.isObject())
        return true;
    const QJsonArray items = doc.object().value(QStringLiteral("presets")).toArray();
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        VidsrvV2PtzPreset preset;
        preset.id = vidsrvJsonInt(object.value(QStringLiteral("id")));
        preset.name = object.value(QStringLiteral("name")).toString();
        presets.append(preset);
    }
    return true;
}

bool Vidsrv2HttpAPI::setPtzPreset(int cameraid, int presetid)
{
    log(false) << "[setPtzPreset]" << cameraid << presetid;
    const QByteArray body = send(QStringLiteral("/gotopreset"),
                                 {{QStringLiteral("cameraid"), cameraid}, {QStringLiteral("presetid"), presetid}},
                                 gotoAnswerBytes);
    return !body.isEmpty() && QString::fromUtf8(body) == gotoPresetAnswer;
}

bool Vidsrv2HttpAPI::setPtzPreset(int cameraid, QString presetname)
{
    log(false) << "[setPtzPreset]" << cameraid << presetname;
    QList<VidsrvV2PtzPreset> presets;
    int presetid = 0;
    // This makes two requests, one for the list and one for the move; an unknown name fails before
    // the move is sent.
    if (!getPtzPresets(cameraid, presets) || !findPreset(presets, presetname, presetid))
        return false;
    return setPtzPreset(cameraid, presetid);
}

bool Vidsrv2HttpAPI::getArchiveRanges(int cameraid, QList<VidsrvV2ArchiveRange>& ranges, QDateTime date)
{
    log(false) << "[getArchiveRanges]" << cameraid << date;
    velmor::utils::QueryParameters parameters{{QStringLiteral("cameraid"), cameraid}};
    // Without a valid date the parameter is left out. The day is taken after conversion to UTC, so
    // near midnight it can differ from the local day.
    if (date.isValid())
        parameters.append({QStringLiteral("date"), date.toUTC().toString(QStringLiteral("yyyyMMdd"))});
    const QByteArray body = send(QStringLiteral("/getarchiveranges"), parameters, rangesAnswerBytes);
    if (body.isEmpty())
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return true;
    const auto readEnd = [](const QJsonValue& value) {
        if (value.isUndefined() || value.isNull())
            return QDateTime();
        // An end that is not an integral number gives 0, which is the epoch, not an invalid time.
        return QDateTime::fromSecsSinceEpoch(vidsrvJsonInt(value), Qt::LocalTime);
    };
    const QJsonArray items = doc.object().value(QStringLiteral("ranges")).toArray();
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        ranges.append({readEnd(object.value(QStringLiteral("from"))), readEnd(object.value(QStringLiteral("to")))});
    }
    log(false) << "[getArchiveRanges]" << ranges.size() << "ranges";
    return true;
}

QString Vidsrv2HttpAPI::getCommonRTSP(int cameraid, Vidsrv2HttpAPI::StreamNo stream, QString host, int port,
                                      QString user, QString password)
{
    const QString url = URL_RTSP(cameraid, stream, host, port, user, password);
    qDebug() << "Vidsrv2HttpAPI" << "[getCommonRTSP]" << maskedRtspUrl(url);
    return url;
}

QString Vidsrv2HttpAPI::getArchiveRTSP(int cameraid, QDateTime from, QDateTime to, unsigned int scale, QString host,
                                       int port, QString user, QString password)
{
    // Archive playback always uses Stream2.
    QString url = URL_RTSP(cameraid, Stream2, host, port, user, password);
    // An invalid end leaves the range open, as "range=<from>-".
    const QString end = to.isValid() ? vidsrvUtcStamp(to) : QString();
    url += QStringLiteral("&range=%1-%2&scale=%3").arg(vidsrvUtcStamp(from), end, QString::number(scale));
    qDebug() << "Vidsrv2HttpAPI" << "[getArchiveRTSP]" << maskedRtspUrl(url);
    return url;
}
