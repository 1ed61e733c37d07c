#pragma once

#include <QHash>

#include <memory>
#include <utility>
#include <vector>

// The records of one bulk body, gathered while the body is read and before
// any of them reaches a cache: the body is then published in one step under
// the cache's write lock, and no reader sees part of it.
//
// The records keep their reading order, except that a record whose key was
// read before replaces the earlier one and takes the later place: what
// storing them one by one would leave, while a body that repeats one key
// holds one record of it, however long the body is. A null record is kept
// too (a body's way of saying "remove this key").
template<typename Key, typename T>
class BulkStaging
{
public:
    // Takes the record; true when its key was read before in this body.
    bool add(const Key& key, std::unique_ptr<T> record)
    {
        const auto found = at.find(key);
        const bool repeated = found != at.end();
        if (repeated) {
            entries[*found].held = false;
            entries[*found].record.reset();
            ++dropped;
        }
        at.insert(key, int(entries.size()));
        entries.push_back(Entry{key, std::move(record), true, repeated});
        if (dropped > 1024 && dropped * 2 > int(entries.size()))
            compact();
        return repeated;
    }

    int size() const { return int(entries.size()) - dropped; }

    // Calls publish(key, std::unique_ptr<T>& record, bool repeated) for each
    // record in order; the record stays here unless publish takes it.
    // `repeated` says that the body held the key more than once.
    template<typename F>
    void publish(F&& publish)
    {
        for (Entry& entry : entries) {
            if (entry.held)
                publish(entry.key, entry.record, entry.repeated);
        }
    }

private:
    struct Entry
    {
        Key key;
        std::unique_ptr<T> record;
        bool held;
        bool repeated;
    };

    // Drops the places of replaced records, keeping the order of the others.
    void compact()
    {
        std::vector<Entry> kept;
        kept.reserve(entries.size() - dropped);
        for (Entry& entry : entries) {
            if (!entry.held)
                continue;
            at.insert(entry.key, int(kept.size()));
            kept.push_back(std::move(entry));
        }
        entries.swap(kept);
        dropped = 0;
    }

    std::vector<Entry> entries;
    QHash<Key, int> at;
    int dropped = 0;
};
