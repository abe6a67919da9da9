#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <random>

// The loop grid far into a song, and the literal stage's own indifference to how a song is cut.

namespace
{
    constexpr int quarterNote = 3, twoTimes = 1;

    /** The stage alone on noise, smoothing off: at a restart the delay is 0 and the output is the
        input itself, and nowhere else.
    */
    struct GridRun
    {
        GridRun (double rate, double tempo)
        {
            globals().setSampleRate (rate);
            globals().tempo = tempo;
            globals().playing = true;
            data().loopLength.setChoice (quarterNote);
            data().mode.setChoice (twoTimes);
            data().smoothLength.setCell (0.5f);
            data().powerEnvelope.setConstant (1.0f);
            stage.prepareToPlay();
        }

        EngineData& data() { return context.data(); }
        EngineGlobals& globals() { return context.globals(); }

        /** Whether each sample's output (counted from the run's start) is exactly its input. */
        std::vector<bool> heardLive (int segments)
        {
            std::vector<bool> live;
            const auto noise = noiseSignal (512 * (size_t) segments, 13);

            for (int segment = 0; segment < segments; ++segment)
            {
                const auto* in = noise.data() + 512 * segment;
                std::copy (in, in + 512, data().work.channel[0]);
                std::copy (in, in + 512, data().work.channel[1]);
                data().work.full = true;
                stage.process (512);

                for (int i = 0; i < 512; ++i)
                    live.push_back (data().work.channel[0][i] == in[i]);

                globals().advanceSongPosition (512);
            }

            return live;
        }

        EngineContext context;
        SlowDown stage { context, data().work, data().loopLength, data().mode, data().powerEnvelope, data().smoothLength };
    };
}

TEST (SlowDownGrid, LoopsRestartOnTheSampleTheGridGivesFarIntoASong)
{
    // At 120 BPM a beat is half a second, a whole number of samples at every rate, so the
    // restarts of quarter-note loops lie exactly on samples: after an hour counted at 120 BPM,
    // from a start at beat 10^6, and both. A position in single precision, or one added up
    // segment by segment, misses them by samples that far in.
    struct Case
    {
        const char* name;
        double origin;           // beats
        double countedSeconds;   // played at 120 BPM since the origin
    };

    const Case cases[] = { { "an hour in", 0.0, 3600.0 }, { "from beat 10^6", 1.0e6, 0.0 }, { "an hour after beat 10^6", 1.0e6, 3600.0 } };

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto& c : cases)
        {
            GridRun run (rate, 120.0);
            const auto beat = (int64_t) rate / 2;
            const auto counted = (int64_t) (c.countedSeconds * rate) + 123;   // not on a beat
            run.globals().positionOrigin = c.origin;
            run.globals().samplesSinceOrigin = counted;
            run.globals().songPosition = run.globals().songPositionAt (0);

            const auto segments = (int) (3 * beat / 512) + 1;
            const auto live = run.heardLive (segments);
            int restarts = 0;

            // The restart's sample plays the input itself; the one before it still the replay,
            // the one after it the next read of the new loop.
            for (auto sample = (beat - counted % beat) % beat; sample + 1 < 512 * segments; sample += beat, ++restarts)
                EXPECT_TRUE (live[(size_t) sample] && (sample == 0 || ! live[(size_t) sample - 1]) && ! live[(size_t) sample + 1])
                    << c.name << ", " << rate << " Hz: no restart on sample " << sample;

            EXPECT_EQ (restarts, 3) << c.name;
        }
    }
}

TEST (LiteralStage, GivesTheSameSamplesForEveryBlockPattern)
{
    // The literal stage with its mends is the measure of the product at every block pattern, so
    // it must itself not depend on the pattern: a song with a sustained and a percussive
    // stretch, the power fully off for a while (its segments skip their reads), a new tempo and
    // a relocation, in blocks of 512 and in others.
    struct Moment
    {
        int at;
        float smooth;
        bool powerOff;
        double tempo;
        double moveTo;   // negative: plays on
    };

    const Moment song[] = { { 0, 1.0f, false, 113.0, 0.3 }, { 30000, 1.0f, true, 113.0, -1.0 }, { 41000, 1.0f, false, 113.0, -1.0 }, { 60000, 0.1f, false, 87.5, 40.25 }, { 90000, 0.7f, false, 87.5, -1.0 } };
    constexpr int length = 120000;

    const auto play = [&] (const std::vector<int>& pattern) {
        EngineContext context;
        auto& g = context.globals();
        g.setSampleRate (48000.0);
        g.playing = true;
        context.data().loopLength.setChoice (quarterNote + 2);
        context.data().mode.setChoice (2);
        LiteralSlowDown literal (context);

        const auto noise = noiseSignal (length, 3);
        std::vector<float> out ((size_t) length);
        bool off = false;
        size_t blocks = 0, next = 0;

        for (int start = 0; start < length;)
        {
            for (; next < std::size (song) && song[next].at <= start; ++next)
            {
                context.data().smoothLength.setCell (song[next].smooth);
                off = song[next].powerOff;

                g.tempo = song[next].tempo;   // the count starts again where a new one comes in

                if (song[next].moveTo >= 0.0)
                    g.setSongPosition (song[next].moveTo);
            }

            auto n = std::min (pattern[blocks++ % pattern.size()], length - start);

            if (next < std::size (song))
                n = std::min (n, song[next].at - start);

            float left[512], right[512];

            for (int piece = 0; piece < n; piece += 512)
            {
                const auto m = std::min (512, n - piece);
                std::copy (noise.begin() + start + piece, noise.begin() + start + piece + m, left);
                std::copy (noise.begin() + start + piece, noise.begin() + start + piece + m, right);
                literal.process (left, right, m, off);
                std::copy (left, left + m, out.begin() + start + piece);
                g.advanceSongPosition (m);
            }

            start += n;
        }

        return out;
    };

    const auto reference = play ({ 512 });
    std::mt19937 random (23);
    std::uniform_int_distribution<int> size (1, 2000);
    std::vector<int> uneven (50);

    for (auto& n : uneven)
        n = size (random);

    for (const auto& pattern : { std::vector<int> { 1 }, std::vector<int> { 3 }, std::vector<int> { 100 }, uneven })
        EXPECT_TRUE (play (pattern) == reference) << "blocks of " << pattern[0] << (pattern.size() > 1 ? " and others" : "");
}
