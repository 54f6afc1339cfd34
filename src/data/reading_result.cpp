/*
 * Classifies a reading against the scaled targets, tested in the order above, hypo, within, and
 * otherwise below.
 */
#include "data/reading_result.h"

#include <cmath>

namespace vmk {
namespace {

double Round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

} // namespace

ReadingResult ClassifyReading(double value, double targetHi, double targetLo, double targetHypo, float scale)
{
    // Value 5.5 with TargetLo 99 at scale 1/18: 99 times the scale rounds to 5.5, so the reading
    // counts as within.
    const double v = Round3(value);
    const double h = Round3(targetHi * double(scale));
    const double y = Round3(targetHypo * double(scale));
    const double l = Round3(targetLo * double(scale));
    if (v > h)
        return ReadingResult::Above;
    if (v <= y)
        return ReadingResult::Hypo;
    if (v >= l)
        return ReadingResult::Within;
    return ReadingResult::Below;
}

} // namespace vmk
