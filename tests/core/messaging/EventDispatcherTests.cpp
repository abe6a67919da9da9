/*
 * Checks how records travel between an audio-side and an editor-side dispatcher, and how handlers
 * and dispatchers survive each other's destruction. The linked tests post on one side and then
 * call deliverQueued on the editor side, which hands the waiting records to the subscribed
 * handlers. The last two tests need no link, and concern handlers destroyed during a delivery and
 * a dispatcher destroyed before its handler.
 */
#include "messaging/EventDispatcher.h"
#include "messaging/EventHandler.h"
#include "tests/support/RecordingHandler.h"
#include <gtest/gtest.h>

namespace
{
    using namespace EventTestSupport;

    /** An audio-side dispatcher linked with an editor-side one, as while an editor is open. */
    struct LinkedDispatchers : public ::testing::Test
    {
        LinkedDispatchers() { EventDispatcher::link (audio, gui); }
        // The body runs before the members are destroyed, so both dispatchers still exist when
        // they are unlinked. Handlers local to a test are gone by then.
        ~LinkedDispatchers() { EventDispatcher::unlink (audio, gui); }

        EventDispatcherAudio audio;
        EventDispatcherGui gui;
        Log log;
    };
}

TEST_F (LinkedDispatchers, AudioRecordsReachTheEditorGroupedByKind)
{
    RecordingHandler editorSide (gui, log, "gui", { 56, 70 });
    EventPoster poster (&audio);

    poster.post (ActionEvent (56));
    poster.post (IntEvent (70, 3));
    gui.deliverQueued();

    // Posted in the opposite order to the first round, yet the log expects the action record first
    // again: posting order holds only within a kind.
    poster.post (IntEvent (70, 4));
    poster.post (ActionEvent (56));
    gui.deliverQueued();

    EXPECT_EQ (log.entries, (std::vector<std::string> { "gui:56:1", "gui:70:2", "gui:56:1", "gui:70:2" }));
}

TEST_F (LinkedDispatchers, EditorRecordsReachTheAudioSideFirst)
{
    RecordingHandler editorSide (gui, log, "gui", { 19 });
    RecordingHandler audioSide (audio, log, "audio", { 19 });

    editorSide.post (ActionEvent (19));
    EXPECT_TRUE (log.entries.empty()) << "the editor's records wait for its timer";

    // One call on the editor side serves both sides, and the shared log shows their order.
    gui.deliverQueued();
    EXPECT_EQ (log.entries, (std::vector<std::string> { "audio:19:1", "gui:19:1" }));
}

TEST_F (LinkedDispatchers, AFullRingDropsTheNewRecordOnly)
{
    struct Counter : EventHandler
    {
        using EventHandler::EventHandler;
        void handleEvent (const Event& e) override { values.push_back (e.getIntValue()); }
        std::vector<int> values;
    } counter (&gui);
    counter.subscribe (70);

    EventPoster poster (&audio);
    // Values 0 to 499 fill the ring for integer records, and the last post, 500, is dropped. With
    // the action record that makes 501 deliveries, ending in 499.
    for (int i = 0; i < 501; ++i)
        poster.post (IntEvent (70, i));
    poster.post (ActionEvent (70));   // another kind still has room

    gui.deliverQueued();

    ASSERT_EQ (counter.values.size(), 501u);
    EXPECT_EQ (counter.values.front(), 0);   // the action record, delivered first
    EXPECT_EQ (counter.values[1], 0);
    EXPECT_EQ (counter.values.back(), 499);
}

TEST_F (LinkedDispatchers, PayloadsSurviveTheRingsAndMissingFieldsReadNeutral)
{
    struct Capture : EventHandler
    {
        using EventHandler::EventHandler;
        void handleEvent (const Event& e) override
        {
            text = e.getStringValue();
            controller = e.getControllerNumber();
            justification = e.getJustification();
        }
        juce::String text;
        // Both start at values the first delivery must change, so the checks cannot pass on
        // untouched fields.
        int controller = 99, justification = 0;
    } capture (&gui);
    capture.subscribe (80);
    capture.subscribe (81);

    EventPoster poster (&audio);
    poster.post (StringEvent (80, "hello"));
    gui.deliverQueued();
    EXPECT_EQ (capture.text, "hello");
    EXPECT_EQ (capture.controller, 0);
    EXPECT_EQ (capture.justification, 1);

    MidiLearnEvent learn (81);
    learn.controllerNumber = 7;
    poster.post (learn);
    gui.deliverQueued();
    EXPECT_EQ (capture.text, "");
    EXPECT_EQ (capture.controller, 7);
    EXPECT_EQ (capture.justification, 8);
}

TEST (EventDispatcher, HandlersMayUnsubscribeWhileARecordIsDelivered)
{
    EventDispatcherAudio audio;
    Log log;
    // Starts without subscriptions so that the remover subscribes to 5 first and is called first.
    auto second = std::make_unique<RecordingHandler> (audio, log, "second", std::initializer_list<int> {});

    struct Remover : EventHandler
    {
        Remover (EventDispatcher& d, std::unique_ptr<RecordingHandler>& v) : EventHandler (&d), victim (v) { subscribe (5); }
        void handleEvent (const Event&) override { victim.reset(); }
        std::unique_ptr<RecordingHandler>& victim;
    } remover (audio, second);

    second->subscribe (5);
    EventPoster (&audio).post (ActionEvent (5));

    // The victim died before its turn, so it logged nothing, and its destruction took its
    // subscription away, leaving only the remover's.
    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (audio.getNumSubscribers (5), 1);
}

TEST (EventDispatcher, AHandlerThatOutlivesItsDispatcherLeavesItAlone)
{
    Log log;
    auto gui = std::make_unique<EventDispatcherGui>();
    RecordingHandler handler (*gui, log, "gui", { 56 });

    gui.reset();

    // The dispatcher's destructor has to clear this pointer, as the handler is destroyed later.
    EXPECT_EQ (handler.EventResponder::dispatcher, nullptr);
    handler.post (ActionEvent (56));   // goes nowhere, touches nothing
}
