#include "engine/RingReader.h"
#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace
{
    constexpr double rate = 44100.0;
    constexpr double testFrequency = 100.0;

    // The windowed sinc cuts at 0.9 of Nyquist; its passband gain is within 0.3 % of 1, so a
    // replay matches the ideal slowed sine to this much. A sample early or late at 100 Hz is
    // up to 0.014 away.
    constexpr double replayTolerance = 3e-3;

    /** Prints the measured distance from the literal model, so a run shows the margin left. */
    void reportWorst (const char* what, double worst)
    {
        std::printf ("[ measured ] %s: largest difference from the literal model %.3g\n", what, worst);
    }

    /** Where the loops of a steady song position lie, and what a replay should sound like. */
    struct LoopGrid
    {
        double loopSamples;   // A
        double slope;         // u

        /** Index of the loop that sample i belongs to: loop k starts at sample ceil (k A). */
        int loopOf (int i) const
        {
            auto k = (int) std::floor (i / loopSamples);
            while (std::ceil ((k + 1) * loopSamples) <= i)
                ++k;
            while (k > 0 && std::ceil (k * loopSamples) > i)
                --k;
            return k;
        }

        int loopStartSample (int k) const { return (int) std::ceil (k * loopSamples); }

        /** The input that loop k plays at sample i: t samples into the loop it plays t (1 - u). */
        double replayOf (int k, int i) const
        {
            const auto start = k * loopSamples;
            return sineAt (start + (i - start) * (1.0 - slope), testFrequency);
        }
    };

    double maxDifference (const std::vector<float>& a, const std::vector<double>& b, int from)
    {
        double worst = 0.0;
        for (size_t i = (size_t) from; i < a.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        return worst;
    }

    /** Runs in through the rig in segments of up to 512 samples; a new segment also starts at
        every sample index listed in cuts.
    */
    std::vector<float> runWithCuts (EngineRig& rig, const std::vector<float>& in, const std::set<int>& cuts)
    {
        std::vector<float> out (in.size()), right (in.size());
        size_t start = 0;

        while (start < in.size())
        {
            auto n = std::min ((size_t) 512, in.size() - start);
            const auto next = cuts.upper_bound ((int) start);
            if (next != cuts.end() && (size_t) *next < start + n)
                n = (size_t) *next - start;

            rig.processSegment (in.data() + start, in.data() + start, out.data() + start, right.data() + start, (int) n);
            start += n;
        }

        return out;
    }
}

TEST (SlowDownPositions, ReplaysTheLoopAtTheSlowedSpeed)
{
    struct Case
    {
        int modeStep;
        int samplesIntoLoop;
        double expectedInputPosition;
    };
    const Case cases[] = {
        { 1, 0, 0.0 },           // "2x": the bar start is the input itself
        { 1, 22050, 11025.0 },   // one beat later: the input of half a beat after the start
        { 0, 22050, 16537.5 },   // "1.5x" plays at 0.75 speed, between two samples
        { 2, 22050, 5512.5 },    // "4x" at 0.25 speed
    };

    const auto in = sineSignal (30000, testFrequency);

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.data().mode.setChoice (c.modeStep);
        rig.data().smoothLength.setCell (0.5f);

        const auto out = rig.run (in);
        const auto speed = 1.0 - SlowDown::slopeForMode (c.modeStep);

        // The position itself (a zero crossing, where a sample off is 0.014 away) and 100 samples on.
        for (const auto later : { 0, 100 })
            EXPECT_NEAR (out[(size_t) (c.samplesIntoLoop + later)],
                         sineAt (c.expectedInputPosition + later * speed, testFrequency), replayTolerance)
                << "mode step " << c.modeStep << ", " << later << " samples later";
    }

    // The bar start is exact: delay 0 reads the sample that was just recorded.
    EngineRig rig;
    rig.data().smoothLength.setCell (0.5f);
    EXPECT_EQ (rig.run (in)[0], in[0]);
}

