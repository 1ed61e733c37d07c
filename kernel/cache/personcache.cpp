/*
 * Holds person cards by id and builds display names from them. Lookups take the read lock. put and
 * rem wrap their _unsafe_ forms in the write lock, and put takes the raw card into the map, where
 * it replaces any card of the same id.
 */
#include "kernel/cache/personcache.h"

#include "core/util/cachelock.h"

#include <QStringList>

using velmor::tvra::Personcard;

Personcache::Personcache(QObject* parent)
    : Thrsafe(parent)
{
}

QString Personcache::getFio(int idperson, int& idorg, bool full) const
{
    CacheReadLocker lock(this);
    const SharedPersoncard card = cards.value(idperson);
    if (!card) {
        idorg = -1;
        return {};
    }
    auto given = [full](const QString& name) {
        // Example: with full false, "Anna" becomes "A.", while a one-letter name stays as it is
        // rather than gaining a full stop.
        return full || name.size() == 1 ? name : name.left(1) + QLatin1Char('.');
    };
    QStringList parts;
    // Empty parts are skipped, so a card with only a surname yields just the surname and no stray
    // spaces.
    if (!card->surname.isEmpty())
        parts << card->surname;
    if (!card->firstname.isEmpty())
        parts << given(card->firstname);
    if (!card->patronymic.isEmpty())
        parts << given(card->patronymic);
    idorg = card->idorg;
    return parts.join(QLatin1Char(' '));
}

QString Personcache::getFio(int idperson) const
{
    // The organisation is read and then discarded; -1 is only its starting value.
    int idorg = -1;
    return getFio(idperson, idorg, false);
}

bool Personcache::_unsafe_put(Personcard* card)
{
    // This is checked before the insert, because insert overwrites an existing card of the same
    // id.
    const bool replaced = cards.contains(card->idperson);
    cards.insert(card->idperson, SharedPersoncard(card));
    return replaced;
}

bool Personcache::put(Personcard* card)
{
    CacheWriteLocker lock(this);
    return _unsafe_put(card);
}

bool Personcache::_unsafe_rem(int idperson)
{
    // QMap::remove returns how many entries it removed, so an absent id gives false.
    return cards.remove(idperson) > 0;
}

bool Personcache::rem(int idperson)
{
    CacheWriteLocker lock(this);
    return _unsafe_rem(idperson);
}

void Personcache::_unsafe_clear()
{
    cards.clear();
}

void Personcache::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
