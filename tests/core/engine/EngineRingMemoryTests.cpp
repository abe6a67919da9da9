#include "engine/RingPreparer.h"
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
        double firstTempo;   // 20 s at each tempo
        double lastTempo;
        size_t mostBytes;
    };

    // An 8-bar loop at "4x" reaches 12 s back at 120 BPM, and the ring holds twice that for a
    // tempo that drops to half. A ring that grew for 60 BPM shrinks when it holds more than a
    // third more than it needs.
    const Case cases[] = {
        { "48 kHz, 120 BPM", 48000.0, 120.0, 120.0, 9 * mebibyte },
        { "44.1 kHz, 120 BPM", 44100.0, 120.0, 120.0, 9 * mebibyte },
        { "48 kHz, 480 BPM", 48000.0, 480.0, 480.0, 3 * mebibyte },
        { "48 kHz, 60 BPM then 120 BPM", 48000.0, 60.0, 120.0, 9 * mebibyte },
    };

    const auto noise = noiseSignal (512, 4);

    for (const auto& c : cases)
    {
        DelayRing ring;
        int kept = 0;

        for (const auto tempo : { c.firstTempo, c.lastTempo })
        {
            kept = SlowDown::historyToKeep (c.rate, tempo);

            for (int written = 0; written < 20 * c.rate; written += 512)
            {
                ring.keepHistory (kept);
                ring.write (noise.data(), noise.data(), 512);
            }

            prepareRingsNow();
        }

        const auto held = ring.bytesHeld();
        const auto resident = residentBytes (ring.leftData()) + residentBytes (ring.rightData());

        std::printf ("[ measured ] %s: ring holds %.2f MiB, the system backs %.2f MiB\n", c.name,
                     (double) held / mebibyte, (double) resident / mebibyte);
        EXPECT_LE (held, c.mostBytes) << c.name;
        EXPECT_LE (resident, held) << c.name << ": the system backs no more than the ring counts";
        EXPECT_GE (resident, 2 * (size_t) kept * sizeof (float)) << c.name << ": what a loop can reach is kept";
    }

    // An instance whose transport never ran holds one chunk.
    DelayRing idle;
    prepareRingsNow();
    EXPECT_EQ (idle.bytesHeld(), 2 * (size_t) RingMemory::chunkLength * sizeof (float));
    EXPECT_LT (idle.bytesHeld(), mebibyte);
}

TEST (RingMemory, StartTakesTheWholeLengthAtOnce)
{
    // A transport start keeps nothing, so the ring takes the length its tempo wants there and
    // then, and the preparer backs it behind the writer.
    DelayRing ring;
    const auto wanted = SlowDown::historyToKeep (48000.0, 120.0);
    ring.keepHistory (wanted);
    ring.restart();

    EXPECT_GE (ring.length(), wanted);
    EXPECT_EQ (ring.length() % RingMemory::chunkLength, 0);
    EXPECT_EQ (ring.getWritePosition(), 0);
}

TEST (RingMemory, ChangingLengthChangesNoSample)
{
    // The tempo falls from 480 to 120 BPM, rises again and falls again: the ring grows, shrinks
    // and gives its memory back (the preparer's pass comes every 48 segments), and grows again.
    // Recording with the power off (which is quick) for long enough that it has changed length
    // and recorded what the new tempo's loops reach, loop lengths and modes that reach as far
    // back as the ring keeps then replay exactly what the literal stage replays.
    StagePair pair (48000.0, 480.0, 5, 1);

    struct Setting
    {
        int loopStep;
        int modeStep;
        float smooth;
    };

    const Setting settings[] = { { 8, 1, 1.0f }, { 0, 0, 0.0f }, { 7, 0, 1.0f }, { 8, 0, 0.5f }, { 6, 1, 0.8f } };

    for (const auto tempo : { 480.0, 120.0, 480.0, 120.0 })
    {
        pair.globals().tempo = tempo;
        pair.data().powerEnvelope.setConstant (0.0f);
        const auto end = pair.position + (1 << 21);

        while (pair.position < end)
        {
            pair.run (48);
            prepareRingsNow();
        }

        pair.data().powerEnvelope.setConstant (1.0f);
        double worst = 0.0;

        for (const auto& s : settings)
        {
            pair.data().loopLength.setChoice (s.loopStep);
            pair.data().mode.setChoice (s.modeStep);
            pair.data().smoothLength.setCell (s.smooth);
            worst = std::max (worst, pair.run (40));
            prepareRingsNow();
        }

        EXPECT_LT (worst, literalTolerance) << tempo << " BPM";
    }
}