TEST (SlowDownSmoothing, RestartsFollowTheSmoothingLaw)
{
    // Tempo 121 puts the loop starts between samples, so where each loop begins is unambiguous.
    constexpr double tempo = 121.0;
    constexpr double barSamples = rate * 240.0 / tempo;      // 87471.07
    constexpr double sixteenthSamples = barSamples / 16.0;   // 5466.9

    enum Kind
    {
        none,
        percussive,
        sustained
    };

    struct Case
    {
        const char* name;
        float smooth;
        int loopStep;
        double loopSamples;
        Kind kind;
        int fadeLength;
    };

    const Case cases[] = {
        { "no smoothing jumps at every loop start", 0.5f, 5, barSamples, none, 0 },
        { "percussive 0.5 s", 0.0f, 5, barSamples, percussive, 22050 },
        { "percussive limited to A - 1 on short loops", 0.0f, 0, sixteenthSamples, percussive, 5465 },
        { "sustained 0.5 s", 1.0f, 5, barSamples, sustained, 22050 },
    };

    const auto in = sineSignal (3 * 87472 + 1000, testFrequency);

    for (const auto& c : cases)
    {
        const LoopGrid grid { c.loopSamples, 0.5 };
        std::vector<double> expected (in.size());

        for (int i = 0; i < (int) in.size(); ++i)
        {
            const auto k = grid.loopOf (i);
            expected[(size_t) i] = grid.replayOf (k, i);

            const auto nextStart = grid.loopStartSample (k + 1);
            const auto start = grid.loopStartSample (k);

            if (c.kind == percussive && i >= nextStart - c.fadeLength)
            {
                const auto g = (double) (i - (nextStart - c.fadeLength)) / c.fadeLength;
                expected[(size_t) i] = g * in[(size_t) i] + (1.0 - g) * expected[(size_t) i];
            }

            if (c.kind == sustained && i < start + c.fadeLength)
            {
                // Before the first loop there is only the silence before the start.
                const auto previous = k > 0 ? grid.replayOf (k - 1, i) : 0.0;
                const auto g = (double) (i - start) / c.fadeLength;
                expected[(size_t) i] = (1.0 - g) * previous + g * expected[(size_t) i];
            }
        }

        // Once with every loop start inside a segment, once with the second one on a segment start.
        for (const auto cutAtBoundary : { false, true })
        {
            EngineRig rig (rate, tempo);
            rig.data().smoothLength.setCell (c.smooth);
            rig.data().loopLength.setChoice (c.loopStep);

            std::set<int> cuts;
            if (cutAtBoundary)
                cuts.insert (grid.loopStartSample (2));
            else
                ASSERT_NE (grid.loopStartSample (2) % 512, 0);

            const auto out = runWithCuts (rig, in, cuts);
            EXPECT_LT (maxDifference (out, expected, 0), replayTolerance) << c.name << (cutAtBoundary ? ", cut" : "");

            if (c.kind == none)
            {
                const auto b = (size_t) grid.loopStartSample (1);
                EXPECT_GT (std::abs (out[b] - out[b - 1]), 0.05f) << "the restart is a jump (the input moves 0.014 per sample)";
            }
        }
    }
}

TEST (SlowDownTransport, PowerOffStillRecords)
{
    const LoopGrid grid { 88200.0, 0.5 };
    const auto in = sineSignal (88200, testFrequency);

    EngineRig rig;
    rig.data().smoothLength.setCell (0.5f);
    rig.data().powerOn.setChoice (0);
    rig.data().fadeIn.setChoice (0);   // "Instant"

    std::vector<float> out (in.size()), right (in.size());
    const auto switchOn = 52920;   // 0.6 of the bar

    for (int start = 0; start < (int) in.size(); start += 441)
    {
        if (start == switchOn)
            rig.data().powerOn.setChoice (1);

        rig.processSegment (in.data() + start, in.data() + start, out.data() + start, right.data() + start, 441);
    }

    for (int i = 0; i < switchOn; ++i)
        ASSERT_EQ (out[(size_t) i], in[(size_t) i]) << "power off passes the band, sample " << i;

    // Late in the loop it plays the input from about 0.4 of the bar, recorded while off.
    const auto i = 70000;
    EXPECT_NEAR (out[(size_t) i], grid.replayOf (0, i), replayTolerance);
    EXPECT_GT (std::abs (out[(size_t) i] - in[(size_t) i]), 0.1f);
}

TEST (SlowDownTransport, StartForgetsWhatWasRecordedBefore)
{
    // Two stages with the same history of song positions, one recorded loud noise before the
    // stop and the other silence. After the start both must sound exactly alike: the loops
    // reach back only as far as the start, as if the ring had been cleared.
    const auto noise = noiseSignal (100000, 7);
    const auto silence = std::vector<float> (noise.size(), 0.0f);
    const auto after = sineSignal (150000, 330.0);

    std::vector<float> outputs[2];
    const std::vector<float>* histories[2] = { &noise, &silence };

    for (int r = 0; r < 2; ++r)
    {
        EngineRig rig;
        rig.data().smoothLength.setCell (1.0f);
        rig.run (*histories[r]);

        rig.globals().playing = false;
        rig.run (std::vector<float> (5000, 0.5f));

        rig.globals().playing = true;
        rig.globals().songPosition = 2.0;   // half-way through a bar: the loop reaches back before the start
        outputs[r] = rig.run (after, 300);
    }

    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ (outputs[0][i], outputs[1][i]) << "sample " << i << " after the start";
}

TEST (SlowDownTransport, StartWithSilenceGivesSilence)
{
    EngineRig rig;
    rig.run (noiseSignal (100000, 3));
    rig.globals().playing = false;
    rig.run (std::vector<float> (512, 0.0f));
    rig.globals().playing = true;
    rig.globals().songPosition = 2.0;

    for (auto x : rig.run (std::vector<float> (60000, 0.0f)))
        ASSERT_EQ (x, 0.0f);
}

