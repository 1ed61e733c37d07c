/*
 * Turns the ordered parameters into a wire query, skipping invalid pairs, and prints one pair as
 * "(key=value)" or "(Invalid)" for log lines.
 */
#include "grdweb/queryparameters.h"

#include <QUrl>

QDebug operator<<(QDebug debug, const KeyValuePair<QString, QVariant>& pair)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    if (!pair.valid)
        debug << "(Invalid)";
    else
        debug << '(' << pair.key << '=' << pair.value.toString() << ')';
    return debug;
}

namespace velmor::utils {

QUrlQuery QueryParameters::toUrlQuery() const
{
    QUrlQuery query;
    for (const auto& pair : *this) {
        if (!pair.valid)
            continue;
        // QUrlQuery takes added text as already encoded, so the value is escaped here; a value
        // with no text form is sent empty.
        query.addQueryItem(pair.key, QString::fromLatin1(QUrl::toPercentEncoding(pair.value.toString())));
    }
    return query;
}

} // namespace velmor::utils
