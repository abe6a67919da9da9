/*
 * Writes parameter values the way a host or an editor does and checks three views of the result:
 * the value the host reads back, the cell the engine uses and what the editor is told. A write
 * normally waits in a queue until runBlock or the idle timer carries it to the cell, and
 * deliverParameterChanges then tells the editor's listeners. An editor write also starts a hold
 * that puts off host writes, so the tests move time on with advanceClock. The order of write,
 * clock step and block therefore decides what a test may expect.
 */
#include "tests/support/TestProcessor.h"
#include <functional>
#include <gtest/gtest.h>
#include <set>

// The tests reach slots through index-based calls such as setParameter and getParameter, which
// JUCE marks deprecated, so that warning stays off until the matching end macro.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // The text is the default value cut to two decimals, so it is coarser than the value itself:
    // 5/9 appears as 0.56.
    struct SlotDefault
    {
        int index;
        const char* name;
        const char* text;
    };

    // A slot without a row here is expected to be reserved, so giving another slot a name in the
    // processor needs a new row too, or the defaults test fails on it.
    constexpr SlotDefault namedSlots[] = {
        { 4, "Power On", "1.00" },
        { 8, "Loop Length", "0.56" },
        { 12, "Mode", "0.33" },
        { 16, "Fade In", "0.09" },
        { 17, "Fade Out", "0.09" },
        { 20, "Smooth Length", "0.64" },
        { 24, "Split Low", "0.00" },
        { 25, "Split High", "1.00" },
        { 26, "Solo Band", "0.00" },
        { 28, "Mix", "1.00" },
    };

    // Returns a pointer into the static table, or nullptr for a slot without a row, which the
    // caller reads as reserved.
    const SlotDefault* findNamedSlot (int index)
    {
        for (auto& slot : namedSlots)
            if (slot.index == index)
                return &slot;
        return nullptr;
    }

    class ParameterModel : public ::testing::Test
    {
    protected:
        // Goes one millisecond beyond the hold, so that a host value written next is not put off
        // by an earlier editor change.
        void passHoldTime() { processor.advanceClock (AudioProcessorBase::holdTimeMs + 1); }

        TestProcessor processor;
    };
}

TEST_F (ParameterModel, NewInstanceShowsAllFortyEightSlotsWithDefaultNamesAndTexts)
{
    ASSERT_EQ (processor.getNumParameters(), 48);
    ASSERT_EQ (processor.getParameters().size(), 48);

    for (int i = 0; i < 48; ++i)
    {
        const auto* slot = findNamedSlot (i);
        auto* parameter = processor.getParameters()[i];

        SCOPED_TRACE (i);
        EXPECT_EQ (parameter->getName (100), slot != nullptr ? slot->name : "X (Reserved)");
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), slot != nullptr ? slot->text : "0.00");
        EXPECT_EQ (processor.getParameterText (i), slot != nullptr ? slot->text : "0.00");
        EXPECT_EQ (processor.record (i).reserved, slot != nullptr ? 0 : 1);
    }

    // Two decimals would hide a small error in a default, so two cells are compared as floats:
    // 0.6432169 shows as 0.64 and 1/11 as 0.09.
    EXPECT_FLOAT_EQ (processor.record (20).cell(), 0.6432169f);
    EXPECT_FLOAT_EQ (processor.record (16).cell(), 1.0f / 11.0f);
}

TEST_F (ParameterModel, EverySlotHasItsOwnIdForHostsThatAddressParametersByName)
{
    std::set<juce::String> ids;

    for (auto* parameter : processor.getParameters())
    {
        // The cast to a reference throws std::bad_cast if a parameter carries no ID, so such a
        // parameter fails the test instead of being passed over.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).getParameterID();
        EXPECT_TRUE (juce::CharacterFunctions::isLetter (id[0])) << id;
        ids.insert (id);
    }

    // The set drops duplicates, so 48 entries are left only if no two parameters share an ID.
    EXPECT_EQ (ids.size(), 48u);
    EXPECT_EQ (ids.count ("loopLength"), 1u);
    EXPECT_EQ (ids.count ("reserved47"), 1u);
}

