#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    constexpr size_t mebibyte = 1 << 20;
    constexpr size_t channelBytes = DelayRing::capacity * sizeof (float);

    /** Bytes of a channel's pages that the system backs with memory, as the system reports them. */
    size_t residentBytes (const float* channel)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        std::vector<unsigned char> pages (channelBytes / page);
        EXPECT_EQ (mincore (const_cast<float*> (channel), channelBytes, pages.data()), 0);

        size_t resident = 0;
        for (auto p : pages)
            resident += (p & 1) != 0 ? page : 0;

        return resident;
    }

    /** The slow-down stage and the literal one, which keeps everything it records, side by side
        on full-scale stereo noise in segments of 512.
    */
    struct StagePair
    {
        StagePair (double rate, double tempo, int loopStep, int modeStep)
        {
            globals().setSampleRate (rate);
            globals().tempo = tempo;
            globals().playing = true;
            data().loopLength.setChoice (loopStep);
            data().mode.setChoice (modeStep);
            data().smoothLength.setCell (1.0f);
            data().powerEnvelope.setConstant (1.0f);
            product.prepareToPlay();
        }

        EngineData& data() { return context.data(); }
        EngineGlobals& globals() { return context.globals(); }

        /** Runs n segments and returns the largest difference between the stages' outputs.
            With the power envelope at 0 both only record.
        */
        double run (int segments)
        {
            const bool replaying = data().powerEnvelope.constant() != 0.0f;
            double worst = 0.0;
            float left[512], right[512];

            for (int segment = 0; segment < segments; ++segment)
            {
                for (size_t i = 0; i < 512; ++i)
                {
                    left[i] = data().work.channel[0][i] = noiseLeft[(position + i) % noiseLeft.size()];
                    right[i] = data().work.channel[1][i] = noiseRight[(position + i) % noiseRight.size()];
                }

                data().work.full = true;
                product.process (512);
                literal.process (left, right, 512, ! replaying);

                if (replaying)
                    for (size_t i = 0; i < 512; ++i)
                        worst = std::max ({ worst, (double) std::abs (data().work.channel[0][i] - left[i]),
                                            (double) std::abs (data().work.channel[1][i] - right[i]) });

                globals().advanceSongPosition (512);
                position += 512;
            }

            return worst;
        }

        EngineContext context;
        SlowDown product { context, data().work, data().loopLength, data().mode, data().powerEnvelope, data().smoothLength };
        LiteralSlowDown literal { context };
        const std::vector<float> noiseLeft = noiseSignal (1 << 20, 31);
        const std::vector<float> noiseRight = noiseSignal ((1 << 20) - 3, 32);
        size_t position = 0;
    };
}

TEST (RingMemory, HoldsTheHistoryOfItsRateOnceItIsPreparedAndGivesItBack)
{
    struct Case
    {
        double rate;
        size_t mostBytes;
    };

    // 2^22 samples a channel up to 96 kHz; at 192 kHz what 8 bars at "4x" reach at 40 BPM.
    const Case cases[] = { { 44100.0, 32 * mebibyte }, { 48000.0, 32 * mebibyte }, { 96000.0, 32 * mebibyte }, { 192000.0, 54 * mebibyte } };

    for (const auto& c : cases)
    {
        DelayRing ring;
        EXPECT_LT (ring.bytesHeld(), mebibyte) << c.rate << ": a ring that no host prepared holds one chunk";

        ring.prepare (SlowDown::historyKept (c.rate));
        const auto held = ring.bytesHeld();
        const auto resident = residentBytes (ring.leftData()) + residentBytes (ring.rightData());
        std::printf ("[ measured ] %.0f Hz: the ring holds %.2f MiB, the system backs %.2f MiB\n", c.rate,
                     (double) held / mebibyte, (double) resident / mebibyte);

        EXPECT_EQ (held, 2 * (size_t) ring.length() * sizeof (float)) << c.rate;
        EXPECT_GE (ring.length(), SlowDown::historyKept (c.rate)) << c.rate;
        EXPECT_LE (held, c.mostBytes) << c.rate;
        EXPECT_GE (resident, held) << c.rate << ": every page it uses is backed before audio runs";

        ring.release();
        EXPECT_LT (residentBytes (ring.leftData()) + residentBytes (ring.rightData()), mebibyte) << c.rate;
        EXPECT_LT (ring.bytesHeld(), mebibyte) << c.rate;
    }
}

TEST (RingMemory, PreparingAgainKeepsTheRecordingUnlessTheLengthChanges)
{
    // A host prepares again for a new block size in the middle of a song: the replay goes on
    // hearing what was recorded. A new sample rate starts the ring afresh, at its new length.
    struct Case
    {
        double firstRate, secondRate;
        bool kept;
    };

    const Case cases[] = { { 48000.0, 48000.0, true }, { 44100.0, 96000.0, true }, { 96000.0, 192000.0, false }, { 192000.0, 48000.0, false } };
    const auto noise = noiseSignal (512, 5);

    for (const auto& c : cases)
    {
        DelayRing ring;
        ring.prepare (SlowDown::historyKept (c.firstRate));

        for (int i = 0; i < 100; ++i)
            ring.write (noise.data(), noise.data(), 512);

        ring.prepare (SlowDown::historyKept (c.secondRate));
        EXPECT_EQ (ring.recordedSamples(), c.kept ? 51200 : 0) << c.firstRate << " -> " << c.secondRate;
        EXPECT_EQ (ring.length() >= SlowDown::historyKept (c.secondRate), true) << c.secondRate;
    }
}

