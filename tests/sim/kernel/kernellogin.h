#pragma once

#include "kernelframe.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class KernelSim;

// Answers registration and login as a Kernel would, on the simulator it is
// attached to: after the workstation's introduction (5) the version event
// "DBVERSION" (code 36); the action catalogue (20) is kept; a login (23, or 40
// for a renewed one) by name and password or by touch-memory key is checked
// against the accounts and answered with the rights (35, or 40) or with an
// "Autorization" refusal (36), and the profile (49) when one is set; a login with a new password changes the
// account's password; an account that must change its password is answered
// with the change demand until a login brings a new one; a key look-up (54)
// is answered with "InfoByOperator". The key-reader mode goes out in
// DBVERSION ("PARAUTHUSEUSBREADER") or as 1639. Lives on the simulator's
// thread.
class KernelLogin : public QObject
{
    Q_OBJECT

public:
    struct Catalogue
    {
        QString text;
        QStringList groups;
        QStringList actions;
        QMap<QString, QString> attributes;
    };

    explicit KernelLogin(KernelSim* sim, QObject* parent = nullptr);

    // What DBVERSION reports; an empty text leaves the element out.
    QString kernelVersion = QStringLiteral("3.9.0 (1)");
    QString dbVersion = QStringLiteral("1080");
    // Sends DBVERSION after each introduction.
    bool announceVersion = true;
    // The text of a refusal's "FailInfo"; empty leaves it out.
    QString failInfo;
    // The key-reader mode DBVERSION reports; 0 leaves it out.
    int keyMode = 0;
    // Actions the rights grant to every operator.
    QStringList granted = {QStringLiteral("action_Current_Arm"), QStringLiteral("action_Current_Disarm")};
    // The rights document sent on every accepted login instead of one built
    // from `granted` (see KernelData::rightsXml); empty: built.
    QString rightsXml;
    // Rights larger than the workstation takes, sent on an accepted login
    // instead of the document when set: a compressed text announcing this
    // many bytes, or a frame whose body is this long.
    qint64 rightsAnnounced = 0;
    qint64 rightsFrameBytes = 0;
    // The code the rights of every accepted login go out with; 0: 35, or
    // 40 after a renewed login (40).
    quint16 rightsCode = 0;
    // The operator's interface profile ("<PROPERTIES>...</PROPERTIES>") sent
    // as message 49 after the rights of every accepted login; empty: none.
    QString profileXml;
    // One alert category of such a profile: on or off, with the built-in
    // sound of the number ("Звук N").
    static QString soundCategory(const char* name, bool enabled, int sound);

    void addAccount(const QString& user, const QString& password, int userid);
    // A touch-memory key (hexadecimal) that logs the user in.
    void addKey(const QString& key, const QString& user);
    QString password(const QString& user) const { return accounts.value(user).password; }
    // The user id of an account; 0 for a user not known.
    int userid(const QString& user) const { return accounts.value(user).userid; }
    // The user's next logins without a new password are answered with the
    // change demand, its title and reason, until one brings a new password.
    void demandChange(const QString& user, const QString& title, const QString& reason);

    // Sends the key-reader mode now (1639).
    void sendKeyMode(int mode);

    // Sends DBVERSION now.
    void sendDbversion();
    // Sends a code-36 event with the given XML.
    void sendEvent(const QString& xml);

    int logins() const { return loginCount; }
    int refusals() const { return refusalCount; }
    int changeDemands() const { return demandCount; }
    const Catalogue& catalogue() const { return lastCatalogue; }
    int catalogues() const { return catalogueCount; }

    static Catalogue parseCatalogue(const QString& text);

signals:
    void loggedIn(QString user);
    void refused(QString user);

private:
    struct Account
    {
        QString password;
        int userid = 0;
        bool mustChange = false;
        QString changeTitle;
        QString changeReason;
    };

    void onFrame(const KernelFrame& frame);
    void onLogin(const KernelFrame& frame);
    void onKeyLookup(const KernelFrame& frame);
    QString userOfKey(qint64 key) const;

    KernelSim* sim;
    QMap<QString, Account> accounts;
    QMap<quint64, QString> keys;
    Catalogue lastCatalogue;
    int catalogueCount = 0;
    int loginCount = 0;
    int refusalCount = 0;
    int demandCount = 0;
};
