#pragma once

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace velmor::tvra {

// One key holder (responsible person) of a customer's card. The status text
// and the full name are read with status() and fio() and set with their
// one-argument forms, which keep the dependent fields consistent.
class Xoinfo
{
public:
    // A changed text no longer matches the status code, which becomes -1.
    void status(const QString& text);
    QString status() const { return statusText; }
    // A changed full name no longer matches the three name parts, which are emptied.
    void fio(const QString& text);
    QString fio() const { return fullName; }
    // The full name from surname, first name and patronymic, joined by single
    // spaces, empty parts included.
    void update_fio();

    int id = 0;             // 0 for a new key holder
    int statusCode = 0;
    QString number;
    QString firstname;
    QString surname;
    QString patronymic;
    QDate birthdate;
    QString gender;
    QString address;        // home address
    QString workplace;
    QString comment;
    int idphoto = 0;
    QStringList keys;
    QStringList phones;

private:
    QString statusText;
    QString fullName;
};

} // namespace velmor::tvra

using SharedXoinfo = QSharedPointer<velmor::tvra::Xoinfo>;
using SharedXoinfos = QList<SharedXoinfo>;

Q_DECLARE_METATYPE(SharedXoinfo)
Q_DECLARE_METATYPE(SharedXoinfos)
