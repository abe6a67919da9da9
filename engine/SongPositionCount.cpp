#include "engine/SongPositionCount.h"
#include <cmath>

std::optional<double> SongPositionCount::countedAt (int64_t samplePosition, double tempo, double sampleRate) const noexcept
{
    if (! counting || tempo != countTempo || ! (sampleRate > 0.0))
        return {};

    // From the samples since the count started, as hosts count: adding up blocks would drift. The
    // difference in double, exact for any real timeline, cannot overflow on a host's wild jump.
    return countStart + ((double) samplePosition - (double) countSample) * countTempo / (60.0 * sampleRate);
}

double SongPositionCount::positionAt (double hostBeats, double rounding, double tempo, double sampleRate,
                                      bool playsAtTempo, int64_t samplePosition) noexcept
{
    if (playsAtTempo)
        if (const auto counted = countedAt (samplePosition, tempo, sampleRate))
            if (std::abs (hostBeats - *counted) <= rounding)
                return *counted;

    startAt (hostBeats, tempo, samplePosition);
    counting = playsAtTempo;
    return hostBeats;
}

void SongPositionCount::startAt (double beats, double tempo, int64_t samplePosition) noexcept
{
    counting = true;
    countStart = beats;
    countTempo = tempo;
    countSample = samplePosition;
}
