#pragma once

#include "core/util/invariant.h"

#include <QString>

// The optional parameters of a binary device command; a new block has
// nothing given.
struct ObjcmdParams
{
    Invariant<int> p1;
    Invariant<int> p2;
    Invariant<int> p3;
    Invariant<QString> text;

    // Resets the block and gives the first integer and the text.
    void p14(int value, QString text);
};
