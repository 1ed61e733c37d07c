/*
 * Setters that keep Xoinfo's cached texts consistent with the fields that depend on them.
 */
#include "core/records/xoinfo.h"

namespace velmor::tvra {

void Xoinfo::status(const QString& text)
{
    // Setting the same text again keeps statusCode.
    if (text == statusText)
        return;
    statusText = text;
    statusCode = -1;
}

void Xoinfo::fio(const QString& text)
{
    if (text == fullName)
        return;
    fullName = text;
    firstname.clear();
    surname.clear();
    patronymic.clear();
}

void Xoinfo::update_fio()
{
    // An empty part still leaves its space.
    fullName = surname + QLatin1Char(' ') + firstname + QLatin1Char(' ') + patronymic;
}

} // namespace velmor::tvra
