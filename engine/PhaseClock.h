#pragma once

#include "engine/EngineContext.h"

/** Turns the song position into the rate and phase of a tempo-synced cycle. The length of one
    cycle is chosen by a division record with the steps of "Loop Length"
    (ParameterLaws::loopLengthInBeats).
*/
class PhaseClock
{
public:
    PhaseClock (const EngineContext& context, const ParameterRecord& division) noexcept;

    /** Reads tempo and song position: rate in cycles per second, phase in [0, 1). */
    void update() noexcept;

    double beatsPerCycle() const noexcept;

    double rate = 1.0;
    double phase = 0.0;

private:
    const EngineContext& context;
    const ParameterRecord& division;
};
