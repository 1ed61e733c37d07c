#include "kernelanswers.h"

#include "kernelsim.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>");

// "<tag>text</tag>" with the text escaped.
QString element(const QString& tag, const QString& text)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + text.toHtmlEscaped() + QStringLiteral("</") + tag
        + QLatin1Char('>');
}

QString element(const QString& tag, int value)
{
    return element(tag, QString::number(value));
}

// A password rule without fragments: title, text, status, fragment count 0.
KernelFrame& putRule(KernelFrame& frame, const QString& title, const QString& text, int status)
{
    return frame.putText(title).putText(text).putInt(status).putInt(0);
}

} // namespace

KernelAnswers::KernelAnswers(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    connect(sim, &KernelSim::frameReceived, this, &KernelAnswers::onFrame);
}

void KernelAnswers::onFrame(const KernelFrame& frame)
{
    switch (frame.code()) {
    case 81:
        answerCheckpwd(frame.body());
        break;
    case 82:
        answerGenpwd(frame.body());
        break;
    case 359:
    case 340:
    case 345:
        answerCard(frame.code(), frame.body());
        break;
    case 1302:
        answerCar(frame.body());
        break;
    case 1104:
        answerCommand(frame.body());
        break;
    default:
        break;
    }
}

void KernelAnswers::answerCheckpwd(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString password;
    qint32 uid = 0;
    if (!reader.readText(password) || !reader.readInt(uid))
        return;
    const bool verified = password.size() >= minPasswordLength;
    const int status = verified ? 1 : 2;
    KernelFrame answer(81);
    answer.putUint(quint32(uid)).putInt(verified ? 1 : 0);
    putRule(answer, QStringLiteral("Пароль"),
            verified ? QStringLiteral("Пароль соответствует правилам") : QStringLiteral("Пароль не соответствует правилам"),
            status);
    answer.putInt(1);
    putRule(answer, QStringLiteral("Длина"), QStringLiteral("Не менее %1 символов").arg(minPasswordLength), status);
    ++answerCount;
    sim->send(answer);
}

void KernelAnswers::answerGenpwd(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 uid = 0;
    if (!reader.readInt(uid))
        return;
    ++answerCount;
    sim->send(KernelFrame(82).putUint(quint32(uid)).putText(generatedPassword));
}

void KernelAnswers::answerCard(quint16 code, const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idcust = 0;
    if (!reader.readInt(idcust) || !cards.contains(idcust))
        return;
    const Card& card = cards[idcust];
    QString xml;
    if (code == 359) {
        xml = QStringLiteral("<CustInfo>") + element(QStringLiteral("CustId"), idcust)
            + element(QStringLiteral("CustState"), card.state) + element(QStringLiteral("Карточка"), card.number)
            + element(QStringLiteral("Наименование"), card.name) + element(QStringLiteral("Адрес"), card.address)
            + element(QStringLiteral("Пароль"), card.codeWord) + element(QStringLiteral("Подъезд"), card.entrance)
            + element(QStringLiteral("Этаж"), card.floor) + QStringLiteral("</CustInfo>");
    } else if (code == 340) {
        xml = QStringLiteral("<CUST_OTHER_FIELDS>") + element(QStringLiteral("CustId"), idcust);
        for (int i = 0; i < 5; ++i) {
            xml += element(QStringLiteral("fnOther%1").arg(i + 1), otherFieldNames.value(i));
            xml += element(QStringLiteral("OTHER%1").arg(i + 1), card.others.value(i));
        }
        xml += QStringLiteral("</CUST_OTHER_FIELDS>");
    } else {
        xml = QStringLiteral("<Характеристика>") + element(QStringLiteral("CustId"), idcust)
            + element(QStringLiteral("Подъезд"), card.entrance) + element(QStringLiteral("Этаж"), card.floor)
            + QStringLiteral("</Характеристика>");
    }
    sendEvent(xml);
}

void KernelAnswers::answerCar(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = 0;
    if (!reader.readInt(idobj) || !cars.contains(idobj))
        return;
    const Car& car = cars[idobj];
    const QString xml = QStringLiteral("<CarInfo>") + element(QStringLiteral("id"), idobj)
        + element(QStringLiteral("Model"), car.model) + element(QStringLiteral("Color"), car.colour)
        + element(QStringLiteral("StateNum"), car.stateNumber) + QStringLiteral("</CarInfo>");
    ++answerCount;
    sim->send(KernelFrame(1302, KernelFrame::compressedText(declaration + xml)));
}

void KernelAnswers::answerCommand(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString text;
    if (!reader.readText(text))
        return;
    static const QRegularExpression command(QStringLiteral("<command>(-?\\d+)</command>"));
    static const QRegularExpression cust(QStringLiteral("<cust>(-?\\d+)</cust>"));
    const QRegularExpressionMatch commandMatch = command.match(text);
    const QRegularExpressionMatch custMatch = cust.match(text);
    const int cmdcode = commandMatch.hasMatch() ? commandMatch.captured(1).toInt() : -1;
    const int idcust = custMatch.hasMatch() ? custMatch.captured(1).toInt() : -1;
    if (idcust < 0)
        return;
    const bool good = cards.contains(idcust) && !refused.contains(cmdcode);
    sendEvent(QStringLiteral("<ActionResult>") + element(QStringLiteral("CustId"), idcust)
              + element(QStringLiteral("Result"), good ? QStringLiteral("GOOD") : QStringLiteral("BAD"))
              + element(QStringLiteral("status"), cards.value(idcust).state) + element(QStringLiteral("statusext"), 0)
              + QStringLiteral("</ActionResult>"));
}

void KernelAnswers::sendEvent(const QString& xml)
{
    ++answerCount;
    sim->send(KernelFrame(36, KernelFrame::compressedText(declaration + xml)));
}
