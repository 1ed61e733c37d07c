#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// One password rule in the answer to a password check.
struct PwdRule
{
    // Values other than Met are carried as the Kernel sends them.
    enum Status : int {
        NotMet = 0,
        Met = 1,
    };

    QString title;
    QString text;           // rich text with the style placeholders "%1" and "%2"
    QString text2;
    Status status = NotMet;
    int flags = 0;          // bit 0: first style used, bit 1: second style used
};

} // namespace velmor::tvra

using SharedPwdRule = QSharedPointer<velmor::tvra::PwdRule>;
using SharedPwdRules = QList<SharedPwdRule>;

Q_DECLARE_METATYPE(SharedPwdRule)
Q_DECLARE_METATYPE(SharedPwdRules)
