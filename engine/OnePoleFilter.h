#pragma once

#include "engine/Signals.h"

struct EngineGlobals;

/** A first-order filter that works in place on a stereo signal, one double state per channel.

    The cutoff comes from a signal holding a value v in [0, 1]: 25 * 2^(9.5 v) Hz, from 25 Hz
    to about 18.1 kHz. The cutoff signals of the band split are constants, so the pole is
    computed once per run.
*/
class OnePoleFilter
{
public:
    OnePoleFilter (const EngineGlobals& globals, const MonoSignal& cutoff, StereoSignal& signal) noexcept;

    /** signal := low-passed signal, for n samples. */
    void lowPass (int n) noexcept;

    /** signal := signal minus its low-passed part, for n samples. */
    void highPass (int n) noexcept;

    /** The pole for a cutoff value v and the engine's filter unit (25 pi / sampleRate). */
    static double poleFor (float cutoffValue, double filterUnit) noexcept;

    double getState (int channel) const noexcept { return state[channel]; }

private:
    template <bool keepLowPart>
    void run (int n) noexcept;

    const EngineGlobals& globals;
    const MonoSignal& cutoff;
    StereoSignal& signal;
    double state[2] { 0.0, 0.0 };
};
