#pragma once

#include "core/records/linkrec.h"
#include "core/util/thrsafe.h"

#include <QMap>

// The link records of one Kernel by link id. The camera look-ups of the
// connection walk them under this cache's read lock.
class Linkcache : public Thrsafe
{
    Q_OBJECT

public:
    explicit Linkcache(QObject* parent = nullptr);

    // Takes the record; replaces one of the same id.
    void _unsafe_put(velmor::tvra::Linkrec* rec);
    bool _unsafe_rem(int idlink);
    void _unsafe_clear();
    void clear();
    // Every link in link-id order; the caller holds the lock.
    const QMap<int, SharedLinkrec>& _unsafe_links() const { return links; }

private:
    QMap<int, SharedLinkrec> links;
};
