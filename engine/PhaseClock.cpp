#include "engine/PhaseClock.h"
#include <cmath>

PhaseClock::PhaseClock (const EngineContext& c, const ParameterRecord& d) noexcept
    : context (c), division (d)
{
}

double PhaseClock::beatsForStep (int step) noexcept
{
    static constexpr double beats[] = { 0.25, 1.0 / 3.0, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
    return beats[step < 0 ? 0 : (step > 8 ? 8 : step)];
}

double PhaseClock::beatsPerCycle() const noexcept
{
    return beatsForStep (division.choice());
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
