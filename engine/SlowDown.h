#pragma once

#include "engine/AudioClient.h"
#include "engine/DelayRing.h"
#include "engine/PhaseClock.h"
#include "engine/RingReader.h"
#include "processor/model/ParameterLaws.h"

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
};
