/*
 * Defines the shared validators that the header declares. Each pattern is defined just above its
 * validator, because statics in one file initialise in order, so no validator is built from an
 * unbuilt pattern.
 */
#include "uikit/validators.h"

namespace velmor::utils {

// The branches split by length and leading digits: 8080 fits the first and 65535 the last, while
// 0, 080 and 65536 fit none.
const QRegularExpression rxPort(
    QStringLiteral("^([1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])$"));
QRegularExpressionValidator validrPort(rxPort, nullptr);
const QRegularExpression rxNum(QStringLiteral("^(\\d+)$"));
QRegularExpressionValidator validrNum(rxNum, nullptr);
const QRegularExpression rxNum_2(QStringLiteral("^(\\d{1,2})$"));
QRegularExpressionValidator validrNum_2(rxNum_2, nullptr);
const QRegularExpression rxHex(QStringLiteral("^[\\dAaBbCcDdEeFf]+$"));
QRegularExpressionValidator validrHex(rxHex, nullptr);

} // namespace velmor::utils
