/*
 * Builds an alarm category from its Kernel fields; only the title is derived, through the shared
 * text helper.
 */
#include "kernel/records/alarmpot.h"

#include "core/util/utils.h"

namespace velmor::tvra {

Alarmpot::Alarmpot(int id, int glastype, QString label, const QString& fullname)
    : id(id)
    , glastype(glastype)
    , label(std::move(label))
    , title(velmor::utils::betony(fullname))
{
}

} // namespace velmor::tvra
