/*
 * Keeps one window's connections to the Kernel connection object the Director holds under an id,
 * and remakes them only when a different object is found there.
 */
#include "tvrkernelbinding.h"

#include "director/director.h"
#include "kernel/tvrkernel.h"

bool TvrkernelBinding::bind(int idtvrkernel, const Connect& connectAll)
{
    bool renewed = false;
    Director::getInstance()->useTvrkernel(idtvrkernel, [&](const Tvrkernel* found) {
        auto* tvrkernel = const_cast<Tvrkernel*>(found);
        // When the object is the same, the connections are kept and renewed stays false.
        if (tvrkernel == bound.data())
            return;
        release();
        bound = tvrkernel;
        bindings = connectAll(tvrkernel);
        renewed = true;
    });
    return renewed;
}

Tvrkernel* TvrkernelBinding::get() const
{
    return bound.data();
}

void TvrkernelBinding::release()
{
    for (const QMetaObject::Connection& connection : qAsConst(bindings))
        QObject::disconnect(connection);
    bindings.clear();
    bound.clear();
}
