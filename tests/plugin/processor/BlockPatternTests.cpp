#include "tests/support/CountingPlayHead.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TestProcessor.h"
#include <gtest/gtest.h>
#include <random>

// A producer plays a song live at 64 samples, exports it at 1024, and the host splits its cycles
// at automation points: the plug-in must give the same samples, bit for bit, however the host
// cuts the audio. Each song is played as a host plays it (its transport a double count from the
// last place it set, a change of tempo, position or parameter at a block's start) in blocks of
// every pattern, and compared with blocks of 512.

namespace
{
    /** A change the host makes at a sample: a parameter, the tempo or the song's position. */
    struct Change
    {
        int64_t at;
        int slot = -1;   // a parameter slot to set to value, or -1
        float value = 0.0f;
        double tempo = 0.0;         // a new tempo, or 0
        double moveToBeat = -1.0;   // a relocation, or negative
    };

    struct Song
    {
        const char* name;
        double rate;
        double tempo;
        double startBeat;
        double seconds;
        std::vector<Change> changes;   // in order; those at sample 0 are the settings
    };

    void PrintTo (const Song& song, std::ostream* out)
    {
        *out << song.name;
    }

    Change set (const ParameterTable::Parameter& p, float value, int64_t at = 0)
    {
        return { at, p.index, value };
    }

    /** The slot value of a stepped parameter's step, as a host sends it. */
    float step (const ParameterTable::Parameter& p, int k)
    {
        return (float) k / (float) (p.steps - 1);
    }

    using Pattern = std::vector<int>;   // block sizes, repeated

    /** Plays the song through a new processor in blocks of the pattern, also cut at its changes. */
    std::vector<float> play (const Song& song, const Pattern& pattern)
    {
        TestProcessor processor;
        CountingPlayHead head (song.rate, song.tempo, song.startBeat);
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (song.rate, 8192);
        processor.prepareToPlay (song.rate, 8192);

        const auto total = (int64_t) (song.seconds * song.rate);
        const auto noise = noiseSignal (1 << 16, 5);
        std::vector<float> out ((size_t) (2 * total));
        juce::AudioBuffer<float> buffer (2, 8192);
        juce::MidiBuffer midi;
        size_t next = 0, blocks = 0;

        while (head.getSamplesPlayed() < total)
        {
            const auto played = head.getSamplesPlayed();

            for (; next < song.changes.size() && song.changes[next].at <= played; ++next)
            {
                const auto& c = song.changes[next];

                if (c.slot >= 0)
                    processor.setParameter (c.slot, c.value);
                if (c.tempo > 0.0)
                    head.setTempo (c.tempo);
                if (c.moveToBeat >= 0.0)
                    head.moveTo (c.moveToBeat);
            }

            auto n = (int64_t) pattern[blocks++ % pattern.size()];
            n = std::min (n, total - played);

            if (next < song.changes.size())
                n = std::min (n, song.changes[next].at - played);

            buffer.setSize (2, (int) n, false, false, true);

            for (int i = 0; i < (int) n; ++i)
            {
                const auto x = noise[(size_t) (played + i) % noise.size()];
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, 0.5f * x);
            }

            processor.processBlock (buffer, midi);

            for (int i = 0; i < (int) n; ++i)
            {
                out[(size_t) (2 * (played + i))] = buffer.getSample (0, i);
                out[(size_t) (2 * (played + i) + 1)] = buffer.getSample (1, i);
            }

            head.advance ((int) n);
        }

        processor.setPlayHead (nullptr);
        return out;
    }

    Pattern unevenPattern()
    {
        std::mt19937 random (17);
        std::uniform_int_distribution<int> size (1, 3000);
        Pattern p;

        for (int i = 0; i < 97; ++i)
            p.push_back (size (random));

        return p;
    }

    std::vector<Pattern> patterns()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Under the sanitizers, which run the engine twenty times slower: the smallest block and
        // uneven ones, some larger than a segment.
        return { { 1 }, unevenPattern() };
