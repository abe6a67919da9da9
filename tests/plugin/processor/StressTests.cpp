#include "tests/support/TestProcessor.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// Host threads, the message thread and the audio thread all at once, as a busy host drives the
// plug-in. Run under ThreadSanitizer it shows any unsynchronised access between them.
TEST (Stress, HostEditorAndAudioThreadsShareTheParameterModel)
{
    TestProcessor processor;
    TestPlayHead playHead;
    playHead.set (128.0, 0.0, true);
    processor.setPlayHead (&playHead);

    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);
    RecordingListener mixListener (editor, 28), loopListener (editor, 8);

    std::atomic<bool> running { true };
    constexpr int hostWrites = 20000;
    constexpr int blocks = 3000;

    auto hostThread = [&] (unsigned seed) {
        std::mt19937 random (seed);
        for (int i = 0; i < hostWrites; ++i)
        {
            const auto index = (int) (random() % 48);
            processor.setParameter (index, (float) (random() % 1000) / 999.0f);
            juce::ignoreUnused (processor.getParameter (index), processor.getParameterText (index));
        }
    };

    std::thread hostA (hostThread, 1u), hostB (hostThread, 2u);

    std::thread audio ([&] {
        std::mt19937 random (3);
        juce::AudioBuffer<float> buffer (2, 1300);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            buffer.setSize (2, 1 + (int) (random() % 1300), false, false, true);
            buffer.clear();
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }

        running = false;
    });

    std::mt19937 random (4);
    while (running)
    {
        const auto index = (int) (random() % 48);
        editor.beginParameterGesture (index);
        processor.setParameterFromEditor (index, (float) (random() % 100) / 99.0f, true);
        editor.endParameterGesture (index);

        processor.advanceClock (37);
        processor.runTimer();
        editor.deliverParameterChanges();
        editor.getEventDispatcher().deliverQueued();
        editor.timerCallback();   // every control's tick: the fade level, the scope's traces
    }

    hostA.join();
    hostB.join();
    audio.join();

    // Once everything has settled, engine, host and editor agree.
    processor.advanceClock (AudioProcessorBase::holdTimeMs + 1);
    runBlock (processor, 16);
    editor.deliverParameterChanges();

    // Every slot, not just the busiest: a change that found the queue full must not be lost.
    for (int i = 0; i < 48; ++i)
    {
        const auto& r = processor.record (i);
        if (r.reserved != 0)
            continue;

        const auto shown = processor.getParameter (i);
        if (r.isStepped())
        {
            EXPECT_EQ (r.choice(), ParameterRecord::choiceIndex (shown, r.steps)) << i;
            EXPECT_EQ (editor.getCachedValue (i).choice, r.choice()) << i;
        }
        else
        {
            EXPECT_FLOAT_EQ (r.cell(), shown) << i;
            EXPECT_FLOAT_EQ (editor.getCachedValue (i).value, shown) << i;
        }
    }

    processor.setPlayHead (nullptr);
}

namespace
{
    /** Closes an editor but keeps its memory, filled with a pattern, until the audio thread has
        run a few more blocks; then frees it. False when any byte of the gone editor changed, that
        is when anything wrote into it after it closed. Without this the fault would show only as
        a crash, or not at all, outside the sanitizers.
    */
    bool closeAndWatch (std::unique_ptr<juce::AudioProcessorEditor>& holder, const std::atomic<int>& blocksRun)
    {
        constexpr unsigned char pattern = 0xa5;
        auto* storage = static_cast<unsigned char*> (dynamic_cast<void*> (holder.get()));
        holder.release()->~AudioProcessorEditor();
        std::memset (storage, pattern, sizeof (AudioEditor));

        for (const auto target = blocksRun.load() + 3; blocksRun.load() < target;)
            std::this_thread::yield();

        const auto untouched = std::all_of (storage, storage + sizeof (AudioEditor), [] (unsigned char b) { return b == pattern; });
        ::operator delete (storage, std::align_val_t { alignof (AudioEditor) });
        return untouched;
    }
}

