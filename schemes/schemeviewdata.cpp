/*
 * Gives scheme data sources their shared behaviour: a source is valid when its markup is not
 * empty, and bindedDevices() parses the binds once into the ids of the bound devices.
 */
#include "schemes/schemeviewdata.h"

#include "core/util/textcodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextCodec>

SchemeViewData::~SchemeViewData() = default;

bool SchemeViewData::isValid()
{
    return !getMarkup().isEmpty();
}

QList<int> SchemeViewData::bindedDevices()
{
    // The cache is marked only after a successful parse, so empty or unparsable binds are tried
    // again on the next call.
    if (m_bindedDevicesComputed)
        return m_bindedDevices;
    const QByteArray binds = getBinds();
    if (binds.isEmpty())
        return m_bindedDevices;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(velmor::tvra::textCodec->toUnicode(binds).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return m_bindedDevices;
    static const QRegularExpression bindKey(QStringLiteral("#(\\w+):(\\d+(?:\\.\\d+)?)"));
    // QJsonObject keeps its keys in ascending text order.
    const QStringList keys = document.object().keys();
    for (const QString& key : keys) {
        const QRegularExpressionMatch match = bindKey.match(key);
        bool isNumber = false;
        const int id = match.captured(2).toInt(&isNumber, 10);
        // "#device:12" gives 12. "#camera:3" gives nothing, and neither does "#device:1.5",
        // because 1.5 is not an integer.
        if (match.hasMatch() && match.captured(1) == QLatin1String("device") && isNumber)
            m_bindedDevices << id;
    }
    m_bindedDevicesComputed = true;
    return m_bindedDevices;
}
