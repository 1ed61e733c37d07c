#pragma once

#include "techjo/techjofiltermodel.h"

class TechmarkModel;

// The marks as the journal shows them: the common filters, read from the
// visit's date and the card number.
class TechjoMarkModel : public TechjoFilterModel
{
    Q_OBJECT

public:
    TechjoMarkModel(TechmarkModel* model, QObject* parent = nullptr);
};
