#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// Whatever a user switches mid-song, the replay hears the audio the literal stage hears, whose
// recording never forgets: the ring must already hold what a new mode, loop length, a tempo that
// falls to a quarter or a jump into a slow section reaches back to, whenever the switch comes and
// however long the instance has existed before.

namespace
{
    constexpr int modeSteps[] = { 0, 1, 2 };   // "1.5x", "2x", "4x"
    constexpr int fourBars = 7, eightBars = 8, oneBar = 5, sixteenth = 0;

    enum class Change
    {
        mode,
        loopLength,
        fourTimesWhileStopped,   // "4x" chosen while the transport is stopped, then play from a loop start
        tempo,
        relocation   // the host jumps into the last bar of a loop far on, at the tempo a change gives
    };

    enum class Moment
    {
        loopStart,
        midLoop,
        lastBar
    };

    struct HistoryCase
    {
        Change change;
        int from;   // mode or loop length step, or the tempo's divisor for a tempo change
        int to;     // likewise; a tempo change multiplies the tempo by from / to
        Moment moment;
        double rate;
        double tempo;
        int bars;
        int age;   // samples the instance played (power off) before the song starts
        bool unevenBlocks;
        float smooth;

        std::string name() const
        {
            static const char* changes[] = { "mode", "loop length", "4x while stopped", "tempo", "relocation" };
            static const char* moments[] = { "at a loop start", "mid-loop", "in the last bar" };
            return std::string (changes[(int) change]) + " " + std::to_string (from) + " -> " + std::to_string (to) + " "
                   + moments[(int) moment] + ", " + std::to_string ((int) rate) + " Hz, " + std::to_string (tempo) + " BPM, "
                   + std::to_string (bars) + " bars, age " + std::to_string (age) + (unevenBlocks ? ", uneven blocks" : "");
        }
    };

    /** The table: every kind of change at every moment, the rates, tempos, lengths, ages, block
        sizes and smoothings taking turns, so each appears with each kind of change.
    */
    std::vector<HistoryCase> historyCases()
    {
        struct Kind
        {
            Change change;
            int from, to;
        };

        std::vector<Kind> kinds;

        for (auto from : modeSteps)
            for (auto to : modeSteps)
                if (from != to)
                    kinds.push_back ({ Change::mode, from, to });

        // The formatter would join this list into one long line.
        // clang-format off
        for (auto [from, to] : { std::pair { sixteenth, eightBars }, { oneBar, eightBars }, { fourBars, eightBars },
                                 { eightBars, sixteenth }, { 2, fourBars } })
            kinds.push_back ({ Change::loopLength, from, to });
        // clang-format on

        kinds.push_back ({ Change::fourTimesWhileStopped, 1, 2 });
        kinds.push_back ({ Change::tempo, 1, 2 });   // to half
        kinds.push_back ({ Change::tempo, 2, 3 });   // to two thirds
        kinds.push_back ({ Change::tempo, 1, 3 });   // to a third: further than the ring's headroom

        const double rates[] = { 44100.0, 48000.0, 96000.0 };
        const double tempos[] = { 60.0, 90.0, 100.0, 120.0, 140.0, 93.7 };
        const int ages[] = { 0, 1234567, 3 << 20, 777 };
        const float smooths[] = { 1.0f, 0.0f, 0.5f, 0.8f };

        std::vector<HistoryCase> cases;
        int row = 0;

        for (const auto& kind : kinds)
        {
            for (auto moment : { Moment::loopStart, Moment::midLoop, Moment::lastBar })
            {
                // A third of a slow tempo late in a long loop reads further back than 2^22
                // samples, where the literal stage hears overwritten audio and the product
                // silence: the falls to 40 BPM have their own table.
                if (kind.change == Change::tempo && kind.to == 3 * kind.from && moment == Moment::lastBar)
                    continue;

                HistoryCase c { kind.change, kind.from, kind.to, moment, rates[row % 3], tempos[(row / 3 + row) % 6],
                                row % 2 == 0 ? 8 : 4, ages[(row / 2) % 4], (row / 5) % 2 == 1, smooths[(row / 7) % 4] };

                // A long loop at a slow tempo and a high rate runs for a minute or more of audio:
                // a few such rows are enough.
                if (c.rate > 90000.0 && c.tempo < 70.0 && kind.change != Change::tempo)
                    c.tempo = 120.0;

                cases.push_back (c);
                ++row;
            }
        }

        return cases;
    }