TEST (Stress, ClosingTheEditorWhileAudioRunsNeverWritesIntoAGoneEditor)
{
    static_assert (alignof (AudioEditor) > __STDCPP_DEFAULT_NEW_ALIGNMENT__, "closeAndWatch frees the editor as one allocated with its alignment");

    TestProcessor processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocksRun { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        std::mt19937 random (5);

        while (running)
        {
            processor.setParameter (28, (float) (random() % 100) / 99.0f);
            processor.setParameter (8, (float) (random() % 9) / 9.0f);
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++blocksRun;
        }
    });

    processor.advanceClock (AudioProcessorBase::holdTimeMs + 1);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Each opening builds the whole editor, which the sanitizers make slow; fewer openings still
    // meet the audio thread at every stage of the editor's life.
    constexpr int openings = 40;
#else
    constexpr int openings = 200;
#endif

    int writtenAfterClosing = 0;
    for (int i = 0; i < openings; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> holder;
        auto& editor = openEditor (processor, holder);
        editor.deliverParameterChanges();
        editor.getEventDispatcher().deliverQueued();
        if (! closeAndWatch (holder, blocksRun))
            ++writtenAfterClosing;
    }

    running = false;
    audio.join();
    EXPECT_EQ (writtenAfterClosing, 0) << "of " << openings << " editors";
}

// A host saves while the user loads the default preset and another restore runs: every saved
// record is one of the two whole states, never a mix of them.
TEST (Stress, SavesNeverSeeAHalfLoadedState)
{
    TestProcessor processor;
    processor.setParameterFromEditor (28, 0.25f, false);
    processor.setParameterFromEditor (8, 0.0f, false);
    processor.changeProgramName (0, "Other");
    juce::MemoryBlock other, defaults;
    processor.getStateInformation (other);
    processor.loadDefaultPreset();
    processor.getStateInformation (defaults);
    ASSERT_NE (other, defaults);

    std::atomic<bool> running { true };
    std::thread messageThread ([&] {
        for (int i = 0; i < 2000; ++i)
            processor.loadDefaultPreset();
        running = false;
    });

    std::thread restoringHost ([&] {
        while (running)
            processor.setStateInformation (other.getData(), (int) other.getSize());
    });

    int saves = 0;
    while (running)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        if (saved != other && saved != defaults)
        {
            ADD_FAILURE() << "a torn state after " << saves << " saves";
            break;
        }
        ++saves;
    }

    messageThread.join();
    restoringHost.join();
}

// The user loads the default preset and a host restores a state while the audio plays and a host
// thread reads the values: the audio stays finite, and once the loads stop the engine, the host
// and the next save all hold the last state loaded.
TEST (Stress, TheDefaultPresetAndRestoresLoadDuringPlayback)
{
    TestProcessor processor;
    TestPlayHead playHead;
    playHead.set (93.7, 0.0, true);
    processor.setPlayHead (&playHead);

    processor.setParameterFromEditor (28, 0.25f, false);
    processor.setParameterFromEditor (8, 0.0f, false);
    juce::MemoryBlock other, defaults;
    processor.getStateInformation (other);
    processor.loadDefaultPreset();
    processor.getStateInformation (defaults);
    ASSERT_NE (other, defaults);

    std::atomic<bool> running { true }, finite { true };

    std::thread audio ([&] {
        std::mt19937 random (6);
        juce::AudioBuffer<float> buffer (2, 700);
        juce::MidiBuffer midi;

        while (running)
        {
            buffer.setSize (2, 1 + (int) (random() % 700), false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, (float) (random() % 2001) / 1000.0f - 1.0f);

            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        finite = false;
        }
    });

    std::thread hostReader ([&] {
        for (int i = 0; running; ++i)
            juce::ignoreUnused (processor.getParameter (i % 48), processor.getParameterText (i % 48));
    });

    for (int i = 0; i < 300; ++i)
    {
        if (i % 2 == 0)
            processor.loadDefaultPreset();
        else
            processor.setStateInformation (other.getData(), (int) other.getSize());

        processor.advanceClock (7);
        processor.runTimer();
    }

    running = false;
    audio.join();
    hostReader.join();
    EXPECT_TRUE (finite);

    processor.advanceClock (AudioProcessorBase::holdTimeMs + 1);
    runBlock (processor, 16);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (saved, other);
    EXPECT_FLOAT_EQ (processor.getParameter (28), 0.25f);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.25f);
    processor.setPlayHead (nullptr);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
