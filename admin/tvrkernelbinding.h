#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class Tvrkernel;

// The connections of a window to the Kernel connection object the Director
// holds under an id. Binding again is cheap while the object is the same;
// when a rebuild of the connections has put a new object under the id, the
// old connections are dropped and made anew to it. GUI thread only.
class TvrkernelBinding
{
public:
    using Connect = std::function<QList<QMetaObject::Connection>(Tvrkernel*)>;

    // Binds to the object under the id through `connectAll`, which makes and
    // returns the connections; true when it bound anew. An unknown id binds
    // nothing and keeps what was bound.
    bool bind(int idtvrkernel, const Connect& connectAll);
    // The bound object, or null (never bound, or gone).
    Tvrkernel* get() const;
    // Drops every connection.
    void release();

private:
    QPointer<Tvrkernel> bound;
    QList<QMetaObject::Connection> bindings;
};
