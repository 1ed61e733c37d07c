/*
 * Parses car-info XML in a single pass, keeping a stack of open element names whose top decides
 * where each text goes. An "id" text goes to idobj, a name from textNames goes to the matching
 * slot of texts, and anything else goes to the person opened by the latest "XO" start. A person is
 * appended to xoinfos at its "XO" end. The value and type of a "PHONE" are held until that
 * element's end and are joined there. Parse resets texts, but it only appends to xoinfos and
 * photoIds and only overwrites idobj.
 */
#include "kernel/readers/carinfo.h"

#include "core/vocab/domaintexts.h"

#include <QStack>
#include <QXmlStreamReader>

const QStringList Carinfo::textNames = {
    QStringLiteral("Model"),       QStringLiteral("CarMark"),     QStringLiteral("CarVin"),
    QStringLiteral("Color"),       QStringLiteral("StateNum"),    QStringLiteral("EngineNum"),
    QStringLiteral("BodyNum"),     QStringLiteral("ChassisNum"),  QStringLiteral("RegTS"),
    QStringLiteral("OutYear"),     QStringLiteral("ADDINFO"),     QStringLiteral("CarDep"),
    QStringLiteral("SmpId"),       QStringLiteral("SmpFio"),      QStringLiteral("SmpPhone"),
    QStringLiteral("SmpHospname"), QStringLiteral("SmpHospaddr"), QStringLiteral("SmpCar"),
    QStringLiteral("SmpCallid"),   QStringLiteral("SmpCalladdr"), QStringLiteral("SmpStatus"),
    QStringLiteral("SmpStatusDt"),
};

void Carinfo::parse(const QString& xml)
{
    namespace tvra = velmor::tvra;
    // Refill texts with one empty string per name, so its indexes line up with textNames and an
    // absent element reads as empty.
    texts = QStringList();
    for (int i = 0; i < textNames.size(); ++i)
        texts.append(QString());

    SharedXoinfo xo;
    QString phone;
    int phoneType = 0;
    QStack<QString> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.push(reader.name().toString());
            if (open.top() == QLatin1String("XO")) {
                xo = SharedXoinfo::create();
            } else if (open.top() == QLatin1String("PHONE")) {
                // Reset the held phone at each "PHONE" start, so a value or type from the previous
                // phone does not carry over.
                phone.clear();
                phoneType = 0;
            } else if (open.top() == QLatin1String("id") && idobj == -1) {
                idobj = 0;      // an empty "id" is not a number
            }
            break;
        case QXmlStreamReader::EndElement: {
            // Guarded so that an end without a matching start never pops an empty stack.
            if (!open.isEmpty())
                open.pop();
            const QStringRef name = reader.name();
            // Returning here drops a person whose "XO" end has not come, because xo is local.
            if (name == QLatin1String("CarInfo"))
                return;
            if (name == QLatin1String("XO") && xo) {
                xoinfos.append(xo);
                xo.reset();
            } else if (name == QLatin1String("PHONE") && xo && !phone.isEmpty()) {
                const QString kind = tvra::xo::phone::toString(phoneType);
                xo->phones.append(kind.isEmpty() ? phone : QStringLiteral("%1:%2").arg(kind, phone));
            }
            break;
        }
        case QXmlStreamReader::Characters: {
            if (open.isEmpty())
                break;
            const QString& name = open.top();
            const QString value = reader.text().toString();
            // Checked before anything else and at any depth, so an "id" inside an "XO" also sets
            // idobj; the person's own id comes from "id_xo".
            if (name == QLatin1String("id")) {
                idobj = value.toInt();
                continue;
            }
            // Text names are matched at any depth, before the person fields.
            const int index = textNames.indexOf(name);
            if (index >= 0) {
                texts[index] = value;
                continue;
            }
            // Person fields are read only while an "XO" is open; outside one they are dropped.
            if (!xo)
                break;
            if (name == QLatin1String("id_xo")) {
                xo->id = value.toInt();
            } else if (name == QLatin1String("status")) {
                const int status = value.toInt();
                // The status text is looked up and set only when the code differs from the stored
                // statusCode.
                if (status != xo->statusCode) {
                    xo->status(tvra::xo::status::toString(status));
                    xo->statusCode = status;
                }
            } else if (name == QLatin1String("NAME")) {
                xo->firstname = value;
                xo->update_fio();
            } else if (name == QLatin1String("SURNAME")) {
                xo->surname = value;
                xo->update_fio();
            } else if (name == QLatin1String("PATRONYMIC")) {
                xo->patronymic = value;
                xo->update_fio();
            } else if (name == QLatin1String("BIRTHDATE")) {
                // Expects "dd.MM.yyyy", such as "05.03.1990". That one date is skipped and leaves
                // birthdate as it was; a text that does not parse yields an invalid QDate, which
                // is stored.
                const QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
                if (date != QDate(1899, 12, 30))
                    xo->birthdate = date;
            } else if (name == QLatin1String("GENDER")) {
                xo->gender = value;
            } else if (name == QLatin1String("ADDRESS")) {
                xo->address = value;
            } else if (name == QLatin1String("WORKPLACE")) {
                xo->workplace = value;
            } else if (name == QLatin1String("COMMENT")) {
                xo->comment = value;
            } else if (name == QLatin1String("FOTO_ID")) {
                xo->idphoto = value.toInt();
                // Collected as read, so the id stays listed even if its person is later dropped
                // for lacking an "XO" end.
                photoIds.append(xo->idphoto);
            } else if (name == QLatin1String("VAL")) {
                phone = value;
            } else if (name == QLatin1String("TYPE")) {
                phoneType = value.toInt();
            }
            break;
        }
        default:
            break;
        }
    }
}
