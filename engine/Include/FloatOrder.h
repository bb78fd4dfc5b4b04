#pragma once

#include <cmath>

namespace qor {

// Float "less" that stays a strict weak ordering: every NaN orders after every
// number and NaNs are equal to each other, so ordered containers stay valid.
inline bool floatOrderLess(float a, float b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

} // namespace qor
