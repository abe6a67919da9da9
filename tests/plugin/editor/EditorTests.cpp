/*
 * Checks the exchange between processor and editor: values, the transport state shown by the
 * bypassed label, accent colours, gestures, defaults, and the lists of listeners and timer slaves.
 * A change from the processor goes into the editor's cache, and its index into a ring that
 * timerCallback empties towards the listeners. Transport records take another path, through the
 * event dispatchers. The tests call timerCallback and deliverQueued by hand, so they can look at
 * the state both before and after delivery. The last test closes and opens editors while another
 * thread keeps writing.
 */
#include "controls/Label.h"
#include "controls/framework/ImagePanel.h"
#include "engine/EngineData.h"
#include "tests/support/EditorTestSupport.h"

namespace
{
    // The order matters to the first test, which picks listeners by position: entry 1 is parameter
    // 8 and entry 9 is parameter 28.
    const int realParameters[] = { 4, 8, 12, 16, 17, 20, 24, 25, 26, 28 };

    // Writes the level straight into the engine's data, so a test can set any point of the fade
    // without processing audio.
    void setPowerLevel (AudioProcessor& processor, float level)
    {
        processor.getEngineContext().data().powerLevel = level;
    }
}

TEST (Editor, IsAsLargeAsItsBackgroundAndShowsEveryValueBeforeTheFirstTick)
{
    TestProcessor processor;
    // The values are set and a block is run before the editor exists, so the editor can learn of
    // them only from the hand-over.
    processor.setParameterFromEditor (28, 0.25f, false);
    processor.setParameterFromEditor (8, 0.56f, false);
    runBlock (processor, 16);

    // What createEditor does, with listeners in place before the hand-over.
    AudioEditor editor (processor);
    // Declared after the editor and so destroyed before it, while the editor's listener table
    // still exists.
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (auto index : realParameters)
        listeners.push_back (std::make_unique<RecordingListener> (editor, index));

    // Delivers at once. No tick has run when the checks below look at the listeners.
    processor.sendAllValuesToEditor (editor);

    EXPECT_EQ (editor.getWidth(), 500);
    EXPECT_EQ (editor.getHeight(), 335);
    EXPECT_FALSE (editor.isResizable());

    // Exactly one value for each listener: none missing and none sent twice. It also makes the
    // reads of received[0] below valid.
    for (size_t i = 0; i < listeners.size(); ++i)
        ASSERT_EQ (listeners[i]->received.size(), 1u) << realParameters[i];

    EXPECT_FLOAT_EQ (listeners[9]->received[0].value, 0.25f);
    // Parameter 8 is stepped, so its value arrives as a choice: 0.56 falls into step 5 of the
    // steps 0 to 8.
    EXPECT_EQ (listeners[1]->received[0].choice, 5);
}

TEST_F (EditorFixture, ChangesBetweenTwoTicksReachTheListenersOnceEachWithTheLastValue)
{
    RecordingListener listener (*editor, 28);

    // Runs from 1/40 up to 20/40, so the last value is 0.5.
    for (int i = 1; i <= 20; ++i)
        applyFromProcessor (28, (float) i / 40.0f);

    EXPECT_TRUE (listener.received.empty()) << "values wait for the editor's tick";
    editor->timerCallback();

    // One call for each of the twenty changes, but with the same value: the ring holds only
    // indices, and the value is looked up at the tick, when it is already 0.5.
    ASSERT_EQ (listener.received.size(), 20u);
    for (const auto& value : listener.received)
        EXPECT_FLOAT_EQ (value.value, 0.5f);
}

