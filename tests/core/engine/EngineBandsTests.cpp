/*
 * Runs the engine through an EngineRig and checks the stages around the slow-down: the power and
 * bypass envelope, the split into bands with solo, and the dry/wet mix. The tests set values in
 * the rig's data, process segments, then compare the output or the signals the engine leaves in
 * that data. Those signals describe the latest segment, so they are read before the next one is
 * processed. Several tests run one segment before changing a setting, because a first segment
 * takes its level at once while later changes ramp.
 */
#include "engine/PowerFade.h"
#include "tests/support/EngineTestSupport.h"
#include <gtest/gtest.h>

namespace
{
    /** Envelope samples of every segment, gathered while the rig runs silence. */
    std::vector<float> runAndRecordEnvelope (EngineRig& rig, int numSamples, int blockSize = 512)
    {
        std::vector<float> envelope;
        std::vector<float> silence ((size_t) blockSize, 0.0f), out ((size_t) blockSize), right ((size_t) blockSize);
        const auto& e = rig.data().powerEnvelope;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            // The last segment is shortened so that exactly numSamples values are recorded.
            const auto n = std::min (blockSize, numSamples - done);
            rig.processSegment (silence.data(), silence.data(), out.data(), right.data(), n);

            // at() is used because the envelope may be a ramp or a single constant, and samples
            // are wanted in both cases.
            for (int i = 0; i < n; ++i)
                envelope.push_back (e.at (i));
        }

        return envelope;
    }

    // The two edges of the slowed band as cell values. A low edge of 0 or a high edge of 1 means
    // that there is no edge on that side.
    struct Split
    {
        const char* name;
        float low;
        float high;
    };

    const Split bandCases[] = {
        { "both edges", 0.3f, 0.7f },
        { "lower edge only", 0.3f, 1.0f },
        { "upper edge only", 0.0f, 0.7f },
        { "no edge", 0.0f, 1.0f },
    };

    // Each run has a rig of its own, so no filter or ring history from one run can colour the next
    // and runs can be compared sample by sample.
    std::vector<float> runBands (const Split& split, bool solo, bool playing, const std::vector<float>& in)
    {
        EngineRig rig;
        rig.data().splitLow.setCell (split.low);
        rig.data().splitHigh.setCell (split.high);
        rig.data().soloBand.setChoice (solo ? 1 : 0);
        rig.globals().playing = playing;
        return rig.run (in, 500);
    }
}

TEST (EnginePowerFade, OneBarFadeInFollowsTheFloatRamp)
{
    EngineRig rig;
    rig.data().powerOn.setChoice (0);
    rig.data().fadeIn.setChoice (6);   // "1 Bar"
    runAndRecordEnvelope (rig, 512);
    EXPECT_FALSE (rig.data().powerEnvelope.full);
    EXPECT_EQ (rig.data().powerEnvelope.constant(), 0.0f) << "the first block starts off, without a ramp";

    rig.data().powerOn.setChoice (1);
    const auto envelope = runAndRecordEnvelope (rig, 100000);
    // One bar is 88200 samples at this tempo and rate, so the step is 1 / 88200. It is computed in
    // double and rounded once, as the exact comparisons below require.
    const auto step = (float) (120.0 / (16.0 * 15.0 * 44100.0));

    EXPECT_EQ (envelope[0], step);
    EXPECT_EQ (envelope[1], step + step);

    // Single-precision steps of 1.13e-5 add up with rounding: the level gets to 1 at the
    // 88274th sample, not at 88200.
    const auto firstAtOne = std::find (envelope.begin(), envelope.end(), 1.0f) - envelope.begin();
    // The first envelope sample is already one step up, so index n holds the level after n + 1
    // steps.
    EXPECT_EQ (firstAtOne + 1, 88274);

    for (size_t i = 1; i < (size_t) firstAtOne; ++i)
        ASSERT_LT (envelope[i - 1], envelope[i]);

    EXPECT_FALSE (rig.data().powerEnvelope.full) << "a finished ramp becomes a constant";
    EXPECT_EQ (rig.data().powerEnvelope.constant(), 1.0f);
}

