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
      loopClock (c, length)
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
    // A replay's delay grows to the loop's length times the slope over the longest loop (8 bars)
    // at the slowest mode ("4x"), a sustained restart goes on reading the previous loop for up to
    // 0.5 s longer, and a read reaches a segment and half a sinc further back.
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
    if (! context.globals().playing)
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
    const auto segment = segmentOf (n);

    // A loop shorter than two samples (a tempo of hundreds of thousands of beats per minute)
    // is no musical setting; the band passes rather than the segment splitting into millions
    // of loops.
    if (! segment.has_value())
        return;

    const auto& s = *segment;

    if (! powerEnvelope.full && powerEnvelope.constant() == 0.0f)
    {
        skipReads (s);
        return;
    }

    for (auto loop = s.loopOf (0); s.restartOf (loop) < n; ++loop)
    {
        replay (s, loop, (int) std::max (s.restartOf (loop), (int64_t) 0), (int) std::min (s.restartOf (loop + 1), (int64_t) n));

        if (s.type == Smoothing::percussive)
            fadeIntoLive (s, loop + 1);
        else if (s.type == Smoothing::sustained)
            fadeOutOfPreviousLoop (s, loop);
    }
}

std::optional<SlowDown::Segment> SlowDown::segmentOf (int n) noexcept
{
    const auto& globals = context.globals();
    loopClock.update();

    Segment s;
    s.n = n;
    s.loopSamples = globals.sampleRate / loopClock.rate;

    if (! (s.loopSamples >= 2.0))
        return {};

    const auto count = globals.songCount();
    s.firstSample = count.samplesSince;

    const auto phase = count.origin / loopClock.beatsPerCycle();
    s.originPhase = phase - std::floor (phase);
    s.slope = slopeForMode (mode.choice());

    const auto smoothing = ParameterLaws::smoothingFor (smoothLength.cell());
    const auto fadeLength = (int) (smoothing.seconds * globals.sampleRateFloat);
    s.fadeLength = fadeLength < 1 ? 1 : std::min (fadeLength, (int) (s.loopSamples - 1.0));
    s.fadeStep = 1.0f / (float) s.fadeLength;
    s.type = smoothing.type;
    return s;
}

int64_t SlowDown::Segment::loopOf (int i) const noexcept
{
    // The phase gives the loop to within rounding; the loops' own starts settle it, so a sample
    // lies in loop k exactly when restartOf (k) <= i < restartOf (k + 1).
    const auto sample = (double) (firstSample + i);
    auto k = (int64_t) std::floor (originPhase + sample / loopSamples);

    while (loopStart (k) > sample)
        --k;

    while (loopStart (k + 1) <= sample)
        ++k;

    return k;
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

void SlowDown::replay (const Segment& s, int64_t loop, int from, int to) noexcept
{
    if (from < to)
        replayReader.readRun (s.n - from, s.rampOf (loop, from), to - from, signal->channel[0] + from, signal->channel[1] + from);
}

void SlowDown::fadeIntoLive (const Segment& s, int64_t nextLoop) noexcept
{
    // The replay fades into the live band over the last samples before the loop boundary, so
    // the next loop starts exactly on its own attack.
    const auto fadeStart = s.restartOf (nextLoop) - s.fadeLength;
    const auto from = (int) std::max (fadeStart, (int64_t) 0);
    const auto to = (int) std::min (s.restartOf (nextLoop), (int64_t) s.n);

    auto* left = signal->channel[0];
    auto* right = signal->channel[1];
    const auto* ringLeft = ring.leftData();
    const auto* ringRight = ring.rightData();
    const auto newestSegmentIndex = ring.getWritePosition() - s.n;

    for (int i = from; i < to; ++i)
    {
        const auto g = (float) (i - fadeStart) * s.fadeStep;
        const auto live = ring.wrap (newestSegmentIndex + i);
        left[i] = g * ringLeft[live] + (1.0f - g) * left[i];
        right[i] = (1.0f - g) * right[i] + g * ringRight[live];
    }
}

void SlowDown::fadeOutOfPreviousLoop (const Segment& s, int64_t loop) noexcept
{
    // The previous loop's replay goes on and fades out over the first samples after the restart.
    const auto restart = s.restartOf (loop);
    const auto from = (int) std::max (restart, (int64_t) 0);
    const auto to = (int) std::min (restart + s.fadeLength, (int64_t) s.n);

    if (from >= to)
        return;

    auto* left = signal->channel[0];
    auto* right = signal->channel[1];
    auto* previousLeft = previousLoop.channel[0];
    auto* previousRight = previousLoop.channel[1];
    previousLoopReader.readRun (s.n - from, s.rampOf (loop - 1, from), to - from, previousLeft, previousRight);

    for (int i = from; i < to; ++i)
    {
        const auto g = (float) (i - restart) * s.fadeStep;
        left[i] = (1.0f - g) * previousLeft[i - from] + g * left[i];
        right[i] = (1.0f - g) * previousRight[i - from] + g * right[i];
    }
}

void SlowDown::skipReads (const Segment& s) noexcept
{
    const auto last = s.n - 1;
    const auto loop = s.loopOf (last);
    replayReader.skipTo (s.rampOf (loop, last).at (0));

    if (s.type != Smoothing::sustained)
        return;

    // The previous loop's last read in this segment: the last sample, or the end of the fade.
    const auto fadeEnd = std::min (s.restartOf (loop) + s.fadeLength, (int64_t) s.n);

    if (fadeEnd > 0)
        previousLoopReader.skipTo (s.rampOf (loop - 1, (int) (fadeEnd - 1)).at (0));
}