TEST_F (ParameterModel, TextsHaveTwoDecimalsRoundedHalfUp)
{
    EXPECT_EQ (AudioProcessorBase::formatValue (0.555556f), "0.56");
    EXPECT_EQ (AudioProcessorBase::formatValue (1.0f), "1.00");
    EXPECT_EQ (AudioProcessorBase::formatValue (0.0f), "0.00");
    // 0.125 is exact in binary and so a true tie: half up gives 0.13, where rounding half to even
    // would give 0.12.
    EXPECT_EQ (AudioProcessorBase::formatValue (0.125f), "0.13");
    EXPECT_EQ (AudioProcessorBase::formatValue (0.994f), "0.99");
}

// Slot 8 has nine choices, and the value times nine, rounded down, picks one: 0.56 gives 5.04 and
// so choice 5, 0.59 gives 5.31 and so 5 again. 1.0 would give 9 and is held to the last choice, 8.
TEST_F (ParameterModel, ChoiceIndexRuleDecidesCellsAndListenerCalls)
{
    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);
    passHoldTime();
    // The default is already choice 5, so without this step the write of 0.56 would change nothing
    // and the listener would hear nothing.
    processor.setParameter (8, 0.0f);   // away from the default "1 Bar"
    runBlock (processor, 16);
    editor.deliverParameterChanges();
    // Registered after the move to 0 has been delivered, so the counts below start from an empty
    // list.
    RecordingListener listener (editor, 8);

    processor.setParameter (8, 0.56f);
    runBlock (processor, 16);
    editor.deliverParameterChanges();

    EXPECT_FLOAT_EQ (processor.record (8).cell(), 5.0f / 9.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (8), 0.56f);   // the host reads back what it wrote
    ASSERT_EQ (listener.received.size(), 1u);
    EXPECT_TRUE (listener.received[0].stepped);
    EXPECT_EQ (listener.received[0].choice, 5);

    processor.setParameter (8, 0.59f);   // same choice: nothing reaches engine or editor
    runBlock (processor, 16);
    editor.deliverParameterChanges();
    EXPECT_FLOAT_EQ (processor.record (8).cell(), 5.0f / 9.0f);
    EXPECT_EQ (listener.received.size(), 1u);

    processor.setParameter (8, 1.0f);
    runBlock (processor, 16);
    editor.deliverParameterChanges();
    EXPECT_EQ (processor.record (8).cell(), 1.0f);   // the last choice is 1.0, not 8/9
    ASSERT_EQ (listener.received.size(), 2u);
    EXPECT_EQ (listener.received[1].choice, 8);
}

TEST_F (ParameterModel, NewEditorGetsEveryValueBeforeTheFirstTick)
{
    passHoldTime();
    processor.setParameter (28, 0.25f);
    runBlock (processor, 16);

    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);

    // No deliverParameterChanges call comes before these reads, so the values must have been
    // filled in while the editor opened.
    EXPECT_FLOAT_EQ (editor.getCachedValue (28).value, 0.25f);
    EXPECT_EQ (editor.getCachedValue (8).choice, 5);
    EXPECT_EQ (editor.getCachedValue (4).choice, 1);
}

// The test needs a hold longer than 500 ms and shorter than 1300 ms: the host writes 500 ms after
// the editor's change, and the last block runs 800 ms after that.
TEST_F (ParameterModel, HostValueInsideTheHoldWaitsAndThenAppliesTheLatestValue)
{
    passHoldTime();
    processor.setParameterFromEditor (28, 0.2f, false);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.2f);

    processor.advanceClock (500);
    processor.setParameter (28, 0.7f);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.2f) << "host value must wait for the hold";

    // This second write arrives while 0.7 is still waiting. The cell must go straight to 0.8 when
    // the hold ends.
    processor.setParameter (28, 0.8f);
    processor.advanceClock (800);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.8f) << "after the hold the latest host value applies";
}

// Unlike in the test before, no block runs between the two writes, so the editor's value is still
// queued when the host writes 0.9. Applying it puts 0.3 back as the slot's value, and that is what
// the put-off host message finds later.
TEST_F (ParameterModel, EditorValueWinsOverALaterHostValueInsideTheHold)
{
    passHoldTime();
    processor.setParameterFromEditor (28, 0.3f, false);
    processor.setParameter (28, 0.9f);   // later, but inside the hold
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.3f);

    processor.advanceClock (AudioProcessorBase::holdTimeMs + 1);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.3f) << "the deferred host message re-reads the editor's value";
    // The host must read 0.3 as well; a leftover 0.9 here would leave host and engine apart.
    EXPECT_FLOAT_EQ (processor.getParameter (28), 0.3f);
}

