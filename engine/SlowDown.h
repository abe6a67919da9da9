#pragma once

#include "engine/AudioClient.h"
#include "engine/DelayRing.h"
#include "engine/PhaseClock.h"
#include "engine/RingReader.h"
#include "model/ParameterLaws.h"

/** Records its band and replays each tempo-synced loop at 0.75, 0.5 or 0.25 speed.

    Within a loop the delay grows by u per sample from 0 at the loop start, so t samples into
    the loop the output is the input of t * (1 - u) samples after the loop start. At each loop
    start the replay jumps back to the live band; the smoothing either fades the end of a loop
    into the live signal (percussive) or crossfades out of the previous loop's replay
    (sustained).
*/
class SlowDown : public AudioClient
{
public:
    using Smoothing = ParameterLaws::Smoothing;

    SlowDown (const EngineContext& context, StereoSignal& work, const ParameterRecord& loopLength,
              const ParameterRecord& mode, const MonoSignal& powerEnvelope, const ParameterRecord& smoothLength);

    void process (int count) override;

    /** Before an offline render, backs the ring's memory for the current tempo at once: the
        render writes far faster than the background thread looks, and would otherwise take the
        page faults itself. In real time the thread is always ahead. Never while audio runs.
    */
    void prepareToPlay (bool realTime);

    /** The next segment starts the ring afresh, as a start of the transport does. */
    void forgetRecording() noexcept { ringReady = false; }

    /** Delay added per output sample by a "Mode" step: the replay runs at 1 - slope. */
    static double slopeForMode (int step) noexcept;

    /** The newest samples the ring keeps at a sample rate and tempo: whatever any mode and
        loop length can read there, and at half that tempo, at most longestHistory.
    */
    static int historyToKeep (double sampleRate, double tempo) noexcept;

    /** The longest history kept at a sample rate: 8 bars at "4x" down to 40 BPM, and never less
        than 2^22 samples. Reads further back are silence.
    */
    static int longestHistory (double sampleRate) noexcept;

    static constexpr double slowestTempoKeptWhole = 40.0;

private:
    struct Segment
    {
        int n;
        double slope;         // u
        double loopSamples;   // A
        double loopDelay;     // B
        double phase;         // o
        int fadeLength;       // D
        float fadeStep;       // F
        Smoothing::Type type;
    };

    /** Samples back that the longest loop at the slowest mode reads at a rate and tempo. */
    static double reachAt (double sampleRate, double tempo) noexcept;

    /** What the ring keeps and what the loops reach, worked out again only when the tempo or
        the rate changes.
    */
    void followTempo (double sampleRate, double tempo) noexcept;

    void record (int n) noexcept;
    void replay (Segment& s, int from, int to, double& delay) noexcept;
    void fadeIntoLive (const Segment& s, int nextLoopStart) noexcept;
    void fadeOutOfPreviousLoop (const Segment& s, int loopStart, double previousLoopDelay) noexcept;

    const ParameterRecord& loopLength;
    const ParameterRecord& mode;
    const MonoSignal& powerEnvelope;
    const ParameterRecord& smoothLength;

    PhaseClock loopClock;
    DelayRing ring;
    RingReader reader;
    bool ringReady = false;

    struct History
    {
        double sampleRate = 0.0;
        double tempo = 0.0;
        int toKeep = 0;       // historyToKeep
        int reachedNow = 0;   // what the loops reach at this tempo, at most the longest history
    };

    History history;
};
