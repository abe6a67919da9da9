#pragma once

#include "engine/Signals.h"

struct EngineGlobals;

/** Glides a constant control signal with three one-pole stages (about 11.5 Hz) and leaves it
    constant again once the glide is within 2^-14 of the target, so a settled mix costs nothing.
*/
class MixSmoother
{
public:
    MixSmoother (const EngineGlobals& globals, MonoSignal& signal) noexcept;

    /** The signal arrives as a constant target; it leaves as the glide towards it (full) or,
        when settled, as the same constant.
    */
    void process (int n) noexcept;

    static constexpr double threshold = 0.00006103515625;   // 2^-14

private:
    void updateCoefficients() noexcept;
    void resetIfNotFinite() noexcept;

    const EngineGlobals& globals;
    MonoSignal& signal;

    bool started = false;
    float exponent = -0.25f;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double pole = 0.0, gain = 1.0;
    double coefficientRate = 0.0;   // the sample rate pole and gain were made for
};
