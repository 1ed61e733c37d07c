/*
 * Simulates the Kernel's login on the simulator: accounts by user name, hardware keys by number.
 * It answers 5 with a DBVERSION event and 54 with the operator of a key, and keeps the last
 * catalogue sent on 20. A login (23 or 40) gets a refusal, a demand to change the password, or the
 * rights followed by an optional profile. Refusals, demands and logins are counted for tests.
 * Fields set by a test (failInfo, rightsXml, rightsCode, rightsAnnounced, rightsFrameBytes,
 * profileXml, granted) shape what is sent.
 */
#include "kernellogin.h"

#include "kerneldeviceanswers.h"
#include "kernelevent.h"
#include "kernelhostile.h"
#include "kernelsim.h"

#include <QDebug>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

KernelLogin::KernelLogin(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    connect(sim, &KernelSim::frameReceived, this, &KernelLogin::onFrame);
}

void KernelLogin::addAccount(const QString& user, const QString& password, int userid)
{
    Account account;
    account.password = password;
    account.userid = userid;
    accounts.insert(user, account);
}

void KernelLogin::addKey(const QString& key, const QString& user)
{
    // The key text is read as hexadecimal; text that does not parse gives key 0.
    keys.insert(key.toULongLong(nullptr, 16), user);
}

void KernelLogin::demandChange(const QString& user, const QString& title, const QString& reason)
{
    // operator[] inserts an account for an unknown user, so a demand can be set before addAccount.
    Account& account = accounts[user];
    account.mustChange = true;
    account.changeTitle = title;
    account.changeReason = reason;
}

QString KernelLogin::soundCategory(const char* name, bool enabled, int sound)
{
    // %1 is used twice, so the category name both opens and closes the element.
    return QStringLiteral("<%1><ENABLED>%2</ENABLED><WAVEX>Звук %3</WAVEX></%1>")
        .arg(QLatin1String(name))
        .arg(enabled ? 1 : 0)
        .arg(sound);
}

void KernelLogin::sendKeyMode(int mode)
{
    sim->send(deviceanswers::keyMode(mode));
}

void KernelLogin::sendEvent(const QString& xml)
{
    sim->send(kernelevent::frame(xml));
}

void KernelLogin::sendDbversion()
{
    // Each element is written only when its value is set; key mode 0 leaves out
    // PARAUTHUSEUSBREADER.
    QString xml = QStringLiteral("<DBVERSION>");
    if (!kernelVersion.isEmpty())
        xml += QStringLiteral("<KERNELVERSION>%1</KERNELVERSION>").arg(kernelVersion.toHtmlEscaped());
    if (!dbVersion.isEmpty())
        xml += QStringLiteral("<VERSION>%1</VERSION>").arg(dbVersion.toHtmlEscaped());
    if (keyMode != 0)
        xml += QStringLiteral("<PARAUTHUSEUSBREADER>%1</PARAUTHUSEUSBREADER>").arg(keyMode);
    xml += QStringLiteral("</DBVERSION>");
    sendEvent(xml);
}

