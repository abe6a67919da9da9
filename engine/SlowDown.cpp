#include "engine/SlowDown.h"
#include <algorithm>
#include <cmath>

SlowDown::SlowDown (const EngineContext& c, StereoSignal& work, const ParameterRecord& length,
                    const ParameterRecord& m, const MonoSignal& envelope, const ParameterRecord& smooth)
    : AudioClient (c, work),
      loopLength (length),
      mode (m),
      powerEnvelope (envelope),
      smoothLength (smooth),
      loopClock (c, length),
      reader (ring)
{
}

SlowDown::Smoothing SlowDown::smoothingFor (float x) noexcept
{
    const auto cube = [] (float v) { return v * v * v; };

    if (x < 0.45f)
        return { Smoothing::percussive, cube ((0.45f - x) / 0.45f) * 0.5f };

    if (x > 0.55f)
        return { Smoothing::sustained, cube ((x - 0.55f) / 0.45f) * 0.5f };

    return {};
}

double SlowDown::slopeForMode (int step) noexcept
{
    switch (step)
    {
        case 0: return 0.25;
        case 1: return 0.5;
        case 2: return 0.75;
        default: return 0.5;
    }
}

int SlowDown::historyToKeep (double sampleRate, double tempo, int modeStep) noexcept
{
    // A replay's delay grows to B over the longest loop (8 bars), a sustained restart goes on
    // reading the previous loop for up to 0.5 s longer, and a read reaches a segment and half a
    // sinc further back. The slope is at least that of "2x", so switching between "1.5x" and
    // "2x" loses nothing. A ring that has to grow for a slower tempo does so where no sample
    // has to move, within twice its new length: a sudden drop to a much slower tempo (or a
    // switch to "4x") on a long loop may reach past it until then, and hears silence there, as
    // after a start.
    const auto longestLoop = sampleRate * 60.0 * ParameterLaws::loopLengthInBeats (ParameterTable::loopLength.steps - 1) / tempo;
    const auto slope = std::max (slopeForMode (modeStep), slopeForMode (1));
    const auto reach = (longestLoop + 0.5 * sampleRate + 2.0) * slope + 512.0 + 64.0;

    return reach > 0.0 && reach < DelayRing::longestLength ? (int) std::ceil (reach) : DelayRing::longestLength;
}

void SlowDown::process (int n)
{
    const auto& globals = context.globals();

    if (! globals.playing)
    {
        ringReady = false;
        return;
    }

    if (! ringReady)
    {
        // Reads older than this point give silence from now on: the ring as good as cleared.
        ring.restart();
        ringReady = true;
    }

    ring.keepHistory (historyToKeep (globals.sampleRate, globals.tempo, mode.choice()));
    record (n);

    if (! powerEnvelope.full && powerEnvelope.constant() == 0.0f)
        return;

    loopClock.update();
    const auto phaseAsFloat = (float) loopClock.phase;

    Segment s;
    s.n = n;
    s.phase = (double) (phaseAsFloat - std::trunc (phaseAsFloat));
    s.slope = slopeForMode (mode.choice());
    s.loopSamples = globals.sampleRate / loopClock.rate;
    s.loopDelay = s.loopSamples * s.slope;

    // A loop shorter than two samples (a tempo of hundreds of thousands of beats per minute)
    // is no musical setting; the band passes rather than the segment splitting into millions
    // of loops.
    if (! (s.loopSamples >= 2.0))
        return;

    const auto smoothing = smoothingFor (smoothLength.cell());
    auto fadeLength = (int) (smoothing.seconds * globals.sampleRateFloat);
    fadeLength = fadeLength < 1 ? 1 : std::min (fadeLength, (int) (s.loopSamples - 1.0));
    s.fadeLength = fadeLength;
    s.fadeStep = 1.0f / (float) fadeLength;
    s.type = smoothing.type;

    auto delay = s.loopDelay * s.phase;                            // E
    auto loopStart = (int) std::ceil (-s.loopSamples * s.phase);   // H
    auto loopsAhead = 1.0;                                         // J

    if (loopStart >= n)
        return;

    while (loopStart < n)
    {
        const auto previousLoopDelay = delay + s.loopDelay;                                    // K
        const auto nextLoopStart = (int) std::ceil ((loopsAhead - s.phase) * s.loopSamples);   // O

        replay (s, std::max (loopStart, 0), std::min (n, nextLoopStart), delay);

        if (s.type == Smoothing::percussive)
            fadeIntoLive (s, nextLoopStart);
        else if (s.type == Smoothing::sustained)
            fadeOutOfPreviousLoop (s, loopStart, previousLoopDelay);

        loopStart = nextLoopStart;
        delay -= s.loopDelay;
        loopsAhead += 1.0;
    }
}

void SlowDown::record (int n) noexcept
{
    auto& work = *signal;

    if (! work.full)
    {
        // A constant band is still audio to record: spell it out.
        std::fill (work.channel[0], work.channel[0] + n, work.constant());
        std::fill (work.channel[1], work.channel[1] + n, work.constant());
        work.full = true;
    }

    ring.write (work.channel[0], work.channel[1], n);
}

void SlowDown::replay (Segment& s, int from, int to, double& delay) noexcept
{
    if (from < to)
        reader.readRun (s.n - from, delay, s.slope, to - from, signal->channel[0] + from, signal->channel[1] + from);
}

void SlowDown::fadeIntoLive (const Segment& s, int nextLoopStart) noexcept
{
    // The replay fades into the live band over the last D samples before the loop boundary,
    // so the next loop starts exactly on its own attack.
    const auto fadeStart = nextLoopStart - s.fadeLength;

    if (fadeStart >= s.n)
        return;

    auto* left = signal->channel[0];
    auto* right = signal->channel[1];
    const auto* ringLeft = ring.leftData();
    const auto* ringRight = ring.rightData();
    const auto newestSegmentIndex = ring.getWritePosition() - s.n;
    auto g = fadeStart < 0 ? (float) (s.fadeLength - nextLoopStart) * s.fadeStep : 0.0f;

    for (int i = std::max (fadeStart, 0); i < std::min (s.n, nextLoopStart); ++i)
    {
        const auto live = (newestSegmentIndex + i) & ring.indexMask();
        left[i] = g * ringLeft[live] + (1.0f - g) * left[i];
        right[i] = (1.0f - g) * right[i] + g * ringRight[live];
        g += s.fadeStep;
    }
}

void SlowDown::fadeOutOfPreviousLoop (const Segment& s, int loopStart, double previousLoopDelay) noexcept
{
    // The previous loop's replay goes on and fades out over the first D samples after the restart.
    const auto fadeEnd = loopStart + s.fadeLength;

    if (fadeEnd <= 0)
        return;

    auto* left = signal->channel[0];
    auto* right = signal->channel[1];
    auto g = loopStart < 0 ? (float) -loopStart * s.fadeStep : 0.0f;
    const auto from = std::max (loopStart, 0);
    const auto to = std::min (s.n, fadeEnd);

    if (from >= to)
        return;

    float previousLeft[signalCapacity], previousRight[signalCapacity];
    reader.readRun (s.n - from, previousLoopDelay, s.slope, to - from, previousLeft, previousRight);

    for (int i = from; i < to; ++i)
    {
        left[i] = (1.0f - g) * previousLeft[i - from] + g * left[i];
        right[i] = (1.0f - g) * previousRight[i - from] + g * right[i];
        g += s.fadeStep;
    }
}
