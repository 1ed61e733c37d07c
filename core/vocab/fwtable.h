#pragma once

#include <QString>

// The device model table: what a security device's hardware code (board and
// variant) is called and how its firmware files are named. Built before main
// and never changed, so it may be read from any thread.
namespace velmor::fwtable {

struct Item
{
    int code;               // hardware code: the high digits the model line, the last hex digit the variant
    QString designation;    // as the firmware names the model (Latin); may be empty
    QString title;          // the operator's title of the model
    int loops;              // not read by the program
    int spare;              // not read by the program
    QString fwMask;         // wildcard of the model's firmware file names; empty when it has none
    QString fwShortName;    // short firmware name shown beside it; may be empty
    int reserved1;
    int reserved2;
    int reserved3;
};

constexpr int itemCount = 101;

// Ascending by code.
extern const Item items[itemCount];

// The row of a hardware code. For a few model lines a variant without its own
// row falls back to the line's first row (variant digit cleared). Null when
// neither exists.
const Item* _find(int code);

// The model's title, empty for an unknown code.
QString getHwTitle(int code);

// false for an unknown code (mask and shortName untouched); otherwise sets both
// from the row (either may be empty) and returns true.
bool getFw(int code, QString& mask, QString& shortName);

} // namespace velmor::fwtable
