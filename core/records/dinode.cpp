#include "core/records/objrec.h"
#include "core/util/xml.h"

namespace velmor::tvra {

QString Dinode::xmlinfo(bool makeDefault) const
{
    if (!makeDefault || !strdata.isNull() || type != 280)
        return strdata;
    return QLatin1String("<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"yes\"?><PARAMS>")
        + xml::wrap(QStringLiteral("NAME"), xml::escape(label))
        + xml::wrap(QStringLiteral("PHONE_NUMBER"), QString())
        + xml::wrap(QStringLiteral("ID_GPRS"), QString())
        + xml::wrap(QStringLiteral("SEND_ON_CALL"), QString())
        + xml::wrap(QStringLiteral("ISACTIVE"), true)
        + QLatin1String("</PARAMS>");
}

} // namespace velmor::tvra
