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

double SlowDown::reachAt (double sampleRate, double tempo) noexcept
{
    // A replay's delay grows to B over the longest loop (8 bars) at the slowest mode ("4x"), a
    // sustained restart goes on reading the previous loop for up to 0.5 s longer, and a read
    // reaches a segment and half a sinc further back.
    const auto longestLoop = sampleRate * 60.0 * ParameterLaws::loopLengthInBeats (ParameterTable::loopLength.steps - 1) / tempo;
    const auto slowest = slopeForMode (ParameterTable::mode.steps - 1);
    return (longestLoop + 0.5 * sampleRate) * slowest + signalCapacity + RingReader::centre + 2;
}

int SlowDown::historyKept (double sampleRate) noexcept
{
    // At least 2^22 samples, the history a ring of fixed length always held (8 bars at "4x" down
    // to 15 BPM at 44.1 kHz), and at higher rates whatever 8 bars at "4x" reach at 40 BPM.
    const auto atSlowTempo = std::ceil (reachAt (sampleRate, slowestTempoKeptWhole));
    return (int) std::clamp (atSlowTempo, (double) (1 << 22), (double) DelayRing::capacity);
}

void SlowDown::prepareToPlay()
{
    ring.prepare (historyKept (context.globals().sampleRate));
}

void SlowDown::releaseResources()
{
    ring.release();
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

    const auto smoothing = ParameterLaws::smoothingFor (smoothLength.cell());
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
        const auto live = ring.wrap (newestSegmentIndex + i);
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
