#include "engine/BarBeatPosition.h"
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
    constexpr double exportRate = 48000.0;

    // What Ardour 7.3 sent an LV2 plug-in in one cycle while exporting, as logged.
    struct Sent
    {
        int64_t frame;
        int64_t bar;
        float barBeat;
    };

    BarBeatPosition::Figures figuresOf (const Sent& sent, int beatsPerBar, int beatUnit, float bpm, bool playing = true)
    {
        return { sent.bar, sent.barBeat, (double) beatsPerBar, beatUnit, bpm, sent.frame, playing };
    }

    /** Ardour's position of a sample at one tempo from the song's start, to the nearest 1/1920 quarter note. */
    double ardourQuarters (int64_t frame, double tempo)
    {
        return std::round (frame * tempo / (60.0 * exportRate) * 1920.0) / 1920.0;
    }

    const double ardour937 = 282240000.0 * 60.0 / 180729989.0;   // 93.7 BPM as Ardour plays it
}

TEST (BarBeatPosition, TheTempoIsTheOneTheHostPlays)
{
    EXPECT_EQ (BarBeatPosition::tempoOf (93.7f), ardour937);
    EXPECT_EQ (BarBeatPosition::tempoOf (120.0f), 120.0);
    EXPECT_EQ (BarBeatPosition::tempoOf (140.25f), 282240000.0 * 60.0 / 120744385.0);

    // A tempo with more digits than a float holds still plays as the float the host sent.
    for (const auto bpm : { 97.123457f, 33.3333321f, 999.0f, 1.0f })
        EXPECT_EQ ((float) BarBeatPosition::tempoOf (bpm), bpm) << bpm;
}

TEST (BarBeatPosition, AFreshStartIsAtArdoursPositionInEveryMetre)
{
    struct Case
    {
        int beatsPerBar, beatUnit;
        float bpm;
        Sent sent;
    };

    const std::vector<Case> cases {
        { 4, 4, 93.7f, { 199680, 1, 2.4963541f } },    // 4.16 s: between two of Ardour's ticks
        { 4, 4, 120.0f, { 13312, 0, 0.5546875f } },    // rounded up to a tick
        { 6, 8, 120.0f, { 12288, 0, 1.01197922f } },   // the quarter notes into the second eighth
        { 6, 8, 120.0f, { 72704, 1, 0.0291666687f } },
        { 2, 2, 120.0f, { 47104, 0, 1.9625001f } },   // the first beat, 1.96 quarter notes in
        { 2, 2, 120.0f, { 49152, 0, 1.04791665f } },
        { 2, 2, 120.0f, { 73728, 1, 0.071875006f } },    // Ardour's bar 1 starts at quarter note 3
        { 2, 2, 120.0f, { 98304, 1, 0.0958333388f } },   // and its beat there runs on past 4
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.beatsPerBar) + "/" + std::to_string (c.beatUnit) + " at frame " + std::to_string (c.sent.frame));
        BarBeatPosition position;
        const auto read = position.read (figuresOf (c.sent, c.beatsPerBar, c.beatUnit, c.bpm), exportRate);

        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->tempo, BarBeatPosition::tempoOf (c.bpm));
        EXPECT_DOUBLE_EQ (read->quarters, ardourQuarters (c.sent.frame, read->tempo));
    }
}

TEST (BarBeatPosition, PlayingOnAtOneTempoItCountsTheTimelinesSamples)
{
    // Ardour in 2/2 at 120 BPM across its bar line at quarter note 3, where its beat figure drops
    // back by a quarter note.
    const std::vector<Sent> sent {
        { 67584, 0, 1.8161459f },
        { 68608, 0, 1.85885429f },
        { 69632, 0, 1.90156257f },
        { 70656, 0, 1.94375002f },
        { 71680, 0, 1.9864583f },
        { 72704, 1, 0.0291666687f },
        { 73728, 1, 0.071875006f },
        { 74752, 1, 0.114583336f },
        { 75776, 1, 0.157291681f },
    };
    BarBeatPosition position;
    const auto start = ardourQuarters (sent.front().frame, 120.0);
    const auto counted = [&] (int64_t frame) { return start + (double) (frame - sent.front().frame) / 24000.0; };

    for (const auto& s : sent)
        EXPECT_DOUBLE_EQ (position.read (figuresOf (s, 2, 2, 120.0f), exportRate)->quarters, counted (s.frame)) << s.frame;

    // Moved back at the same tempo, the count still holds.
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 12288, 0, 0.511979222f }, 2, 2, 120.0f), exportRate)->quarters, counted (12288));

    // At another tempo, or after a stop, the host's figure is the position again.
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 12288, 0, 0.511979222f }, 2, 2, 121.0f), exportRate)->quarters, 983.0 / 1920.0);
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 13312, 0, 0.5546875f }, 2, 2, 120.0f, false), exportRate)->quarters, 1065.0 / 1920.0);
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 14336, 0, 0.597395837f }, 2, 2, 120.0f), exportRate)->quarters, 1147.0 / 1920.0);
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 15360, 0, 0.640104175f }, 2, 2, 120.0f), exportRate)->quarters,
                      1147.0 / 1920.0 + 1024.0 / 24000.0);

    // A figure far from the count: the host moved the song in a way its timeline does not show.
    EXPECT_DOUBLE_EQ (position.read (figuresOf ({ 16384, 3, 0.25f }, 2, 2, 120.0f), exportRate)->quarters, 12.25);
}

TEST (BarBeatPosition, FiguresThatMakeNoPositionGiveNoneAndWildOnesDoNoHarm)
{
    BarBeatPosition position;
    const Sent sent { 0, 0, 0.0f };

    EXPECT_FALSE (position.read (figuresOf (sent, 4, 0, 120.0f), exportRate));
    EXPECT_FALSE (position.read (figuresOf (sent, 0, 4, 120.0f), exportRate));
    EXPECT_FALSE (position.read (figuresOf (sent, 4, 4, 0.0f), exportRate));
    EXPECT_FALSE (position.read (figuresOf (sent, 4, 4, std::nanf ("")), exportRate));
    EXPECT_FALSE (position.read (figuresOf ({ 0, 0, INFINITY }, 4, 4, 120.0f), exportRate));

    // Wild figures give some position, and nothing worse.
    EXPECT_TRUE (position.read (figuresOf ({ INT64_MAX, INT64_MAX, 3.0e38f }, 1 << 30, 2, 3.0e38f), exportRate));
    EXPECT_TRUE (position.read (figuresOf ({ INT64_MIN, INT64_MIN, -3.0e38f }, 1 << 30, 1, 1.0e-38f), exportRate));

    // Without a sample rate, the figure alone.
    EXPECT_EQ (position.read (figuresOf ({ 0, 2, 1.5f }, 6, 8, 120.0f), 0.0)->quarters, 6.0 + 0.5 + 0.5);
}
