#include "EngineOracle.h"
#include "EngineTestSupport.h"
#include "engine/RingPreparer.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    constexpr size_t mebibyte = 1 << 20;
    constexpr size_t channelBytes = DelayRing::size * sizeof (float);

    /** The preparer's pass over every ring, made here, so that what it has given back is known. */
    void prepareRingsNow()
    {
        juce::SharedResourcePointer<RingPreparer>()->prepareAll();
    }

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

                globals().songPosition += globals().tempo / 60.0 * 512 / globals().sampleRate;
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

TEST (RingMemory, HoldsOnlyWhatItsReadsCanReach)
{
    struct Case
    {
        const char* name;
        double rate;
        double tempo;
        int modeStep;
        bool restart;   // just before the end
        size_t mostBytes;
    };

    // 20 s written; an 8-bar loop at 120 BPM reaches 8 s back at "2x" and at "1.5x".
    const Case cases[] = {
        { "48 kHz, 120 BPM, 2x", 48000.0, 120.0, 1, false, 4 * mebibyte },
        { "44.1 kHz, 120 BPM, 1.5x", 44100.0, 120.0, 0, false, 4 * mebibyte },
        { "48 kHz, 120 BPM, 2x, after a restart", 48000.0, 120.0, 1, true, mebibyte / 2 },
    };

    const auto noise = noiseSignal (512, 4);

    for (const auto& c : cases)
    {
        DelayRing ring;
        const auto kept = SlowDown::historyToKeep (c.rate, c.tempo, c.modeStep);
        ring.keepHistory (kept);

        for (int written = 0; written < 20 * c.rate; written += 512)
        {
            if (c.restart && written + 1024 >= 20 * c.rate)
                ring.restart();

            ring.write (noise.data(), noise.data(), 512);
        }

        prepareRingsNow();
        const auto held = ring.bytesHeld();
        const auto resident = residentBytes (ring.leftData()) + residentBytes (ring.rightData());

        std::printf ("[ measured ] %s: ring holds %.2f MiB, the system backs %.2f MiB\n", c.name,
                     (double) held / mebibyte, (double) resident / mebibyte);
        EXPECT_LE (held, c.mostBytes) << c.name;
        EXPECT_LE (resident, held) << c.name << ": the system backs no more than the ring counts";

        if (! c.restart)
        {
            EXPECT_GE (resident, 2 * (size_t) kept * sizeof (float)) << c.name << ": what a loop can reach is kept";
        }
    }
}

TEST (RingMemory, GivingMemoryBackChangesNoSample)
{
    // At 480 BPM the ring keeps about 2.3 s. Over more than a whole ring of audio (recorded with
    // the power off, which is quick), with the preparer's pass every 48 segments, chunks are
    // given back and backed again many times; then loop lengths and modes that reach as far back
    // as the ring keeps replay exactly what the literal stage replays.
    StagePair pair (48000.0, 480.0, 5, 1);
    pair.data().powerEnvelope.setConstant (0.0f);

    while (pair.position < (size_t) DelayRing::size + 100000)
    {
        pair.run (48);
        prepareRingsNow();
    }

    pair.data().powerEnvelope.setConstant (1.0f);

    struct Setting
    {
        int loopStep;
        int modeStep;
        float smooth;
    };

    const Setting settings[] = { { 8, 1, 1.0f }, { 0, 0, 0.0f }, { 7, 0, 1.0f }, { 8, 0, 0.5f }, { 6, 1, 0.8f } };
    double worst = 0.0;

    for (const auto& s : settings)
    {
        pair.data().loopLength.setChoice (s.loopStep);
        pair.data().mode.setChoice (s.modeStep);
        pair.data().smoothLength.setCell (s.smooth);
        worst = std::max (worst, pair.run (40));
        prepareRingsNow();
    }

    EXPECT_LT (worst, literalTolerance);
}

TEST (RingMemory, EightBarsAtTheSlowestTempoStayWithTheLiteralStage)
{
    // The host's tempo reaches the engine as at least 1 BPM. There an 8-bar loop at "4x" reaches
    // further back than the ring holds: the ring keeps all of it, and reads wrap as they always
    // did. Power stays off while more than a ring is recorded (only the recording runs), then
    // both stages replay.
    StagePair pair (48000.0, 1.0, 8, 2);
    pair.data().powerEnvelope.setConstant (0.0f);
    pair.run ((DelayRing::size + 300000) / 512);

    pair.data().powerEnvelope.setConstant (1.0f);
    EXPECT_LT (pair.run (40), literalTolerance);
}
