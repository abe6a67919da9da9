#pragma once

#include "engine/SongPositionCount.h"
#include <cstdint>
#include <optional>

/** The song position in quarter notes, and the tempo, of a host that sends the bar and the beat in
    the bar (LV2's time:bar and time:barBeat) instead of the position in beats, as Ardour 7 does.

    Ardour counts barBeat as the whole beats of the metre plus the quarter notes into the beat, in
    whole 1/1920 quarter notes, and sends it and the tempo as floats: in 6/8 the figure runs from
    1.0 to 1.5 and jumps to 2.0. In 2/2 its bars and beats stand up to a quarter note off (the
    first bar is three quarter notes long), and only the quarter notes into the beat hold. Its
    tempo is a whole number of ticks of its 282,240,000 Hz clock per quarter note, rounded from the
    tempo the user set. So the exact tempo is worked out from the float, and while the host plays
    on at that tempo the position is counted from its timeline's samples (time:frame), its figure
    taken only where it leaves that count by more than a tick: the processor then sees the beats
    that Ardour gives a VST3 plug-in.
*/
class BarBeatPosition
{
public:
    /** What the host sent in one time:Position. */
    struct Figures
    {
        int64_t bar = 0;
        float barBeat = 0.0f;
        double beatsPerBar = 0.0;
        int beatUnit = 0;
        float beatsPerMinute = 0.0f;
        std::optional<int64_t> frame;   // the sample on the host's timeline
        bool playing = false;
    };

    struct Position
    {
        double quarters = 0.0;
        double tempo = 0.0;
    };

    /** Nothing for figures that make no position (no metre or tempo, or not finite). */
    std::optional<Position> read (const Figures& figures, double sampleRate) noexcept;

    /** The tempo that the host plays, from the float it sent. */
    static double tempoOf (float beatsPerMinute) noexcept;

    static constexpr double ticksPerQuarter = 1920.0;

private:
    /** The host's figure in quarter notes from the song's start; where it is ambiguous, the
        reading nearest the expected position (when that is known).
    */
    static double quartersOf (const Figures& figures, double expected) noexcept;

    SongPositionCount count;
};