TEST_F (ParameterModel, FullQueueAppliesHostValuesOnTheCallingThread)
{
    passHoldTime();

    // 1096 waiting messages fill the queue.
    for (int i = 0; i < 1096; ++i)
        processor.setParameterFromEditor (20, (float) (i % 2) * 0.5f, false);

    processor.setParameter (28, 0.4f);
    // No block or timer has run since the write, so the cell can only have changed inside
    // setParameter itself.
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.4f);
}

TEST_F (ParameterModel, ChangesThatFindTheQueueFullStillReachTheEngine)
{
    passHoldTime();
    // 1200 writes are more than the 1096 that fill the queue. They go to slot 20, so the slots
    // checked below are not touched by the filling.
    auto fillQueue = [this] {
        for (int i = 0; i < 1200; ++i)
            processor.setParameter (20, (float) (i % 100) / 99.0f);
    };

    // The user turns Mix while the host's writes fill the queue: host and editor show the new
    // value, so the engine must use it too, and the newest of several.
    fillQueue();
    processor.setParameterFromEditor (28, 0.3f, false);
    processor.setParameterFromEditor (28, 0.35f, false);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.35f);
    EXPECT_FLOAT_EQ (processor.getParameter (28), 0.35f);

    // An editor value that waits outside the queue still wins over a later host value inside
    // the hold, and the host value applies once the hold has passed.
    fillQueue();
    processor.setParameterFromEditor (24, 0.4f, false);
    processor.setParameter (24, 0.9f);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (24).cell(), 0.4f);
    passHoldTime();
    processor.setParameter (24, 0.6f);
    runBlock (processor, 16);
    EXPECT_FLOAT_EQ (processor.record (24).cell(), 0.6f);
}

TEST_F (ParameterModel, HostValuesApplyAtTheNextBlockRightAfterAProgramLoads)
{
    // Nothing is held by a new instance, a restore or the default preset: only the user's hand
    // on a control holds the host off.
    const std::function<void()> loads[] = {
        [] {},
        [this] {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
        },
        [this] { processor.loadDefaultPreset(); },
    };

    // Grows by 0.1 a pass, giving 0.2, 0.3 and 0.4, so a value left from the pass before cannot
    // satisfy the check.
    float value = 0.2f;
    for (const auto& load : loads)
    {
        load();
        // Lets the load's own values through first; the test after this one covers a host write
        // that comes before that block.
        runBlock (processor, 16);
        processor.setParameter (28, value);
        runBlock (processor, 16);
        EXPECT_FLOAT_EQ (processor.record (28).cell(), value);
        value += 0.1f;
    }

    // Offline, as in a bounce, the value applies at once.
    processor.setNonRealtime (true);
    processor.loadDefaultPreset();
    processor.setParameter (28, 0.05f);
    // No block runs between the write and this check, unlike in the loop above.
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.05f);
}

TEST_F (ParameterModel, AHostValueSetRightAfterALoadIsWhatTheHostReadsHearsAndSaves)
{
    // The host sets a value after the load and before the next block: the load's own values
    // wait in the queue until then and must not overwrite it.
    juce::MemoryBlock saved, savedProgram;
    // Both records are taken from the untouched instance, so each load brings Mix back to 1.0 and
    // slot 8 to choice 5, and the values written below differ from both.
    processor.getStateInformation (saved);
    processor.getCurrentProgramStateInformation (savedProgram);

    const std::pair<const char*, std::function<void()>> loads[] = {
        { "state", [&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); } },
        { "program", [&] { processor.setCurrentProgramStateInformation (savedProgram.getData(), (int) savedProgram.getSize()); } },
        { "default preset", [this] { processor.loadDefaultPreset(); } },
    };

    float value = 0.3f;
    for (const auto& [what, load] : loads)
    {
        SCOPED_TRACE (what);
        load();
        processor.setParameter (28, value);
        processor.setParameter (8, 0.0f);
        runBlock (processor, 16);

        EXPECT_FLOAT_EQ (processor.getParameter (28), value);
        EXPECT_FLOAT_EQ (processor.record (28).cell(), value);
        EXPECT_EQ (processor.record (8).choice(), 0);

        // The value must also survive in the next saved state, so that state is read back through
        // a separate StateRecord.
        juce::MemoryBlock next;
        processor.getStateInformation (next);
        StateRecord record;
        ASSERT_TRUE (record.restoreState (next.getData(), next.getSize()));
        EXPECT_EQ (record.getValue (28), value);
        value += 0.1f;
    }
}