TEST (SlowDownReader, MatchesTheLiteralReader)
{
    DelayRing ring;
    ring.prepare (1 << 22);
    ring.restart();
    LiteralRing literalRing;
    const auto noise = noiseSignal (1 << 18, 11);
    const auto noiseRight = noiseSignal (1 << 18, 12);

    // A ring that has wrapped once, so reads cross the end of the arrays too.
    for (int pass = 0; pass < 17; ++pass)
        for (size_t start = 0; start < noise.size(); start += 512)
        {
            ring.write (noise.data() + start, noiseRight.data() + start, 512);
            literalRing.write (noise.data() + start, noiseRight.data() + start, 512);
        }

    ASSERT_EQ (ring.getWritePosition(), literalRing.writePosition % ring.length());

    RingReader reader (ring);
    LiteralReader literal (literalRing);
    std::mt19937 random (5);
    double worst = 0.0;
    int quadraticReads = 0, exactQuadratic = 0;

    const auto compare = [&] (int a, double x) {
        float l, r, literalLeft, literalRight;
        reader.read (a, x, l, r);
        literal.read (a, x, literalLeft, literalRight);
        worst = std::max ({ worst, (double) std::abs (l - literalLeft), (double) std::abs (r - literalRight) });

        if (x <= 31.0)
        {
            ++quadraticReads;
            exactQuadratic += l == literalLeft && r == literalRight ? 1 : 0;
        }
    };

    // Steady replays at each speed, from short delays (quadratic) into the sinc.
    for (const auto u : { 0.25, 0.5, 0.75 })
    {
        auto x = 0.3;
        for (int i = 0; i < 100000; ++i, x += u)
            compare (1 + i % 512, x);
    }

    // Jumps of every size, fractions next to whole samples, delays that cross the ring's end.
    std::uniform_real_distribution<double> delay (0.0, 4.0e6);
    std::uniform_real_distribution<double> small (0.0, 1.0e-4);
    for (int i = 0; i < 20000; ++i)
    {
        compare (1 + i % 512, delay (random));
        compare (1 + i % 512, std::floor (delay (random)) + 32.0 + small (random));
        compare (1 + i % 512, std::floor (delay (random)) + 33.0 - small (random));
        compare (1 + i % 512, ring.getWritePosition() + 10.0 + small (random) * 1e4);
    }

    reportWorst ("single reads", worst);
    EXPECT_LT (worst, literalTolerance);
    EXPECT_GT (quadraticReads, 200);
    EXPECT_EQ (exactQuadratic, quadraticReads) << "the quadratic form is the same arithmetic";
}

TEST (SlowDownReader, LongRunsStayWithTheLiteralStage)
{
    // Full-scale noise through the product's stage and the literal one, with the settings moving,
    // a stop and a start, and segments of many sizes.
    EngineContext context;
    auto& data = context.data();
    auto& globals = context.globals();
    globals.playing = true;
    data.loopLength.setChoice (3);
    data.mode.setChoice (1);
    data.smoothLength.setCell (1.0f);
    data.powerEnvelope.setConstant (1.0f);

    SlowDown product (context, data.work, data.loopLength, data.mode, data.powerEnvelope, data.smoothLength);
    product.prepareToPlay();
    LiteralSlowDown literal (context);

    const auto noise = noiseSignal (8 * 44100, 21);
    std::mt19937 random (9);
    std::uniform_int_distribution<int> blockSize (1, 512);
    float left[512], right[512];
    double worst = 0.0;
    size_t position = 0;

    struct Change
    {
        size_t at;
        int loopStep;
        int modeStep;
        float smooth;
        bool playing;
    };
    const Change changes[] = {
        { 44100, 2, 0, 0.0f, true },
        { 88200, 5, 2, 0.3f, true },
        { 132300, 5, 2, 0.3f, false },
        { 140000, 4, 1, 0.8f, true },
        { 220500, 0, 0, 0.5f, true },
        { 264600, 6, 1, 1.0f, true },
    };

    while (position < noise.size())
    {
        for (const auto& c : changes)
            if (position <= c.at && c.at < position + 512)
            {
                data.loopLength.setChoice (c.loopStep);
                data.mode.setChoice (c.modeStep);
                data.smoothLength.setCell (c.smooth);
                globals.playing = c.playing;
            }

        const auto n = (int) std::min ((size_t) blockSize (random), noise.size() - position);

        for (int i = 0; i < n; ++i)
        {
            left[i] = data.work.channel[0][i] = noise[position + (size_t) i];
            right[i] = data.work.channel[1][i] = -noise[position + (size_t) i];
        }

        data.work.full = true;
        product.process (n);
        literal.process (left, right, n);

        for (int i = 0; i < n; ++i)
            worst = std::max ({ worst, (double) std::abs (data.work.channel[0][i] - left[i]),
                                (double) std::abs (data.work.channel[1][i] - right[i]) });

        globals.advanceSongPosition (n);
        position += (size_t) n;
    }

    reportWorst ("long runs", worst);
    EXPECT_LT (worst, literalTolerance);
}
