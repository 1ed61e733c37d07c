/*
 * Builds quoted SQL text literals.
 */
#include "core/util/sqltext.h"

namespace velmor::tvra {

QString sqlQuoted(const QString& value)
{
    QString text = value;
    // NULs go first, then apostrophes double: it's becomes 'it''s'.
    text.remove(QChar(u'\0'));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace velmor::tvra
