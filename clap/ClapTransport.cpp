#include "clap/ClapTransport.h"
#include <cmath>
#include <clap/fixedpoint.h>

void ClapTransport::startBlock (const clap_event_transport_t* transport) noexcept
{
    hasTransport = transport != nullptr;

    if (hasTransport)
        moveTo (*transport);
}

void ClapTransport::moveTo (const clap_event_transport_t& transport) noexcept
{
    current = transport;
    hasTransport = true;
    positionKnown = true;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapTransport::getPosition() const
{
    if (! hasTransport)
        return {};

    const auto flags = current.flags;
    const auto beats = [] (clap_beattime t) { return (double) t / (double) CLAP_BEATTIME_FACTOR; };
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
        info.setPpqPosition (beats (current.song_pos_beats));
        info.setPpqPositionOfLastBarStart (beats (current.bar_start));
        info.setBarCount (current.bar_number);
        info.setLoopPoints (LoopPoints { beats (current.loop_start_beats), beats (current.loop_end_beats) });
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
