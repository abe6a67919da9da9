#include "clap/ClapTransport.h"
#include <cmath>
#include <clap/fixedpoint.h>

namespace
{
    double beatsOf (clap_beattime t) noexcept
    {
        return (double) t / (double) CLAP_BEATTIME_FACTOR;
    }

    bool playsAtTempo (const clap_event_transport_t& t) noexcept
    {
        const auto needed = CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
        return (t.flags & needed) == needed;
    }
}

void ClapTransport::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    counting = false;
}

void ClapTransport::startBlock (const clap_event_transport_t* transport, uint32_t numFrames) noexcept
{
    samplesCounted += framesOfLastBlock;
    framesOfLastBlock = numFrames;
    hasTransport = transport != nullptr;

    if (! hasTransport)
    {
        counting = false;
        return;
    }

    current = *transport;
    positionKnown = true;
    beats = countedBeats (current);
}

double ClapTransport::countedBeats (const clap_event_transport_t& t) noexcept
{
    const auto hostBeats = beatsOf (t.song_pos_beats);

    if (counting && playsAtTempo (t) && t.tempo == countTempo && sampleRate > 0.0)
    {
        // The host rounds to the nearest step; more than a step away, it has moved the song.
        const auto counted = countStart + (double) samplesCounted * countTempo / (60.0 * sampleRate);

        if (std::abs (hostBeats - counted) <= 1.0 / (double) CLAP_BEATTIME_FACTOR)
            return counted;
    }

    counting = playsAtTempo (t);
    countStart = hostBeats;
    countTempo = t.tempo;
    samplesCounted = 0;
    return hostBeats;
}

void ClapTransport::moveTo (const clap_event_transport_t& transport) noexcept
{
    current = transport;
    beats = beatsOf (transport.song_pos_beats);
    hasTransport = true;
    positionKnown = true;

    // The count starts again at the next block.
    counting = false;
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

        if (sampleRate > 0.0)
            info.setTimeInSamples ((int64_t) std::llround (seconds * sampleRate));
    }

    return info;
}
