#pragma once

#include "techjo/techjomodel.h"

// The requests to technicians of one Kernel, twelve columns, grouped by the
// serving organisation of their cards.
//
// Item roles: UserRole + 1 idtr, + 2 idxo, + 3 idorgserv, + 4 the request's
// date, + 5 passed, + 6 carried out (date-times, invalid when not), + 7 the
// card number text.
class TechreqModel : public TechjoModel<SharedTechreq>
{
    Q_OBJECT

public:
    explicit TechreqModel(QObject* parent = nullptr);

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