    /** The product's stage and the literal one side by side on the same song, on noise. */
    class HistoryRun
    {
    public:
        explicit HistoryRun (const HistoryCase& row) : c (row)
        {
            globals().setSampleRate (c.rate);
            globals().tempo = c.tempo;
            globals().playing = true;
            product.prepareToPlay();
            data().loopLength.setChoice (c.bars == 8 ? eightBars : fourBars);
            data().mode.setChoice (2);
            data().smoothLength.setCell (c.smooth);

            if (c.change == Change::mode)
                data().mode.setChoice (c.from);
            else if (c.change == Change::loopLength)
                data().loopLength.setChoice (c.from);
            else if (c.change == Change::fourTimesWhileStopped)
                data().mode.setChoice (c.from);
        }

        /** Plays the song and returns the largest difference between the two stages' outputs. */
        double play()
        {
            const auto spanBeats = 4.0 * c.bars;
            const auto songStart = 64 * 32.0;   // a loop start for every loop length

            // The instance's earlier life: the transport played on with the power off.
            globals().songPosition = songStart - c.age * c.tempo / 60.0 / c.rate;
            data().powerEnvelope.setConstant (0.0f);
            runUntil (songStart, false);

            if (c.change == Change::fourTimesWhileStopped)
            {
                globals().playing = false;
                runSamples (3000, false);
                data().mode.setChoice (c.to);
                globals().playing = true;
            }

            data().powerEnvelope.setConstant (1.0f);
            globals().songPosition = songStart;

            // One span records what the change will reach back to; the change comes in the next.
            // Both stages replay, and are compared, for a second on either side of the change and
            // for the last seconds of the span through the next restart's crossfade, where a loop
            // reads furthest back; in between the power is off and they only record, which is
            // quick and changes nothing that follows.
            const double within[] = { 0.0, 0.5, (c.bars - 0.5) / c.bars };
            const auto changeAt = songStart + spanBeats * (1.0 + within[(int) c.moment]);
            runQuietlyUntil (changeAt - beatsIn (1.0));
            runUntil (changeAt, true);
            applyChange();
            runSamples ((int) c.rate, true);

            const auto spansIn = std::floor ((globals().songPosition - songStart) / spanBeats + 1e-9);
            const auto spanEnd = songStart + (spansIn + 1.0) * spanBeats;
            runQuietlyUntil (spanEnd - beatsIn (1.5));
            runUntil (spanEnd, true);
            runSamples ((int) (0.6 * c.rate), true);
            return worst;
        }

    private:
        EngineData& data() { return context.data(); }
        EngineGlobals& globals() { return context.globals(); }

        void applyChange()
        {
            switch (c.change)
            {
                case Change::mode: data().mode.setChoice (c.to); break;
                case Change::loopLength: data().loopLength.setChoice (c.to); break;
                case Change::tempo: globals().tempo = c.tempo * c.from / c.to; break;
                case Change::relocation:
                    globals().tempo = c.tempo * c.from / c.to;
                    globals().songPosition = 64 * 32.0 + 4.0 * c.bars * (10.0 + (c.bars - 0.5) / c.bars);
                    break;
                case Change::fourTimesWhileStopped: break;
            }
        }

        int nextBlockSize()
        {
            static constexpr int uneven[] = { 1, 7, 64, 333, 512, 200, 511, 2, 97 };
            return c.unevenBlocks ? uneven[(blocks++) % std::size (uneven)] : 512;
        }

        double beatsIn (double seconds) { return seconds * globals().tempo / 60.0; }

        /** Plays on to a beat with the power off, so that both stages only record. */
        void runQuietlyUntil (double songPosition)
        {
            data().powerEnvelope.setConstant (0.0f);
            runUntil (songPosition, false);
            data().powerEnvelope.setConstant (1.0f);
        }

        void runUntil (double songPosition, bool compare)
        {
            const auto samples = (songPosition - globals().songPosition) * 60.0 / globals().tempo * c.rate;
            runSamples ((int) std::ceil (samples - 1e-6), compare);
        }

        void runSamples (int samples, bool compare)
        {
            while (samples > 0)
            {
                const auto n = std::min (samples, nextBlockSize());
                segment (n, compare);
                samples -= n;
            }
        }

        void segment (int n, bool compare)
        {
            float left[512], right[512];

            for (int i = 0; i < n; ++i)
            {
                left[i] = data().work.channel[0][i] = noiseLeft[position % noiseLeft.size()];
                right[i] = data().work.channel[1][i] = noiseRight[position % noiseRight.size()];
                ++position;
            }

            data().work.full = true;
            product.process (n);
            literal.process (left, right, n, data().powerEnvelope.constant() == 0.0f);

            if (compare && globals().playing)
                for (int i = 0; i < n; ++i)
                    worst = std::max ({ worst, (double) std::abs (data().work.channel[0][i] - left[i]),
                                        (double) std::abs (data().work.channel[1][i] - right[i]) });

            if (globals().playing)
                globals().advanceSongPosition (n);
        }

