#include "engine/BarBeatPosition.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Ardour's clock, in ticks a minute: a tempo is a whole number of them per quarter note.
    constexpr double clockTicksPerMinute = 282240000.0 * 60.0;

    /** The decimal with the fewest digits after the point (up to six) that rounds to the float:
        the tempo as it was typed, before the host rounded it to its clock and to a float.
    */
    double decimalOf (float value) noexcept
    {
        auto scale = 1.0;

        for (int digits = 0; digits <= 6; ++digits, scale *= 10.0)
            if (const auto decimal = std::round ((double) value * scale) / scale; (float) decimal == value)
                return decimal;

        return (double) value;
    }

    /** How far a float of this size may lie from the figure it was rounded from (a step, to be safe). */
    double roundingOf (float value) noexcept
    {
        const auto size = std::abs (value);
        return (double) std::nextafter (size, std::numeric_limits<float>::infinity()) - (double) size;
    }

    /** The host works the beat in the bar out in floats from figures as large as the bar: its
        rounding is that of the bar's size.
    */
    double roundingOf (const BarBeatPosition::Figures& figures) noexcept
    {
        const auto size = std::max ((double) std::abs (figures.barBeat), figures.beatsPerBar);
        return roundingOf ((float) std::min (size, (double) std::numeric_limits<float>::max()));
    }

    /** Ardour's figures are whole ticks: one that lies within the float's rounding of a tick is that tick. */
    double onTick (double quarters, double rounding) noexcept
    {
        const auto ticks = std::round (quarters * BarBeatPosition::ticksPerQuarter);

        if (std::abs (quarters * BarBeatPosition::ticksPerQuarter - ticks) <= rounding * BarBeatPosition::ticksPerQuarter)
            return ticks / BarBeatPosition::ticksPerQuarter;

        return quarters;
    }
}

double BarBeatPosition::tempoOf (float beatsPerMinute) noexcept
{
    const auto typed = decimalOf (beatsPerMinute);
    const auto clockTicksPerQuarter = std::round (clockTicksPerMinute / typed);
    const auto played = clockTicksPerMinute / clockTicksPerQuarter;

    // A host with another clock may send a tempo that this one cannot play; it keeps its own.
    return clockTicksPerQuarter >= 1.0 && (float) played == beatsPerMinute ? played : typed;
}

double BarBeatPosition::quartersOf (const Figures& figures, double expected) noexcept
{
    const auto quartersPerBeat = 4.0 / figures.beatUnit;
    const auto figure = (double) figures.barBeat;
    const auto beat = std::floor (figure);
    const auto reading = ((double) figures.bar * figures.beatsPerBar + beat) * quartersPerBeat
                         + onTick (figure - beat, roundingOf (figures));

    // Where the beat is longer than a quarter note (2/2), Ardour names the beat nearest the
    // position, which may start up to half a beat after it, and only the quarter notes into the
    // beat hold: the position is then the one nearest the expected, whole quarter notes from the
    // reading. A figure further off is the host's own.
    if (quartersPerBeat <= 1.0 || ! std::isfinite (expected))
        return reading;

    const auto offBy = std::round (expected - reading);
    return std::abs (offBy) <= quartersPerBeat / 2.0 ? reading + offBy : reading;
}

std::optional<BarBeatPosition::Position> BarBeatPosition::read (const Figures& figures, double sampleRate) noexcept
{
    const auto valid = figures.beatUnit > 0 && figures.beatsPerBar > 0.0 && std::isfinite (figures.beatsPerBar)
                       && std::isfinite (figures.barBeat) && std::isfinite (figures.beatsPerMinute)
                       && figures.beatsPerMinute > 0.0f;

    if (! valid)
    {
        count.restart();
        return {};
    }

    const auto tempo = tempoOf (figures.beatsPerMinute);

    if (! figures.frame.has_value() || ! (sampleRate > 0.0))
    {
        count.restart();
        return Position { quartersOf (figures, std::numeric_limits<double>::quiet_NaN()), tempo };
    }

    // The host rounds to a tick, and the float rounds that.
    const auto rounding = 1.0 / ticksPerQuarter + roundingOf (figures);

    // Where the figure is ambiguous, the reading that the count holds to; else, the one nearest the
    // position at one tempo from the song's start.
    const auto frame = *figures.frame;
    auto hostQuarters = quartersOf (figures, (double) frame * tempo / (60.0 * sampleRate));

    if (const auto counted = count.countedAt (frame, tempo, sampleRate))
        if (const auto reading = quartersOf (figures, *counted); std::abs (reading - *counted) <= rounding)
            hostQuarters = reading;

    return Position { count.positionAt (hostQuarters, rounding, tempo, sampleRate, figures.playing, frame), tempo };
}
