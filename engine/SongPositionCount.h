#pragma once

#include <cstdint>
#include <optional>

/** A host's song position in beats, counted from the samples played while the host plays on at
    one tempo.

    Some hosts give the position rounded (CLAP in fixed point, Ardour's LV2 in whole ticks as a
    float) where others give a double. The count is what a host computes for its double from the
    same samples and tempo, and the host's own figure is taken only where it leaves the count by
    more than its rounding: there the host has moved the song elsewhere, and the count starts
    again from the figure. So the processor sees the beats that a host giving doubles would give.
*/
class SongPositionCount
{
public:
    /** The position of the sample at samplePosition, on any clock of samples that runs on with
        the song (the samples played so far, or the host's timeline).
        @param hostBeats     the host's figure for that sample
        @param rounding      how far the host's figure may lie from the true position
        @param playsAtTempo  whether the host plays on at the given tempo, so that the count holds
    */
    double positionAt (double hostBeats, double rounding, double tempo, double sampleRate, bool playsAtTempo,
                       int64_t samplePosition) noexcept;

    /** Where the count puts that sample at that tempo; nothing when the count does not hold there. */
    std::optional<double> countedAt (int64_t samplePosition, double tempo, double sampleRate) const noexcept;

    /** The next position is the host's figure, from which the count starts again. */
    void restart() noexcept { counting = false; }

    /** The sample at which the count last started. */
    int64_t startSample() const noexcept { return countSample; }

    /** Counts on from this position of the sample at samplePosition, at this tempo. */
    void startAt (double beats, double tempo, int64_t samplePosition) noexcept;

private:
    bool counting = false;
    double countStart = 0.0;
    double countTempo = 0.0;
    int64_t countSample = 0;
};