#else
        return { { 1 }, { 2 }, { 3 }, { 64 }, { 100 }, { 128 }, { 333 }, { 4096 }, { 8192 }, unevenPattern() };
#endif
    }

    class BlockPatterns : public ::testing::TestWithParam<Song>
    {
    };

    using P = ParameterTable::Parameter;
    const P& loopLength = ParameterTable::loopLength;
    const P& mode = ParameterTable::mode;
    const P& smooth = ParameterTable::smoothLength;
}

TEST_P (BlockPatterns, EveryPatternGivesTheSamplesOfBlocksOf512)
{
    const auto& song = GetParam();
    const auto reference = play (song, { 512 });

    for (const auto& pattern : patterns())
    {
        const auto out = play (song, pattern);
        ASSERT_EQ (out.size(), reference.size());
        const auto first = std::mismatch (out.begin(), out.end(), reference.begin());

        if (first.first != out.end())
        {
            const auto index = (size_t) (first.first - out.begin());
            ADD_FAILURE() << song.name << ", blocks of " << pattern[0] << (pattern.size() > 1 ? " and others" : "")
                          << ": sample " << index / 2 << " (channel " << index % 2 << ") is " << *first.first << ", not "
                          << *first.second;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Songs, BlockPatterns, ::testing::Values (
    Song { "the default preset, 44.1 kHz, 120 BPM", 44100.0, 120.0, 0.0, 3.0, {} },
    Song { "1/16 4x percussive, 48 kHz, 93.7 BPM from beat 0.37", 48000.0, 93.7, 0.37, 2.0,
           { set (loopLength, 0.0f), set (mode, 1.0f), set (smooth, 0.0f) } },
    Song { "2 Bars 1.5x sustained, Mix 0.5, 96 kHz, 140 BPM", 96000.0, 140.0, 3.0, 4.0,
           { set (loopLength, step (loopLength, 6)), set (mode, 0.0f), set (smooth, 1.0f), set (ParameterTable::mix, 0.5f) } },
    Song { "8 bars 2x without smoothing, band split with solo, 192 kHz, 87 BPM", 192000.0, 87.0, 1.25, 2.0,
           { set (loopLength, 1.0f), set (smooth, 0.5f), set (ParameterTable::splitLow, 0.3f),
             set (ParameterTable::splitHigh, 0.7f), set (ParameterTable::soloBand, 1.0f) } },
    Song { "power off and on with tempo-synced fades, band split, 44.1 kHz", 44100.0, 120.0, 0.0, 5.0,
           { set (ParameterTable::fadeIn, step (ParameterTable::fadeIn, 4)), set (ParameterTable::fadeOut, step (ParameterTable::fadeOut, 3)),
             set (ParameterTable::splitLow, 0.2f), set (ParameterTable::powerOn, 0.0f, 30000),
             set (ParameterTable::powerOn, 1.0f, 100000), set (ParameterTable::mix, 0.7f, 150000) } },
    Song { "power off and on at once, sustained, 48 kHz", 48000.0, 133.0, 0.5, 3.0,
           { set (ParameterTable::fadeIn, 0.0f), set (ParameterTable::fadeOut, 0.0f), set (smooth, 0.9f),
             set (ParameterTable::powerOn, 0.0f, 40000), set (ParameterTable::powerOn, 1.0f, 77777) } },
    Song { "a new tempo and a relocation at the same sample, mode and length switched, 48 kHz", 48000.0, 120.0, 0.0, 4.0,
           { Change { 70000, -1, 0.0f, 75.0, 100.3 }, set (mode, 1.0f, 70000), set (loopLength, step (loopLength, 3), 120000),
             Change { 150000, -1, 0.0f, 160.0 } } },
    Song { "1/8 4x from beat 10^6, 44.1 kHz", 44100.0, 120.0, 1.0e6, 2.0,
           { set (loopLength, step (loopLength, 2)), set (mode, 1.0f), set (smooth, 0.2f) } }));
// clang-format on
