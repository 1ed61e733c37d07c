#pragma once

#include "core/records/personrec.h"
#include "core/util/thrsafe.h"

#include <QMap>

// The person cards of one Kernel (staff, key holders, technicians) by id.
class Personcache : public Thrsafe
{
    Q_OBJECT

public:
    explicit Personcache(QObject* parent = nullptr);

    // The person's name: surname, then first name and patronymic, each cut to
    // its initial and a full stop unless `full` or one character long.
    // `idorg` receives the person's organisation, -1 when not cached.
    QString getFio(int idperson, int& idorg, bool full) const;
    QString getFio(int idperson) const;

    // Take the card; return whether one of that id was cached before.
    bool _unsafe_put(velmor::tvra::Personcard* card);
    bool put(velmor::tvra::Personcard* card);
    bool _unsafe_rem(int idperson);
    bool rem(int idperson);
    void _unsafe_clear();
    void clear();

private:
    QMap<int, SharedPersoncard> cards;
};
