/*
 * Gives the replicator record deep-copy value semantics over the goals it owns through raw
 * pointers.
 */
#include "kernel/records/replrec.h"

Replrec::Replrec(const Replrec& other)
    : host(other.host)
    , version(other.version)
    , name(other.name)
    , title(other.title)
{
    // Each goal is copied, so no two records ever delete the same goal.
    for (const ReplGoal* goal : other.goals)
        goals.append(new ReplGoal(*goal));
}

Replrec& Replrec::operator=(const Replrec& other)
{
    if (this != &other) {
        // Copy and swap: the old goals move into copy, and its destructor deletes them.
        Replrec copy(other);
        std::swap(host, copy.host);
        std::swap(version, copy.version);
        std::swap(name, copy.name);
        std::swap(title, copy.title);
        std::swap(goals, copy.goals);
    }
    return *this;
}

Replrec::~Replrec()
{
    qDeleteAll(goals);
}
