// Numbers read from files are parsed as doubles and mostly stored as floats.
// A double beyond the float range has no float to become (converting it is
// undefined), and a value that is not a number poisons every sum it enters:
// readers check with this before they convert.
#pragma once

#include <cfloat>
#include <cmath>

inline bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX);
}