TEST (ParameterModelLv2, ARestoreTellsLv2HostsEveryValueAndOtherFormatsNothing)
{
    struct ChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    for (auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3,
                          juce::AudioProcessor::wrapperType_VST })
    {
        // JUCE reads this setting in the AudioProcessor constructor, so it must come before the
        // processor is created. It is put back to undefined right after, or processors created
        // later would take the same format.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        TestProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        ChangeCounter counter;
        // Added after construction, so only calls made during the save and restore are counted. It
        // must be removed before the counter goes out of scope, which happens before the processor
        // is destroyed.
        processor.addListener (&counter);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        processor.removeListener (&counter);

        const auto expected = wrapper == juce::AudioProcessor::wrapperType_LV2 ? 48 : 0;
        EXPECT_EQ (counter.changes, expected) << juce::AudioProcessor::getWrapperTypeDescription (wrapper);
    }
}

// A reserved slot still keeps what the host writes, here 0.75, so the host sees its own value
// again. The engine cell stays at 0 and the editor's listener gets no call.
TEST_F (ParameterModel, ReservedSlotsReadBackButReachNeitherEngineNorEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);
    RecordingListener listener (editor, 0);
    passHoldTime();

    processor.setParameter (0, 0.75f);
    runBlock (processor, 16);
    editor.deliverParameterChanges();

    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.75f);
    EXPECT_EQ (processor.record (0).cell(), 0.0f);
    EXPECT_TRUE (listener.received.empty());
    EXPECT_EQ (processor.getParameterName (0), "X (Reserved)");
}

TEST_F (ParameterModel, IdleTimerDrainsOnlyAfterBlocksStop)
{
    passHoldTime();
    runBlock (processor, 16);
    processor.setParameter (28, 0.6f);

    processor.runTimer();   // a block ran just now
    // 1.0 is the default of Mix, so the queued 0.6 has not been applied yet.
    EXPECT_EQ (processor.record (28).cell(), 1.0f);

    processor.advanceClock (AudioProcessorBase::idleDrainAfterMs + 1);
    processor.runTimer();
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.6f);
}

TEST_F (ParameterModel, IdleTimerNeverWaitsForTheAudioThread)
{
    passHoldTime();
    // The idle time has already passed, so the callback lock is the one thing left that can stop
    // the timer from draining.
    processor.advanceClock (AudioProcessorBase::idleDrainAfterMs + 1);
    processor.setParameter (28, 0.6f);

    std::atomic<bool> locked { false }, release { false };
    std::thread audio ([&] {
        const juce::ScopedLock lock (processor.getCallbackLock());
        locked = true;
        while (! release)
            std::this_thread::yield();
    });

    // The timer must not run before the other thread owns the lock, or it would drain the queue
    // and the check for 1.0 would fail. If runTimer waited for the lock, the test would hang,
    // because release is set only afterwards.
    while (! locked)
        std::this_thread::yield();

    processor.runTimer();   // returns at once without draining
    EXPECT_EQ (processor.record (28).cell(), 1.0f);

    release = true;
    // After the join the lock is surely free again, so the second timer call can drain.
    audio.join();
    processor.runTimer();
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.6f);
}

// With true as its last argument, setParameterFromEditor wraps a lone change in its own begin and
// end. Inside a gesture that is already open it adds none, so the two later changes share one pair
// and both counts end at 2.
TEST_F (ParameterModel, GesturesWrapEditorChangesUnlessAControlHoldsOne)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        std::vector<float> values;
        int begins = 0, ends = 0;
    } counter;

    auto* mix = processor.getParameters()[28];
    mix->addListener (&counter);

    processor.setParameterFromEditor (28, 0.5f, true);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);

    processor.beginParameterGesture (28);
    processor.setParameterFromEditor (28, 0.6f, true);
    processor.setParameterFromEditor (28, 0.7f, true);
    processor.endParameterGesture (28);
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);
    EXPECT_EQ (counter.values, (std::vector<float> { 0.5f, 0.6f, 0.7f }));

    // The counter is local while the processor belongs to the fixture and outlives it, so the
    // listener has to go before the test body ends.
    mix->removeListener (&counter);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