TEST (EnginePowerFade, SwitchingOffHalfWayFallsBackFromTheReachedLevel)
{
    EngineRig rig;
    rig.data().powerOn.setChoice (0);
    rig.data().fadeIn.setChoice (6);
    rig.data().fadeOut.setChoice (5);   // "1/2": twice as steep
    runAndRecordEnvelope (rig, 512);

    rig.data().powerOn.setChoice (1);
    // Half a bar of a one-bar fade reaches about 0.5. Segments of 441 make the ramp carry its
    // level across many borders.
    const auto rising = runAndRecordEnvelope (rig, 44100, 441);
    const auto reached = rising.back();
    EXPECT_NEAR (reached, 0.5f, 1e-3f);

    rig.data().powerOn.setChoice (0);
    const auto falling = runAndRecordEnvelope (rig, 50000, 441);
    const auto fallStep = PowerFade::stepPerSample (5, 120.0, 44100.0);

    // The fall begins one step below the last level reached, which rules out a restart from 1. At
    // 1 / 44100 per sample, 0.5 takes about 22050 samples.
    EXPECT_EQ (falling[0], reached - fallStep);
    const auto firstAtZero = std::find (falling.begin(), falling.end(), 0.0f) - falling.begin();
    EXPECT_NEAR ((double) firstAtZero, 22050.0, 50.0);
    EXPECT_FALSE (rig.data().powerEnvelope.full);
}

TEST (EnginePowerFade, HostBypassRampsFastBothWaysWhilePowerStaysOn)
{
    EngineRig rig;
    rig.data().fadeIn.setChoice (6);   // "1 Bar": the user's fades are far slower than the bypass's
    rig.data().fadeOut.setChoice (6);
    runAndRecordEnvelope (rig, 512);
    const auto fast = PowerFade::stepPerSample (1, 120.0, 44100.0);

    // Switched while playing and again while stopped: a bypassed effect is out either way.
    for (const bool playing : { true, false })
    {
        SCOPED_TRACE (playing ? "playing" : "stopped");
        rig.globals().playing = playing;

        rig.data().hostBypassed = true;
        const auto falling = runAndRecordEnvelope (rig, 441, 147);
        // The fast ramp needs 177 steps. With segments of 147 it ends inside the second one, so it
        // also has to continue over a border.
        EXPECT_EQ (falling[0], 1.0f - fast);
        EXPECT_EQ (falling[176], 0.0f);
        EXPECT_GT (falling[175], 0.0f);
        // Bypass acts on the envelope alone and must leave the user's power switch as it was.
        EXPECT_EQ (rig.data().powerOn.choice(), 1);

        // Mix 0.5 would give 1.4 times the input of a stopped effect: bypassed it is the input.
        rig.data().mix.setCell (0.5f);
        const auto in = noiseSignal (2000, 7);
        // Compared exactly: a blend or band split that merely came close to the input would fail.
        EXPECT_EQ (rig.run (in, 500), in);
        rig.data().mix.setCell (1.0f);

        rig.data().hostBypassed = false;
        const auto rising = runAndRecordEnvelope (rig, 441, 147);
        EXPECT_EQ (rising[0], fast);
        EXPECT_EQ (rising[176], 1.0f);
        EXPECT_LT (rising[175], 1.0f);
    }
}

// While stopped nothing is delayed, so the bands must add up to the input. The small tolerance
// covers single-precision rounding in the split and the sum.
TEST (EngineBands, EveryBandCaseSumsBackWhenStopped)
{
    const auto in = noiseSignal (20000, 4);

    for (const auto& split : bandCases)
    {
        const auto out = runBands (split, false, false, in);

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1e-6f) << split.name << ", sample " << i;
    }
}

TEST (EngineBands, SoloKeepsOnlyTheSlowedBand)
{
    // The outer bands are never slowed, so what solo removes while playing is exactly what it
    // removes while stopped.
    const auto in = noiseSignal (100000, 5);

    for (const auto& split : bandCases)
    {
        const auto playing = runBands (split, false, true, in);
        const auto playingSolo = runBands (split, true, true, in);
        const auto stopped = runBands (split, false, false, in);
        const auto stoppedSolo = runBands (split, true, false, in);
        double removed = 0.0;

        for (size_t i = 0; i < in.size(); ++i)
        {
            // Subtracting the solo run cancels the slowed band, which both runs share, and leaves
            // the outer bands.
            ASSERT_NEAR (playing[i] - playingSolo[i], stopped[i] - stoppedSolo[i], 2e-6f) << split.name << ", sample " << i;
            removed = std::max (removed, (double) std::abs (playing[i] - playingSolo[i]));
        }

        // The largest difference is checked too, since the comparison above would also pass if
        // solo removed nothing at all.
        if (split.low == 0.0f && split.high == 1.0f)
        {
            EXPECT_EQ (removed, 0.0) << "without edges everything goes through the slow-down stage";
        }
        else
        {
            EXPECT_GT (removed, 0.1) << split.name;
        }

        // Guards against a slow-down stage that passes its input through, which the difference
        // checks could not notice.
        EXPECT_GT (std::abs (playingSolo[50000] - in[50000]), 1e-3f) << split.name << ": the band is slowed";
    }
}

