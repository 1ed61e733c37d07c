#pragma once

#include "techjo/techjomodel.h"

// The technicians' marks of one Kernel, eight columns, grouped by the serving
// organisation of their cards.
//
// Item roles: UserRole + 1 idtm, + 2 idxo, + 3 idorgserv, + 4 the card number
// text, + 5 the visit's date-time.
class TechmarkModel : public TechjoModel<SharedTechmark>
{
    Q_OBJECT

public:
    explicit TechmarkModel(QObject* parent = nullptr);

signals:
    // After every add, set and rem.
    void cacheUpdated();

protected:
    QVariant roleValue(int id, int role) const override;
    QVariant sectionValue(int id, int column) const override;
    QString sectionTitle(int column) const override;
    QSize sectionSize(int column) const override;
    void onAdd() override;
    void onRem() override;
};