TEST_F (EditorFixture, AFullChangeRingDropsTheIndexButKeepsTheValue)
{
    RecordingListener mix (*editor, 28), smooth (*editor, 20);

    // One slot fewer than the ring has is enough to fill it. The values alternate between 0.1 and
    // 0.6, so each write is a change from the one before.
    for (int i = 0; i < AudioEditorBase::changeRingSlots - 1; ++i)
        applyFromProcessor (28, (float) (i % 2) * 0.5f + 0.1f);

    applyFromProcessor (20, 0.3f);   // the ring is full: index dropped
    editor->timerCallback();

    EXPECT_EQ (mix.received.size(), (size_t) AudioEditorBase::changeRingSlots - 1);
    EXPECT_TRUE (smooth.received.empty());
    // The cache is written even when the index finds no room. Listeners miss the call, but whoever
    // reads the cache gets the current value.
    EXPECT_FLOAT_EQ (editor->getCachedValue (20).value, 0.3f);

    // The tick has emptied the ring, so a new change gets through again.
    applyFromProcessor (20, 0.35f);
    editor->timerCallback();
    ASSERT_EQ (smooth.received.size(), 1u);
    EXPECT_FLOAT_EQ (smooth.received[0].value, 0.35f);
}

TEST (Editor, TheBypassedLabelOpensShowingWhetherTheHostIsPlaying)
{
    // What the processor has seen before the editor opens. "none" differs from "stopped" in that
    // no block has told it about the transport yet.
    enum Blocks
    {
        none,
        stopped,
        playing
    };
    struct Case
    {
        const char* what;
        Blocks blocks;
        bool shown;
    };
    const Case cases[] = {
        { "a new instance that has run no block yet", none, true },
        { "the transport stopped", stopped, true },
        { "the transport playing", playing, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor processor;
        TestPlayHead playHead;
        processor.setPlayHead (&playHead);
        // Playing only in the last case. With "none" the play head is set to stopped, but no block
        // is run to read it.
        playHead.set (120.0, 0.0, c.blocks == playing);

        if (c.blocks != none)
            runBlock (processor, 16);

        std::unique_ptr<juce::AudioProcessorEditor> holder;
        auto& editor = openEditor (processor, holder);
        EXPECT_EQ (editor.getBypassedLabel().isVisible(), c.shown);
        EXPECT_EQ (editor.getBypassedLabel().getText(), "Bypassed while\nplayback is stopped");

        // The editor is closed and the play head taken away first, because playHead is destroyed
        // before the processor at the end of the round.
        holder.reset();
        processor.setPlayHead (nullptr);
    }
}

TEST_F (EditorFixture, TheBypassedLabelFollowsTheTransportFromTheFirstBlockAndAcrossReopening)
{
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    auto& label = editor->getBypassedLabel();
    EXPECT_TRUE (label.isVisible()) << "a new instance counts as stopped";

    // Starts with playing because the label already shows stopped. Each block then reverses the
    // state, so a missed delivery cannot go unnoticed.
    for (bool playing : { true, false, true, false })
    {
        // Kept to show that running the block alone does not touch the label.
        const auto shownBefore = label.isVisible();
        playHead.set (120.0, 0.0, playing);
        runBlock (processor, 16);
        EXPECT_EQ (label.isVisible(), shownBefore) << "records from the processor wait for the dispatcher's timer";

        // Stands in for the timer of the dispatcher, which moves the waiting records to the label.
        editor->getEventDispatcher().deliverQueued();
        EXPECT_EQ (label.isVisible(), ! playing) << "after a block " << (playing ? "playing" : "stopped");
    }

    // Closing and reopening: values come back from the processor, the label from the transport.
    holder.reset();
    // Closing the editor must unlink the two dispatchers, or the processor would go on sending to
    // an editor that is gone.
    EXPECT_EQ (processor.getEventDispatcher().getPeer(), nullptr);
    // Set while no editor is open, so the new one must fetch these values from the processor.
    processor.setParameterFromEditor (28, 0.4f, false);
    processor.setParameterFromEditor (12, 1.0f, false);
    runBlock (processor, 16);

    editor = &openEditor (processor, holder);
    EXPECT_TRUE (editor->getBypassedLabel().isVisible()) << "still stopped";
    EXPECT_FLOAT_EQ (editor->getCachedValue (28).value, 0.4f);
    // The full value 1.0 on this stepped parameter is step 2.
    EXPECT_EQ (editor->getCachedValue (12).choice, 2);
    EXPECT_EQ (editor->getCachedValue (4).choice, 1);

    // Shows that the new editor is linked again and follows the transport, not just that it opened
    // in the right state.
    playHead.set (120.0, 0.0, true);
    runBlock (processor, 16);
    editor->getEventDispatcher().deliverQueued();
    EXPECT_FALSE (editor->getBypassedLabel().isVisible());
    // The processor is part of the fixture and outlives playHead, so the pointer is cleared first.
    processor.setPlayHead (nullptr);
}

TEST_F (EditorFixture, ColourUpdaterFollowsThePowerFadeLevel)
{
    juce::Component accentControl;
    // The ids 1 and 2 are picked by this test. The editor sets the first accent colour under one
    // and the second under the other.
    editor->addAccentControl (accentControl, 1, 2);

    struct Case
    {
        float level;
        juce::uint32 first, second;
    };
    // The two ends of the fade: grey shades at 0 and green ones at 1.
    const Case cases[] = { { 0.0f, 0xffa3a3a3, 0xffb8b8b8 }, { 1.0f, 0xff7fcb4b, 0xff8ce053 } };

    for (const auto& c : cases)
    {
        setPowerLevel (processor, c.level);
        editor->timerCallback();
        EXPECT_EQ (accentControl.findColour (1).getARGB(), c.first) << c.level;
        EXPECT_EQ (accentControl.findColour (2).getARGB(), c.second) << c.level;
    }

    // A steady level leaves the colours alone; any change recolours at the next tick.
    accentControl.setColour (1, juce::Colours::red);
    // Red survives the tick, which shows that colours are set only when the level has changed and
    // not at every tick.
    editor->timerCallback();
    EXPECT_EQ (accentControl.findColour (1), juce::Colours::red);

    // A step of one thousandth from 1.0 is enough to recolour. The expected colour is the same
    // blend from grey to green, taken at 0.999.
    setPowerLevel (processor, 0.999f);
    editor->timerCallback();
    EXPECT_EQ (accentControl.findColour (1), juce::Colour (0xffa3a3a3).interpolatedWith (juce::Colour (0xff7fcb4b), 0.999f));

    // Not a number compares unequal to everything, itself included, and cannot be used as a blend
    // position, so it needs a rule of its own.
    setPowerLevel (processor, std::numeric_limits<float>::quiet_NaN());
    editor->timerCallback();
    EXPECT_EQ (accentControl.findColour (1).getARGB(), 0xffa3a3a3u) << "a level that is no number shows the effect off";
}

TEST_F (EditorFixture, WrittenValuesReachListenersAtOnceAndTheHostWithGesturePairs)
{
    HostRecorder host;
    processor.addListener (&host);
    RecordingListener listener (*editor, 28);

    // While this gesture is open, the values inside it add no begin or end of their own to the
    // host's log.
    editor->beginParameterGesture (28);
    editor->applyValue (ParameterValue::forValue (28, 0.3f));
    editor->applyValue (ParameterValue::forValue (28, 0.4f));
    editor->endParameterGesture (28);
    editor->applyValue (ParameterValue::forChoice (8, 8));   // outside a gesture: wrapped in its own

    // The recorder is local to this test, so it must leave the processor before it is destroyed.
    processor.removeListener (&host);

    // Both values arrived although no tick has run: writing from the editor calls the listeners
    // directly and does not use the ring.
    ASSERT_EQ (listener.received.size(), 2u);
    EXPECT_FLOAT_EQ (listener.received[1].value, 0.4f);
    EXPECT_FLOAT_EQ (processor.getParameter (28), 0.4f);
    EXPECT_FLOAT_EQ (processor.getParameter (8), 1.0f) << "the last step is stored as 1.0";

    // Two values share one gesture for parameter 28, while the single write to parameter 8 brings
    // its own begin and end.
    const std::vector<std::string> expected { "begin 28", "value 28", "value 28", "end 28", "begin 8", "value 8", "end 8" };
    EXPECT_EQ (host.log, expected);
}

TEST_F (EditorFixture, ResetRestoresTheRegisteredDefaultOrZero)
{
    // The last registration for a parameter wins, whether it came from a number or from the
    // preset, so the order of these three calls decides the results.
    editor->registerContinuousDefault (16, 0.5f);
    editor->registerPresetDefault (16);              // replaces the earlier one
    editor->registerContinuousDefault (20, 0.75f);   // replaces the preset's value

    struct Case
    {
        int index;
        bool stepped;
        float normalised;
    };
    // A stepped default is compared in its normalised form: step 1, with 11 as the last step, is
    // 1/11, or about 0.091.
    const Case cases[] = {
        { 16, true, 1.0f / 11.0f },   // "Fast"
        { 20, false, 0.75f },
        { 12, true, 0.0f },    // no default: step 0
        { 29, false, 0.0f },   // no default: 0.0 (a slot no control uses)
    };

    for (const auto& c : cases)
    {
        // Moves the value away first, since a parameter already at its default would pass without
        // any reset.
        processor.setParameterFromEditor (c.index, 0.9f, false);
        editor->resetToDefault (c.index);

        const auto cached = editor->getCachedValue (c.index);
        EXPECT_EQ (cached.stepped, c.stepped) << c.index;
        EXPECT_FLOAT_EQ (processor.getParameter (c.index), c.normalised) << c.index;
    }
}

TEST_F (EditorFixture, ListenersAndTimerSlavesLeaveTheirRegistriesWhenDestroyed)
{
    struct CountingSlave : public TimerSlave
    {
        using TimerSlave::TimerSlave;
        void onTimer() override { ++ticks; }
        int ticks = 0;
    };

    auto& table = editor->getListenerTable();
    // The editor has slaves of its own, so the checks count relative to this number.
    const auto slavesBefore = editor->getNumTimerSlaves();

    // Slots that no control of the editor listens to.
    {
        RecordingListener listener (*editor, 21);
        listener.listenTo (22);
        listener.listenTo (21);   // twice on one slot
        CountingSlave slave (*editor);

        // Registering twice is not merged: the slot holds the same listener two times, and its
        // destructor has to remove both entries.
        EXPECT_EQ (table[21]->size(), 2u);
        editor->timerCallback();
        EXPECT_EQ (slave.ticks, 1);
        EXPECT_EQ (editor->getNumTimerSlaves(), slavesBefore + 1);
    }

    // When its last listener leaves, the slot goes back to null and does not keep an empty list.
    EXPECT_EQ (table[21], nullptr);
    EXPECT_EQ (table[22], nullptr);
    EXPECT_EQ (editor->getNumTimerSlaves(), slavesBefore);

    // A slave that deletes another during the tick: the deleted one is not called.
    struct DeletingSlave : public TimerSlave
    {
        using TimerSlave::TimerSlave;
        void onTimer() override { victim.reset(); }
        std::unique_ptr<CountingSlave> victim;
    };

    // Registered before its victim, so the list shrinks while the tick is walking through it.
    DeletingSlave killer (*editor);
    killer.victim = std::make_unique<CountingSlave> (*editor);
    editor->timerCallback();
    EXPECT_EQ (killer.victim, nullptr);
    // The one left over is the deleting slave itself, which is still alive here.
    EXPECT_EQ (editor->getNumTimerSlaves(), slavesBefore + 1);
}

TEST (Editor, TheProcessorStopsWritingBeforeTheEditorComesApart)
{
    TestProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> holder;
    openEditor (processor, holder);

    // Shared by both threads, hence atomic. It tells the writer when to stop.
    std::atomic<bool> running { true };
    // Plays the part of the audio thread and writes without pause, so that some writes fall into
    // the moments when an editor is being closed or opened.
    std::thread audio ([&] {
        for (int i = 0; running.load(); ++i)
            processor.applyParameter (28, (float) (i % 100) / 100.0f);
    });

    for (int i = 0; i < 20; ++i)
    {
        // The old editor goes completely before the next is opened, so each round also has a time
        // in which the processor writes with no editor.
        holder.reset();
        openEditor (processor, holder);
    }

    // The thread must be stopped and joined before the processor it uses goes out of scope.
    // Destroying a thread that has not been joined would end the whole program.
    running.store (false);
    audio.join();
    holder.reset();
    EXPECT_EQ (processor.getEventDispatcher().getPeer(), nullptr);
}
