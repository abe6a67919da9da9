#pragma once

#include "engine/AudioClient.h"
#include "engine/DelayRing.h"
#include "engine/PhaseClock.h"
#include "engine/RingReader.h"
#include "model/ParameterLaws.h"
#include <cmath>
#include <cstdint>
#include <optional>

/** Records its band and replays each tempo-synced loop at 0.75, 0.5 or 0.25 speed.

    Within a loop the delay grows by the mode's slope per sample from 0 at the loop start, so t
    samples into the loop the output is the input of t * (1 - slope) samples after the loop
    start. At each loop start the replay jumps back to the live band; the smoothing either fades
    the end of a loop into the live signal (percussive) or crossfades out of the previous loop's
    replay (sustained).

    Every position is worked out for each sample from a whole count of samples since the song
    was last placed (EngineGlobals::positionOrigin): where a loop starts, the sample it restarts
    on, each read's delay and each fade's gain. Nothing is carried from one segment to the next
    but the recording and each read stream's last delay, so the output is the same bit for bit
    however the host cuts its blocks.
*/
class SlowDown : public AudioClient
{
public:
    using Smoothing = ParameterLaws::Smoothing;

    SlowDown (const EngineContext& context, StereoSignal& work, const ParameterRecord& loopLength,
              const ParameterRecord& mode, const MonoSignal& powerEnvelope, const ParameterRecord& smoothLength);

    void process (int count) override;

    /** Sizes the ring for the sample rate and backs its memory, on the host thread that prepares
        the processor: the audio thread then never grows the ring, whatever the song does.
        Never while audio runs.
    */
    void prepareToPlay();

    /** Gives the ring's memory back until the next prepareToPlay. Never while audio runs. */
    void releaseResources();

    /** The next segment starts the ring afresh, as a start of the transport does. */
    void forgetRecording() noexcept { ringReady = false; }

    /** Delay added per output sample by a "Mode" step: the replay runs at 1 - slope. */
    static double slopeForMode (int step) noexcept;

    /** The history the ring keeps at a sample rate: 2^22 samples, enough for 8 bars at "4x" down
        to 15 BPM at 44.1 kHz, and at rates where that is not enough for 40 BPM, what 8 bars at
        "4x" reach there. Reads further back are silence.
    */
    static int historyKept (double sampleRate) noexcept;

    static constexpr double slowestTempoKeptWhole = 40.0;

private:
    /** The grid and settings of one segment. Sample numbers count from the song's origin. */
    struct Segment
    {
        int n;
        int64_t firstSample;   // the number of the segment's first sample
        double originPhase;    // the loop phase at the origin, in [0, 1)
        double loopSamples;    // samples per loop
        double slope;          // delay added per sample
        int fadeLength;        // samples of a restart's fade
        float fadeStep;        // 1 / fadeLength
        Smoothing::Type type;

        /** Where loop number k starts, in samples since the origin (loop 0 holds the origin). */
        double loopStart (int64_t k) const noexcept { return ((double) k - originPhase) * loopSamples; }

        /** The first sample of loop k, counted from the segment's first sample. */
        int64_t restartOf (int64_t k) const noexcept { return (int64_t) std::ceil (loopStart (k)) - firstSample; }

        /** The loop that sample i of the segment lies in. */
        int64_t loopOf (int i) const noexcept;

        /** The delays of loop k's replay from sample i of the segment on. */
        RingReader::DelayRamp rampOf (int64_t k, int i) const noexcept { return { slope, loopStart (k), firstSample + i }; }
    };

    /** Samples back that the longest loop at the slowest mode reads at a rate and tempo. */
    static double reachAt (double sampleRate, double tempo) noexcept;

    /** The segment's grid, or nothing where no replay runs (a loop shorter than two samples). */
    std::optional<Segment> segmentOf (int n) noexcept;

    void record (int n) noexcept;
    void replay (const Segment& s, int64_t loop, int from, int to) noexcept;
    void fadeIntoLive (const Segment& s, int64_t nextLoop) noexcept;
    void fadeOutOfPreviousLoop (const Segment& s, int64_t loop) noexcept;

    /** With the power fully off nothing is heard of the replay, which is not read; each read
        stream's last delay moves on as if it had been, so the cutoffs of the reads after it are
        the same wherever the segments that skip end.
    */
    void skipReads (const Segment& s) noexcept;

    const ParameterRecord& loopLength;
    const ParameterRecord& mode;
    const MonoSignal& powerEnvelope;
    const ParameterRecord& smoothLength;

    PhaseClock loopClock;
    DelayRing ring;
    RingReader replayReader { ring };         // the loop being replayed
    RingReader previousLoopReader { ring };   // the loop before it, while a sustained restart fades it out
    bool ringReady = false;

    // The previous loop's replay during a fade; here rather than on the stack, whose pages the
    // audio thread would otherwise first touch at the first sustained restart.
    StereoSignal previousLoop;
};
