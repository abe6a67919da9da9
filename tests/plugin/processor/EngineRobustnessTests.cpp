/*
 * Puts the engine under conditions that a plain listening test would miss: memory allocation on
 * the audio thread, a missing play head, NaN and infinity in the input, and long silence after
 * sound. For the first, the global operator new is replaced by one that counts while a guard is
 * open on the calling thread. The other tests compare output samples, either of a whole processor
 * or of an engine rig whose parameters are set directly.
 */
#include "processor/AudioProcessor.h"
#include "tests/support/EngineTestSupport.h"
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// ---------------------------------------------------------------------------------------------
// An allocation guard: every global operator new of this test binary goes through here, and
// a thread that has opened a guard counts its own calls. Other threads are not disturbed.

namespace
{
    thread_local bool countingAllocations = false;
    // One counter for all threads, set to zero by each new guard, so guards on two threads at once
    // would spoil each other's figures.
    std::atomic<int> allocationsCounted { 0 };

    void* allocate (std::size_t size)
    {
        if (countingAllocations)
            allocationsCounted.fetch_add (1);

        // malloc (0) may return null, which would look like a failure here; operator new must
        // return a pointer even for size 0.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    // Not to be nested: an inner guard would reset the count and, on closing, end the counting for
    // the outer one too.
    struct AllocationGuard
    {
        AllocationGuard()
        {
            allocationsCounted = 0;
            countingAllocations = true;
        }
        ~AllocationGuard() { countingAllocations = false; }
        int count() const { return allocationsCounted.load(); }
    };
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// Callers of this form expect null on failure, and an exception leaving a noexcept function would
// end the program.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
// GCC sees free() behind an inlined delete and takes the memory for operator new's, not for the
// malloc() that the replacement above hands out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept
{
    // Every form of delete must use free, since allocate takes its memory from malloc.
    std::free (p);
}
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

// ---------------------------------------------------------------------------------------------

namespace
{
    class ScriptedPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override { return info; }

        void set (double bpm, double ppq, bool playing)
        {
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
        }

        PositionInfo info;
    };

    bool isFinite (const std::vector<float>& s, size_t from)
    {
        // A start at or past the end checks nothing and gives true.
        for (size_t i = from; i < s.size(); ++i)
            if (! std::isfinite (s[i]))
                return false;
        return true;
    }
}

TEST (EngineAudioThread, NoAllocationAcrossManyBlocks)
{
    AudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 4096);
    // Buffers are set up here, outside any guard; 4096 is also the largest block below.
    processor.prepareToPlay (48000.0, 4096);
    ScriptedPlayHead head;
    processor.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    const auto noise = noiseSignal (4096, 2);
    const int sizes[] = { 512, 1, 4096, 300, 1024, 17, 513, 2048, 64, 1300 };
    double ppq = 0.0;
    int allocations = 0;

    for (int block = 0; block < 400; ++block)
    {
        const auto n = sizes[block % 10];
        // Blocks 0 to 73 play, 74 to 110 are stopped, and 111 starts again.
        const auto playing = (block / 37) % 3 != 2;   // stops and starts now and then

        // Host-thread work between blocks: automation of the effect's parameters.
        processor.setParameter (12, (float) (block % 3) / 3.0f);
        processor.setParameter (20, (float) (block % 7) / 7.0f);
        processor.setParameter (24, block % 5 == 0 ? 0.0f : 0.2f);
        processor.setParameter (28, block % 4 == 0 ? 1.0f : 0.6f);
        processor.setParameter (4, block % 50 < 40 ? 1.0f : 0.0f);
        head.set (120.0 + block % 9, ppq, playing);

        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise.data(), n);

        {
            // The scope holds processBlock alone, so allocations made by the host's side of the
            // loop are not counted.
            AllocationGuard guard;
            processor.processBlock (buffer, midi);
            // Read while the guard is open and summed up, because the next guard starts again from
            // zero.
            allocations += guard.count();
        }

        // Moves on at 120 BPM even when the block's tempo is higher. At 128 BPM a block of 4096
        // leaves the reported position about 0.011 beats behind, so the engine also meets small
        // jumps.
        ppq += 2.0 * n / 48000.0;
    }

    processor.setPlayHead (nullptr);
    EXPECT_EQ (allocations, 0);
}

TEST (EngineAudioThread, NoPlayHeadSlowsNothing)
{
    AudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    const auto in = noiseSignal (512, 3);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 400; ++block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data(), 512);

        processor.processBlock (buffer, midi);

        // Without a play head the transport counts as stopped, and the input must come out
        // unchanged to the bit, over more than four seconds.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), in[(size_t) i]) << "block " << block << ", sample " << i;
    }
}

TEST (EngineAudioThread, NonFiniteBurstHealsWithinOneLoop)
{
    // Every stage with state in use: both crossovers, the sustained crossfade (which reads the
    // previous loop), a blend of dry and wet.
    EngineRig rig;
    rig.data().splitLow.setCell (0.2f);
    rig.data().splitHigh.setCell (0.8f);
    rig.data().loopLength.setChoice (3);   // a quarter note: 22050 samples
    rig.data().smoothLength.setCell (1.0f);
    rig.data().mix.setCell (0.8f);

    auto in = noiseSignal (6 * 22050, 13);
    const size_t burstStart = 30000, burstEnd = 30300;

    // The burst lies inside the second loop, which runs from 22050 to 44100, and cycles through
    // NaN, plus and minus infinity.
    for (size_t i = burstStart; i < burstEnd; ++i)
        in[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                           : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());

    // With silence as input, anything not finite after the burst can come only from what the
    // engine has stored.
    std::fill (in.begin() + (long) burstEnd, in.end(), 0.0f);

    const auto out = rig.run (in, 500);
    EXPECT_FALSE (isFinite (out, burstStart)) << "the burst does come through";
    // The check begins at sample 52414, a little more than one loop after the burst.
    EXPECT_TRUE (isFinite (out, burstEnd + 22050 + 64)) << "one loop after the burst all is finite again";
}

TEST (EngineAudioThread, NoSubnormalOutputAfterLongSilence)
{
    // No denormal flushing here: the engine itself must keep away from subnormal numbers.
    struct Setting
    {
        float low, high, mix;
        int fadeOutStep;
    };
    const Setting settings[] = { { 0.3f, 0.7f, 0.6f, 10 }, { 0.0f, 1.0f, 1.0f, 1 }, { 0.5f, 1.0f, 0.3f, 8 } };

    for (const auto& s : settings)
    {
        // A new rig for each setting, so no filter or loop content carries over.
        EngineRig rig;
        rig.data().splitLow.setCell (s.low);
        rig.data().splitHigh.setCell (s.high);
        rig.data().mix.setCell (s.mix);
        rig.data().fadeOut.setChoice (s.fadeOutStep);
        rig.data().loopLength.setChoice (2);

        // Loud noise first, so that the filters and the loop have something to decay from.
        rig.run (noiseSignal (44100, 17));
        rig.data().powerOn.setChoice (0);   // and a slow fade out on top
        const auto out = rig.run (std::vector<float> (30 * 44100, 0.0f));

        // An exact zero passes; what must not appear is a nonzero value below the smallest normal
        // float, about 1.2e-38.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NE (std::fpclassify (out[i]), FP_SUBNORMAL) << "sample " << i;
    }
}
