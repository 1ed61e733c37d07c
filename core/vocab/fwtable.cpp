/*
 * Builds the device model table and finds its rows by hardware code. The items array is filled
 * during static initialisation: placeholder derives every text of most rows from the hexadecimal
 * code, designated adds a designation to such a row, and a few rows are written out in full. _find
 * looks for an exact code and, for a fixed set of model lines, falls back to the line's base row;
 * getHwTitle and getFw both go through it. Lookup is a linear scan, so it works whatever the order
 * of the rows.
 */
#include "core/vocab/fwtable.h"

#include "core/util/utils.h"

namespace velmor::fwtable {

namespace {

// A model the table knows only by its code: neutral texts built from the code.
Item placeholder(int code)
{
    // Lower-case hex with no prefix or padding: code 0x3426 gives "3426", which yields the title
    // "Модель 0x3426", the mask "model-3426-v*.dat" and the short name "model-3426". Both unread
    // counts are set to -1.
    const QString hex = QString::number(code, 16);
    return Item{code,
                QStringLiteral("Model-0x%1").arg(hex),
                QStringLiteral("Модель 0x%1").arg(hex),
                -1,
                -1,
                QStringLiteral("model-%1-v*.dat").arg(hex),
                QStringLiteral("model-%1").arg(hex),
                0,
                0,
                0};
}

// Only the designation is replaced; title and firmware names stay generated. The text is read as
// Latin-1, so designation must be plain Latin-1 text.
Item designated(int code, const char* designation)
{
    Item item = placeholder(code);
    item.designation = QLatin1String(designation);
    return item;
}

const Item* findExact(int code)
{
    // Linear scan over all itemCount rows; the first row with the code wins.
    for (const Item& item : items) {
        if (item.code == code)
            return &item;
    }
    return nullptr;
}

} // namespace

// More initialisers than itemCount do not compile. Fewer would leave trailing rows
// value-initialised with code 0 and empty texts.
const Item items[itemCount] = {
    placeholder(0x1005),
    placeholder(0x3426),
    placeholder(0x3427),
    designated(0x3860, "Taviro-A-GDL-01"),
    designated(0x3890, "Taviro-A-GDL-02"),
    placeholder(0x3912),
    placeholder(0x3913),
    {0x4010, QStringLiteral("Taviro-A-UKT-01"), QStringLiteral("УКТ-01"), 8, 4,
     QStringLiteral("ukt-01-v*.dat"), QStringLiteral("ukt-01"), 0, 0, 0},
    {0x4020, QStringLiteral("Taviro-A-UKT-02"), QStringLiteral("УКТ-02"), 4, 4,
     QStringLiteral("ukt-02-v*.dat"), QStringLiteral("ukt-02"), 0, 0, 0},
    placeholder(0x4022),
    {0x4030, QStringLiteral("Taviro-A-UKT-03"), QStringLiteral("УКТ-03"), 8, 6,
     QStringLiteral("ukt-03-v*.dat"), QStringLiteral("ukt-03"), 0, 0, 0},
    placeholder(0x4040),
    placeholder(0x4043),
    placeholder(0x4045),
    placeholder(0x4048),
    placeholder(0x4050),
    placeholder(0x4053),
    placeholder(0x4057),
    placeholder(0x4060),
    placeholder(0x4067),
    placeholder(0x4080),
    placeholder(0x4082),
    placeholder(0x4084),
    placeholder(0x4090),
    placeholder(0x4091),
    placeholder(0x4092),
    placeholder(0x4096),
    placeholder(0x4110),
    placeholder(0x4111),
    placeholder(0x4112),
    placeholder(0x4113),
    placeholder(0x4114),
    placeholder(0x4117),
    placeholder(0x4118),
    placeholder(0x4120),
    placeholder(0x4123),
    placeholder(0x4125),
    placeholder(0x4128),
    placeholder(0x4130),
    placeholder(0x4131),
    placeholder(0x4132),
    placeholder(0x4133),
    placeholder(0x4136),
    placeholder(0x4140),
    placeholder(0x4142),
    placeholder(0x4143),
    placeholder(0x4147),
    placeholder(0x4150),
    placeholder(0x4152),
    placeholder(0x4154),
    {0x4730, QStringLiteral("Taviro-A-DUX-02(4)S"), QStringLiteral("ДУКС-02(4)"), 4, 2, QString(),
     QStringLiteral("dux-02(4)s"), 0, 0, 0},
    placeholder(0x4731),
    placeholder(0x4732),
    placeholder(0x4740),
    placeholder(0x4741),
    placeholder(0x4742),
    {0x4750, QStringLiteral("Taviro-A-VSN-05m1"), QStringLiteral("ВСН-05M1"), 1, 2,
     QStringLiteral("vsn-05m1-v*.dat"), QStringLiteral("vsn-05m1"), 0, 0, 0},
    placeholder(0x4751),
    placeholder(0x4770),
    placeholder(0x4771),
    placeholder(0x4780),
    placeholder(0x4781),
    placeholder(0x4790),
    placeholder(0x4791),
    placeholder(0x4820),
    placeholder(0x5093),
    placeholder(0x5094),
    placeholder(0x5096),
    placeholder(0x5098),
    placeholder(0x5099),
    placeholder(0x5104),
    placeholder(0x5108),
    placeholder(0x5110),
    placeholder(0x5111),
    placeholder(0x5112),
    placeholder(0x5113),
    placeholder(0x5114),
    placeholder(0x5115),
    placeholder(0x5121),
    placeholder(0x5140),
    placeholder(0x5141),
    placeholder(0x5142),
    placeholder(0x5240),
    placeholder(0x5241),
    placeholder(0x5260),
    placeholder(0x5280),
    placeholder(0x5283),
    placeholder(0x5290),
    placeholder(0x5324),
    placeholder(0x5325),
    placeholder(0x5326),
    placeholder(0x5327),
    placeholder(0x5380),
    placeholder(0x5390),
    placeholder(0x5391),
    placeholder(0x5404),
    placeholder(0x5407),
    placeholder(0x5410),
    placeholder(0x5420),
    placeholder(0x5591),
    placeholder(0x5592),
};

const Item* _find(int code)
{
    // An exact row always takes precedence over the fallback by model line.
    if (const Item* item = findExact(code))
        return item;
    // Model lines whose variants share one firmware: a variant without a row of
    // its own is the line's base model.
    const int line = code / 16;
    if (velmor::utils::anyequal(line, 0x386, 0x389, 0x390, 0x393, 0x394, 0x401, 0x402, 0x403, 0x522,
                                0x532, 0x543))
        return findExact(line * 16);
    return nullptr;
}

QString getHwTitle(int code)
{
    const Item* item = _find(code);
    // An unknown code gives a null string, the same result as a row with an empty title.
    return item ? item->title : QString();
}

bool getFw(int code, QString& mask, QString& shortName)
{
    const Item* item = _find(code);
    if (!item)
        return false;
    // A found row with an empty mask still returns true. Code 0x4730 sets mask empty and shortName
    // "dux-02(4)s".
    mask = item->fwMask;
    shortName = item->fwShortName;
    return true;
}

} // namespace velmor::fwtable