TEST (RingMemory, ReadsPastTheRingAreSilence)
{
    // A short ring written far beyond its length: a read that reaches further back than the ring
    // (a loop longer than the longest history) would wrap round to its newest samples. It reads
    // as silence instead.
    DelayRing ring;
    ring.prepare (RingMemory::chunkLength);
    const auto noise = noiseSignal (512, 6);

    for (int written = 0; written < 8 * RingMemory::chunkLength; written += 512)
        ring.write (noise.data(), noise.data(), 512);

    ASSERT_EQ (ring.length(), RingMemory::chunkLength);
    RingReader reader (ring);
    const auto length = (double) ring.length();
    float left, right;

    for (const auto delay : { length + 40.0, length + 1000.5, 3.0 * length + 0.25 })
    {
        reader.read (1, delay, left, right);
        EXPECT_EQ (left, 0.0f) << delay;
        EXPECT_EQ (right, 0.0f) << delay;
    }

    reader.read (1, length / 2.0 + 0.5, left, right);
    EXPECT_NE (left, 0.0f) << "a read inside the ring hears what was recorded";
}

TEST (RingMemory, TheRingFollowsTheSampleRate)
{
    // 8 bars at "4x" and 40 BPM reach 36 s back: 7 million samples at 192 kHz, more than the
    // 2^22 a ring used to hold. Power stays off for most of the loop (only the recording runs),
    // then both stages replay its end, which reads furthest back.
    for (const auto rate : { 96000.0, 192000.0 })
    {
        EXPECT_GE (SlowDown::historyKept (rate), 0.75 * 48.0 * rate) << rate;

        StagePair pair (rate, 40.0, 8, 2);
        const auto loop = 48.0 * rate;
        pair.data().powerEnvelope.setConstant (0.0f);
        pair.run ((int) (loop - 40 * 512 - 1000) / 512);

        pair.data().powerEnvelope.setConstant (1.0f);
        EXPECT_LT (pair.run (40), literalTolerance) << rate;
    }
}

TEST (RingMemory, ReadsBeyondTheLongestRingAreSilence)
{
    // At 1 BPM an 8-bar loop at "4x" reaches 24 minutes back. The ring keeps the history of its
    // rate; what lies before that is silence, never newer audio in the wrong place.
    StagePair pair (48000.0, 1.0, 8, 2);
    pair.data().powerEnvelope.setConstant (0.0f);
    pair.run ((SlowDown::historyKept (48000.0) + 300000) / 512);

    pair.data().powerEnvelope.setConstant (1.0f);
    pair.data().smoothLength.setCell (0.5f);
    pair.globals().songPosition = 16.0;   // half-way: 35 million samples back
    float left[512], right[512];
    std::fill (left, left + 512, 0.5f);
    std::fill (right, right + 512, 0.5f);
    std::copy (left, left + 512, pair.data().work.channel[0]);
    std::copy (right, right + 512, pair.data().work.channel[1]);
    pair.data().work.full = true;
    pair.product.process (512);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (pair.data().work.channel[0][i], 0.0f) << i;
}

TEST (RingMemory, APreparedStageTakesNoPageFaultWhateverTheSongDoes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory takes page faults of its own";
#else
    // The audio thread's own page faults, as the system counts them, from the second segment of
    // a song on: a transport start, tempos that fall to a third and to a quarter in the last bar
    // of an 8-bar loop at "4x" (the replay reads 33.75 s back at once), a relocation into a slow
    // section, loop lengths and modes switched. Nothing runs beside the audio thread to help.
    const auto faultsSoFar = [] {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    };

    struct Step
    {
        double atBeat;   // into the song
        double tempo;
        double jumpTo;   // a relocation; negative: plays on
        int loopStep, modeStep;
    };

    // clang-format off
    const Step song[] = { { 0.0, 120.0, -1.0, 8, 2 }, { 30.0, 40.0, -1.0, 8, 2 }, { 34.0, 160.0, -1.0, 8, 2 },
                          { 62.0, 40.0, -1.0, 8, 2 }, { 66.0, 150.0, -1.0, 0, 0 }, { 70.0, 150.0, -1.0, 8, 2 },
                          { 80.0, 40.0, 350.5, 8, 2 } };
    // clang-format on

    for (const auto rate : { 48000.0, 96000.0 })
    {
        StagePair pair (rate, song[0].tempo, song[0].loopStep, song[0].modeStep);
        auto& product = pair.product;
        auto& work = pair.data().work;
        const auto noise = noiseSignal (512, 8);
        long faults = 0;
        int segments = 0;
        double beat = 0.0;

        for (size_t next = 0; next < std::size (song); ++next)
        {
            const auto& step = song[next];
            pair.globals().tempo = step.tempo;
            pair.data().loopLength.setChoice (step.loopStep);
            pair.data().mode.setChoice (step.modeStep);

            if (step.jumpTo >= 0.0)
                pair.globals().songPosition = step.jumpTo;

            const auto until = next + 1 < std::size (song) ? song[next + 1].atBeat : step.atBeat + 6.0;

            for (; beat < until; beat += step.tempo / 60.0 * 512 / rate, ++segments)
            {
                std::copy (noise.begin(), noise.end(), work.channel[0]);
                std::copy (noise.begin(), noise.end(), work.channel[1]);
                work.full = true;

                const auto before = faultsSoFar();
                product.process (512);
                faults += segments > 0 ? faultsSoFar() - before : 0;
                pair.globals().advanceSongPosition (512);
            }
        }

        std::printf ("[ measured ] %.0f Hz: %ld page faults in %d segments\n", rate, faults, segments);
        EXPECT_EQ (faults, 0) << rate;
    }
#endif
}
