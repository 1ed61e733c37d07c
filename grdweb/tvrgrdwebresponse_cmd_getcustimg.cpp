/*
 * Turns the answer to an image command into a temporary file and a text for the operator. It then
 * emits planImage or placeImage with the command id.
 */
#include "grdweb/tvrgrdwebresponse_cmd_getcustimg.h"

#include "core/app/appenv.h"
#include "core/util/sharedtmpfile.h"
#include "grdweb/jsonread.h"
#include "grdweb/reactarm.h"
#include "grdweb/tvrgrdweb.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace json = velmor::utils::json;

const QString TvrgrdwebResponse_cmd_GetCustimg::CMD_NAME = velmor::tvra::reactarm::CMD_GETCUSTIMG;
const QString TvrgrdwebResponse_cmd_GetCustimg::PAR_IDKERNEL = QStringLiteral("idKernel");
const QString TvrgrdwebResponse_cmd_GetCustimg::PAR_IDCUST = QStringLiteral("idCust");
const QString TvrgrdwebResponse_cmd_GetCustimg::PAR_IMGTYPE = QStringLiteral("group");
const QString TvrgrdwebResponse_cmd_GetCustimg::PAR_HASH = QStringLiteral("hashid");

bool TvrgrdwebResponse_cmd_GetCustimg::parse(QNetworkReply* reply)
{
    const int idCust = query.queryItemValue(PAR_IDCUST).toInt();
    const int group = query.queryItemValue(PAR_IMGTYPE).toInt();
    QString text;
    SharedTmpfile file;

    // The content type decides the case: JSON means there is no image, and anything else is the
    // image bytes.
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QByteArray body = reply->readAll();
    if (contentType.contains(QStringLiteral("application/json"))) {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        // A JSON answer without "err" means the customer has no such image, so the file and the
        // text both stay empty.
        if (!object.contains(QStringLiteral("err"))) {
            log(false) << ">>>" << "NODATA";
        } else {
            log(false) << ">X>" << json::toText(object.value(QStringLiteral("err")))
                       << json::toText(object.value(QStringLiteral("err_content")));
            text = QCoreApplication::translate("TvrgrdwebResponse_cmd_GetCustimg", "Не удалось получить изображение");
        }
    } else {
        log(false) << ">>>" << contentType
                   << QStringLiteral("hash:%1 size:%2").arg(reply->rawHeader("hashid").toLongLong()).arg(body.size());
        const QString label = QStringLiteral("custimg%1#%2").arg(group).arg(idCust);
        // The file goes into the temp folder under a name such as "custimg1.XXXXXX". It is removed
        // when the QTemporaryFile is destroyed.
        auto saved = new QTemporaryFile(velmor::tvra::tempfolder(true) + QStringLiteral("/custimg%1.XXXXXX").arg(group));
        saved->setAutoRemove(true);
        // When opening or flushing fails, the file is deleted and the signal still goes out with a
        // null file and no text.
        if (!saved->open()) {
            delete saved;
        } else if (saved->write(body) != body.size()) {
            // A failed write would leave a cut image: the operator is told.
            qCritical().noquote() << tvrgrdweb.data() << title << "failed to save" << label << "->" << saved->fileName();
            delete saved;
            text = QStringLiteral("<font color=\"red\">%1</font>")
                       .arg(QCoreApplication::translate("TvrgrdwebResponse_cmd_GetCustimg",
                                                        "Не удалось сохранить изображение"));
        } else if (!saved->flush()) {
            delete saved;
        } else {
            log(true) << "saved" << label << "->" << saved->fileName();
            // Ownership of the temporary file passes to the shared handle that the signal carries.
            file = SharedTmpfile(saved);
        }
    }

    // The group comes from the sent "group" parameter; a value other than 1 or 2 emits nothing.
    if (tvrgrdweb && group == 1)
        emit tvrgrdweb->planImage(cmdid, file, text);
    else if (tvrgrdweb && group == 2)
        emit tvrgrdweb->placeImage(cmdid, file, text);
    return true;
}
