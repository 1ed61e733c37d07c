#pragma once

// Every code the Kernel connection's dispatcher handles, bulk stream codes
// included; a fuzz input names a code by its index here.
inline constexpr unsigned short dispatchCodes[] = {
    1, 2, 3, 6, 23, 35, 36, 40, 49, 56, 81, 82, 265, 338, 342, 354, 357, 369, 385, 386, 419, 432, 597, 598,
    776, 784, 1116, 1136, 1140, 1143, 1148, 1184, 1185, 1300, 1301, 1302, 1310, 1327, 1330, 1338, 1340,
    1341, 1343, 1354, 1357, 1358, 1359, 1362, 1371, 1372, 1616, 1622, 1637, 1639, 1792, 1793, 1801, 1808,
    1809, 1810, 1811, 1812, 2378, 8213, 12544, 16387, 16388, 16402, 16720, 16721, 16722, 16723,
};
inline constexpr int dispatchCodeCount = int(sizeof dispatchCodes / sizeof dispatchCodes[0]);

// The index of a code in dispatchCodes, or -1.
inline int dispatchCodeIndex(unsigned short code)
{
    for (int i = 0; i < dispatchCodeCount; ++i)
        if (dispatchCodes[i] == code)
            return i;
    return -1;
}