KernelLogin::Catalogue KernelLogin::parseCatalogue(const QString& text)
{
    Catalogue result;
    result.text = text;
    QXmlStreamReader reader(text);
    // depth counts the open elements; an element at depth 5 that is neither ActionList1 nor GROUP
    // is taken as an action.
    int depth = 0;
    // The first XML error ends the scan, keeping what was read before it.
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (reader.name() == QLatin1String("ActionList1")) {
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    result.attributes.insert(attribute.name().toString(), attribute.value().toString());
            } else if (reader.name() == QLatin1String("GROUP")) {
                result.groups << reader.attributes().value(QLatin1String("TITLE")).toString();
            } else if (depth == 5) {
                result.actions << reader.name().toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return result;
}

void KernelLogin::onFrame(const KernelFrame& frame)
{
    switch (frame.code()) {
    case 5:
        if (announceVersion)
            sendDbversion();
        break;
    case 20: {
        KernelBodyReader reader(frame.body());
        QString text;
        // A catalogue is kept and counted only if its compressed text reads.
        if (reader.readCompressedText(text)) {
            lastCatalogue = parseCatalogue(text);
            ++catalogueCount;
        }
        break;
    }
    case 23:
    case 40:
        onLogin(frame);
        break;
    case 54:
        onKeyLookup(frame);
        break;
    default:
        break;
    }
}

QString KernelLogin::userOfKey(qint64 key) const
{
    // Keys are stored unsigned; the cast keeps the bits, so a negative int64 key finds the same
    // entry.
    return keys.value(quint64(key));
}

void KernelLogin::onLogin(const KernelFrame& frame)
{
    KernelBodyReader reader(frame.body());
    qint32 appid = 0, haskey = 0;
    qint64 key = 0;
    QString user, password, newPassword;
    // The body must hold, in order: int32 app id, 64-byte user, 64-byte password, int32 key flag,
    // int64 key, then the new-password text. Any short field drops the login with only a warning,
    // and the workstation gets no answer.
    if (!reader.readInt(appid) || !reader.readFixedText(64, user) || !reader.readFixedText(64, password)
        || !reader.readInt(haskey) || !reader.readLong(key) || !reader.readText(newPassword)) {
        qWarning().noquote() << "[kernelsim] broken login";
        return;
    }
    bool good = false;
    // With a key, the user comes from the key and the password in the body is not checked.
    if (haskey) {
        user = userOfKey(key);
        good = !user.isEmpty() && accounts.contains(user);
    } else {
        good = accounts.contains(user) && accounts.value(user).password == password;
    }
    if (!good) {
        ++refusalCount;
        QString xml = QStringLiteral("<Autorization><Result>NotGood</Result>");
        if (!failInfo.isEmpty())
            xml += QStringLiteral("<FailInfo>%1</FailInfo>").arg(failInfo.toHtmlEscaped());
        xml += QStringLiteral("</Autorization>");
        sendEvent(xml);
        // On a key login this is the key's user, which is empty for an unknown key.
        emit refused(user);
        return;
    }
    Account& account = accounts[user];
    // The demand holds only until a login brings a new password; any account accepts a new
    // password, demanded or not.
    if (account.mustChange && newPassword.isEmpty()) {
        ++demandCount;
        QString xml;
        QXmlStreamWriter writer(&xml);
        writer.writeStartElement(QStringLiteral("Autorization"));
        writer.writeTextElement(QStringLiteral("Result"), QStringLiteral("NotGood"));
        writer.writeTextElement(QStringLiteral("TypeFail"), QStringLiteral("changepwd"));
        writer.writeTextElement(QStringLiteral("UserLogin"), user);
        writer.writeTextElement(QStringLiteral("FailTitle"), account.changeTitle);
        writer.writeTextElement(QStringLiteral("FailReason"), account.changeReason);
        writer.writeTextElement(QStringLiteral("FailInfo"), account.changeTitle);
        writer.writeEndElement();
        sendEvent(xml);
        return;
    }
    if (!newPassword.isEmpty()) {
        account.password = newPassword;
        account.mustChange = false;
    }
    ++loginCount;

    QString rights;
    QXmlStreamWriter writer(&rights);
    writer.writeStartElement(QStringLiteral("RIGHTS"));
    writer.writeTextElement(QStringLiteral("USERNAME"), user);
    writer.writeTextElement(QStringLiteral("USERID"), QString::number(accounts.value(user).userid));
    writer.writeStartElement(QStringLiteral("ActionList1"));
    for (const QString& action : qAsConst(granted))
        writer.writeTextElement(action, QStringLiteral("1"));
    writer.writeEndElement();
    writer.writeEndElement();
    // A test's rightsXml replaces the built rights whole, declaration included.
    if (!rightsXml.isEmpty())
        rights = rightsXml;
    else
        rights = kernelevent::declaration() + rights;
    // Example: with rightsCode 0, a login on 40 is answered on 40 and one on 23 on 35.
    const quint16 code = rightsCode != 0 ? rightsCode : frame.code() == 40 ? 40 : 35;
    // rightsAnnounced takes precedence over rightsFrameBytes: it sends a 1 MiB bomb announcing
    // that size instead of the rights.
    if (rightsAnnounced > 0)
        sim->send(KernelFrame(code, KernelHostile::bomb(qint64(1) << 20, qint32(rightsAnnounced))));
    else if (rightsFrameBytes > 0)
        sim->sendLong(code, quint32(rightsFrameBytes), rightsFrameBytes);
    else
        sim->send(KernelFrame(code, KernelFrame::compressedText(rights)));
    if (!profileXml.isEmpty())
        sim->send(KernelFrame(49, KernelFrame::compressedText(kernelevent::declaration() + profileXml)));
    emit loggedIn(user);
}

void KernelLogin::onKeyLookup(const KernelFrame& frame)
{
    KernelBodyReader reader(frame.body());
    qint64 key = 0;
    if (!reader.readLong(key))
        return;
    const QString user = userOfKey(key);
    QString xml = QStringLiteral("<InfoByOperator><GetOperatorNameByKey>true</GetOperatorNameByKey>");
    // An unknown key is answered with a failure message instead of a login name.
    if (user.isEmpty())
        xml += QStringLiteral("<FailMsg>Ключ не зарегистрирован</FailMsg>");
    else
        xml += QStringLiteral("<LoginOperator>%1</LoginOperator>").arg(user.toHtmlEscaped());
    xml += QStringLiteral("</InfoByOperator>");
    sendEvent(xml);
}