TEST (EngineMix, StoppedTransportFollowsTheEqualPowerLaw)
{
    const auto in = noiseSignal (2000, 6);

    for (const auto m : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        EngineRig rig;
        rig.data().mix.setCell (m);
        rig.globals().playing = false;
        const auto out = rig.run (in);

        const auto a = 1.5707964f * m;
        for (size_t i = 0; i < in.size(); ++i)
        {
            // Dry and wet are equal here, so the gain is sin (a) + cos (a). At mix 1 the input is
            // expected untouched, because the cosine of the float nearest to pi / 2 is not quite
            // 0. The terms stay in single precision, as the comparison is exact.
            const auto expected = m < 1.0f ? in[i] * std::sin (a) + in[i] * std::cos (a) : in[i];
            ASSERT_EQ (out[i], expected) << "mix " << m << ", sample " << i;
        }

        if (m == 0.5f)
        {
            EXPECT_NEAR (out[100] / in[100], 1.41421356f, 1e-5f);
        }
    }
}

TEST (EngineMix, DefaultPresetSkipsTheBlendExactly)
{
    EngineRig rig;
    const auto in = noiseSignal (512, 8);
    std::vector<float> out (512), right (512);
    int differences = 0;

    for (int block = 0; block < 200; ++block)
    {
        rig.processSegment (in.data(), in.data(), out.data(), right.data(), 512);

        // Equality to the last bit shows that no gain was applied, not even one that rounds to
        // almost 1.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out[(size_t) i], rig.data().work.channel[0][i]) << "the output is the slowed band itself";
    }

    // A mix a hair below 1 does blend, and that shows in the last bits.
    rig.data().mix.setCell (0.99999f);
    for (int block = 0; block < 20; ++block)
    {
        rig.processSegment (in.data(), in.data(), out.data(), right.data(), 512);
        for (int i = 0; i < 512; ++i)
            differences += out[(size_t) i] != rig.data().work.channel[0][i] ? 1 : 0;
    }

    EXPECT_GT (differences, 0);
}

TEST (EngineMix, MixJumpGlidesAndSettles)
{
    EngineRig rig;
    rig.globals().playing = false;
    const auto in = std::vector<float> (512, 0.5f);
    std::vector<float> out (512), right (512);
    // Settles the mix at its default of 1, so that the change below has a level to glide from.
    rig.processSegment (in.data(), in.data(), out.data(), right.data(), 512);

    rig.data().mix.setCell (0.0f);
    const auto& mix = rig.data().mixSignal;
    float previous = 1.0f;
    int blocks = 0;

    for (; blocks < 200; ++blocks)
    {
        rig.processSegment (in.data(), in.data(), out.data(), right.data(), 512);

        // A constant signal marks the end of the glide. Leaving here keeps this segment's output
        // for the last check.
        if (! mix.full)
            break;

        for (int i = 0; i < 512; ++i)
        {
            // previous carries over from segment to segment, so a jump upwards at a border would
            // fail as well.
            ASSERT_LE (mix.samples[i], previous) << "a glide, no jump or overshoot";
            previous = mix.samples[i];
        }
    }

    EXPECT_GT (blocks, 5) << "it glides for a while";
    // 40 segments of 512 are 20480 samples, or 0.46 s at 44.1 kHz.
    EXPECT_LT (blocks, 40) << "and settles within half a second";
    EXPECT_LE (previous, 0.00006103515625f) << "within 2^-14 of the target";
    EXPECT_EQ (mix.constant(), 0.0f) << "then it is the target itself";
    EXPECT_EQ (out[0], 0.5f) << "the dry signal alone";
}