TEST (RingMemory, ReadsPastTheRingAreSilence)
{
    // A ring kept short, as for a fast tempo, and written far beyond its length: a read that
    // reaches further back than the ring (as right after a sudden drop in tempo, before the
    // ring has grown) would wrap round to its newest samples. It reads as silence instead.
    DelayRing ring;
    ring.keepHistory (RingMemory::chunkLength);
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

TEST (RingMemory, TheLongestRingFollowsTheSampleRate)
{
    // 8 bars at "4x" and 40 BPM reach 36 s back: 7 million samples at 192 kHz, more than the
    // 2^22 a ring used to hold. Power stays off for most of the loop (only the recording runs),
    // then both stages replay its end, which reads furthest back.
    for (const auto rate : { 96000.0, 192000.0 })
    {
        EXPECT_GE (SlowDown::historyToKeep (rate, 40.0), 0.75 * 48.0 * rate) << rate;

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
    // At 1 BPM an 8-bar loop at "4x" reaches 24 minutes back. The ring keeps its longest
    // history; what lies before that is silence, never newer audio in the wrong place.
    StagePair pair (48000.0, 1.0, 8, 2);
    pair.data().powerEnvelope.setConstant (0.0f);
    pair.run ((SlowDown::longestHistory (48000.0) + 300000) / 512);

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

TEST (RingMemory, APreparedRingTakesNoPageFault)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory takes page faults of its own";
#else
    // The audio thread's own page faults, as the system counts them, while a ring that the
    // preparer has backed is written and read: through a transport start, a tempo that drops
    // to half (the ring grows at its end) and one that rises again (it shrinks).
    const auto faultsSoFar = [] {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    };

    DelayRing ring;
    RingReader reader (ring);
    const auto noise = noiseSignal (512, 8);
    float left[512], right[512];
    long faults = 0;

    const auto play = [&] (double tempo, int samples) {
        ring.keepHistory (SlowDown::historyToKeep (48000.0, tempo));
        prepareRingsNow();

        for (int written = 0; written < samples; written += 512)
        {
            const auto before = faultsSoFar();
            ring.keepHistory (SlowDown::historyToKeep (48000.0, tempo));
            ring.write (noise.data(), noise.data(), 512);
            auto delay = 0.6 * written;
            reader.readRun (512, delay, 0.5, 512, left, right);
            faults += faultsSoFar() - before;
        }
    };

    play (120.0, 4096);   // the stack and the reader's tables, before counting
    faults = 0;
    ring.restart();
    play (120.0, 3 << 20);
    const auto before = ring.length();
    play (60.0, 3 << 20);
    EXPECT_GT (ring.length(), before) << "the ring grew";
    play (120.0, 5 << 20);
    EXPECT_EQ (ring.length(), before) << "and shrank again";
    EXPECT_EQ (faults, 0);
#endif
}

TEST (RingPreparer, SleepsWhileNoRingIsWritten)
{
    // An idle session costs no wake-ups: once no ring has been written for a while the preparer
    // waits until a host thread wakes it, which the processor's timer does only when a ring was
    // written since.
    juce::SharedResourcePointer<RingPreparer> preparer;
    DelayRing ring;
    const auto noise = noiseSignal (512, 9);

    const auto waitFor = [&] (bool sleeping) {
        for (int i = 0; i < 500 && preparer->isSleeping() != sleeping; ++i)
            juce::Thread::sleep (10);
        return preparer->isSleeping() == sleeping;
    };

    ring.write (noise.data(), noise.data(), 512);
    EXPECT_TRUE (waitFor (true)) << "asleep after a second without writes";

    preparer->wakeIfRingsWereWritten();
    juce::Thread::sleep (50);
    EXPECT_TRUE (preparer->isSleeping()) << "nothing written: it sleeps on";

    ring.write (noise.data(), noise.data(), 512);
    preparer->wakeIfRingsWereWritten();
    EXPECT_TRUE (waitFor (false)) << "a ring was written: it looks again";
}
