/*
 * Holds the five field titles behind the Thrsafe lock. get, set and clear lock for themselves. The
 * inline `_unsafe_` setters and _unsafe_clear leave the write lock to a caller that already holds
 * it.
 */
#pragma once

#include "core/util/thrsafe.h"

#include <QString>

// The titles a Kernel gives to the five extra fields of a customer's card.
class Othfields : public Thrsafe
{
    Q_OBJECT

public:
    explicit Othfields(QObject* parent = nullptr);

    void get(QString& f1, QString& f2, QString& f3, QString& f4, QString& f5) const;
    void set(const QString& f1, const QString& f2, const QString& f3, const QString& f4,
             const QString& f5);
    void _unsafe_setField1(const QString& title) { fnOther1 = title; }
    void _unsafe_setField2(const QString& title) { fnOther2 = title; }
    void _unsafe_setField3(const QString& title) { fnOther3 = title; }
    void _unsafe_setField4(const QString& title) { fnOther4 = title; }
    void _unsafe_setField5(const QString& title) { fnOther5 = title; }
    void _unsafe_clear();
    void clear();

private:
    // Empty until a setter stores a title; both clears empty all five again.
    QString fnOther1;
    QString fnOther2;
    QString fnOther3;
    QString fnOther4;
    QString fnOther5;
};
