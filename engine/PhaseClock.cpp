#include "engine/PhaseClock.h"
#include <cmath>

PhaseClock::PhaseClock (const EngineContext& c, const ParameterRecord& d) noexcept
    : context (c), division (d)
{
}

double PhaseClock::beatsPerCycle() const noexcept
{
    return ParameterLaws::loopLengthInBeats (division.choice());
}

void PhaseClock::update() noexcept
{
    const auto& globals = context.globals();
    const auto beats = beatsPerCycle();

    rate = globals.tempo / (beats * 60.0);
    phase = globals.songPosition / beats;

    // Rounding (phase - 0.499999985) to the nearest integer, ties to even, leaves the fractional
    // part; within about 1.5e-8 below a whole number it leaves a tiny negative number instead.
    phase -= std::nearbyint (phase - 0.499999985);
}
