/*
 * Turns the host's fixed-point CLAP transport into JUCE's PositionInfo. startBlock and moveTo
 * store the event and its position in beats, and getPosition converts what is stored whenever it
 * is asked. startBlock has to run once for each block, since the sample clock behind the beat
 * count advances only there.
 */
#include "clap/ClapTransport.h"
#include <clap/fixedpoint.h>
#include <cmath>

namespace
{
    double beatsOf (clap_beattime t) noexcept
    {
        return (double) t / (double) CLAP_BEATTIME_FACTOR;
    }

    // All three flags have to be set, hence the comparison with the mask: a test for non-zero
    // would pass on a single one.
    bool playsAtTempo (const clap_event_transport_t& t) noexcept
    {
        const auto needed = CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
        return (t.flags & needed) == needed;
    }
}

void ClapTransport::setSampleRate (double rate) noexcept
{
    // The count takes this rate at each block, so positions counted at the old one must not carry
    // over.
    sampleRate = rate;
    count.restart();
}

void ClapTransport::startBlock (const clap_event_transport_t* transport, uint32_t numFrames) noexcept
{
    // The clock moves by the previous block's length and so stands at this block's first sample:
    // with blocks of 512 frames it reads 0, 512, 1024. It runs on without a transport too.
    samplesPlayed += framesOfLastBlock;
    framesOfLastBlock = numFrames;
    hasTransport = transport != nullptr;

    if (! hasTransport)
    {
        count.restart();
        return;
    }

    current = *transport;
    positionKnown = true;

    // The host rounds to the nearest step of its fixed point.
    beats = count.positionAt (beatsOf (current.song_pos_beats), 1.0 / (double) CLAP_BEATTIME_FACTOR, current.tempo,
                              sampleRate, playsAtTempo (current), samplesPlayed);
}

void ClapTransport::moveTo (const clap_event_transport_t& transport) noexcept
{
    current = transport;
    beats = beatsOf (transport.song_pos_beats);
    hasTransport = true;
    positionKnown = true;

    // The count starts again at the next block.
    count.restart();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapTransport::getPosition() const
{
    if (! hasTransport)
        return {};

    const auto flags = current.flags;
    PositionInfo info;

    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);

    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        info.setBpm (current.tempo);

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature (TimeSignature { current.tsig_num, current.tsig_denom });

    if (! positionKnown)
        return info;

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        info.setPpqPosition (beats);
        info.setPpqPositionOfLastBarStart (beatsOf (current.bar_start));
        info.setBarCount (current.bar_number);
        info.setLoopPoints (LoopPoints { beatsOf (current.loop_start_beats), beatsOf (current.loop_end_beats) });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const auto seconds = (double) current.song_pos_seconds / (double) CLAP_SECTIME_FACTOR;
        info.setTimeInSeconds (seconds);

        // Until a rate is set there is no sample time. Rounding matters: 0.1 s held one step low
        // at 48000 Hz comes to just under 4800, which truncation would make 4799.
        if (sampleRate > 0.0)
            info.setTimeInSamples ((int64_t) std::llround (seconds * sampleRate));
    }

    return info;
}