        const HistoryCase c;
        EngineContext context;
        SlowDown product { context, data().work, data().loopLength, data().mode, data().powerEnvelope, data().smoothLength };
        LiteralSlowDown literal { context };
        const std::vector<float> noiseLeft = noiseSignal ((1 << 20) + 11, 41);
        const std::vector<float> noiseRight = noiseSignal ((1 << 20) - 5, 42);
        size_t position = 0;
        size_t blocks = 0;
        double worst = 0.0;
    };
}

TEST (RingHistory, EverySwitchHearsWhatTheLiteralStageHears)
{
    const auto cases = historyCases();
    double worstOfAll = 0.0;

    for (size_t i = 0; i < cases.size(); ++i)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Under the sanitizers, which run this single thread twenty times slower, the short songs
        // only: every kind of change still comes by, at 44.1 and 48 kHz.
        if (cases[i].rate > 48000.0 || cases[i].bars != 4 || cases[i].tempo < 100.0)
            continue;
#endif
        const auto worst = HistoryRun (cases[i]).play();
        worstOfAll = std::max (worstOfAll, worst);
        EXPECT_LT (worst, literalTolerance) << cases[i].name();
    }

    std::printf ("[ measured ] %zu rows: largest difference from the literal stage %.3g\n", cases.size(), worstOfAll);
}

TEST (RingHistory, TheSameSongSoundsTheSameWhateverTheInstanceAge)
{
    // A tempo drop in the last bar of an 8-bar loop at "4x" reaches furthest back; the result is
    // bit for bit the same for an instance that played for a second before the song and for
    // ones that played for minutes (the power off, so its fade has settled in each).
    std::vector<float> first;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int ages[] = { 48000, 1000001 };   // minutes of audio are slow there
#else
    const int ages[] = { 48000, 3000001, 7654321 };
#endif

    for (const auto age : ages)
    {
        EngineRig rig (48000.0, 120.0);
        rig.data().loopLength.setChoice (eightBars);
        rig.data().mode.setChoice (2);
        rig.data().smoothLength.setCell (1.0f);
        rig.data().powerOn.setChoice (0);

        const std::vector<float> earlier (512, 0.25f);
        std::vector<float> ignored (512);

        for (int played = 0; played < age; played += 512)
        {
            const auto n = std::min (512, age - played);
            rig.processSegment (earlier.data(), earlier.data(), ignored.data(), ignored.data(), n);
        }

        rig.globals().playing = false;
        rig.run (std::vector<float> (512, 0.0f));
        rig.globals().playing = true;
        rig.globals().songPosition = 0.0;
        rig.data().powerOn.setChoice (1);

        const auto noise = noiseSignal (48000 * 30, 9);
        std::vector<float> out;

        for (size_t start = 0; start < noise.size(); start += 480)
        {
            if (start == 48000 * 15)   // 7.5 bars in
                rig.globals().tempo = 60.0;

            float left[480], right[480];
            rig.processSegment (noise.data() + start, noise.data() + start, left, right, 480);
            out.insert (out.end(), left, left + 480);
        }

        if (first.empty())
            first = out;
        else
            EXPECT_TRUE (out == first) << "age " << age;
    }
}

TEST (RingHistory, FallsToAThirdOrAQuarterAndJumpsIntoSlowSectionsHearWhatTheLiteralStageHears)
{
    // 8 bars at "4x" falling to 40 BPM, the slowest tempo whose longest loop the ring holds
    // whole at every rate: from 120 BPM (a third) and 160 BPM (a quarter) at a loop start,
    // mid-loop and in the last bar, where the replay reads 33.75 s back at once; and the host
    // relocating from 160 BPM into the last bar of a 40 BPM section.
    std::vector<HistoryCase> cases;
    const int ages[] = { 0, 3 << 20, 777 };
    const float smooths[] = { 1.0f, 0.0f, 0.5f };
    int row = 0;

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto divisor : { 3, 4 })
            for (const auto moment : { Moment::loopStart, Moment::midLoop, Moment::lastBar })
                cases.push_back ({ Change::tempo, 1, divisor, moment, rate, 40.0 * divisor, 8, ages[row % 3],
                                   row % 2 == 1, smooths[(row++ / 2) % 3] });

        cases.push_back ({ Change::relocation, 1, 4, Moment::midLoop, rate, 160.0, 8, ages[row % 3], row % 2 == 1, 1.0f });
        ++row;
    }

    for (const auto& c : cases)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Minutes of audio each under sanitizers that run this single thread twenty times
        // slower: the falls in the last bar at 48 kHz only.
        if (c.rate != 48000.0 || c.moment != Moment::lastBar)
            continue;
#endif
        EXPECT_LT (HistoryRun (c).play(), literalTolerance) << c.name();
    }
}
