#pragma once

#include "techjo/techjofiltermodel.h"

class TechreqModel;

// The requests as the journal shows them: the common filters, read from the
// request's date and card number, and the state of execution.
class TechjoReqModel : public TechjoFilterModel
{
    Q_OBJECT

public:
    TechjoReqModel(TechreqModel* model, QObject* parent = nullptr);

    // -2 every request; 1 carried out, 2 not carried out, 3 passed but not
    // carried out, 4 not passed; any other value filters nothing.
    void setFilterStatus(int status);
    bool filtered() const override;

protected:
    bool acceptsItem(const QModelIndex& sourceItem) const override;

private:
    int status = -2;
};
