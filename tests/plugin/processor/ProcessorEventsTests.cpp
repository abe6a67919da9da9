/*
 * Checks what passes between processor and editor through the event dispatcher: records posted
 * while no editor is open are dropped, and a request posted from an editor acts on the processor
 * once deliverQueued runs.
 */
#include "tests/support/RecordingHandler.h"
#include "tests/support/TestProcessor.h"
#include <gtest/gtest.h>

using namespace EventTestSupport;

TEST (EventDispatcher, WithoutAnEditorTransportRecordsReachNobodyAndAreNotKept)
{
    TestProcessor processor;
    runBlock (processor, 64);   // no play head: the transport reads as stopped, which posts 57

    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);
    Log log;
    RecordingHandler handler (editor.getEventDispatcher(), log, "gui", { 56, 57 });

    editor.getEventDispatcher().deliverQueued();
    EXPECT_TRUE (log.entries.empty());
}

TEST (EventDispatcher, DefaultPresetRequestFromTheEditorRestoresTheDefaults)
{
    TestProcessor processor;
    processor.setParameterFromEditor (28, 0.25f, false);
    processor.changeProgramName (0, "Mine");
    runBlock (processor, 16);

    std::unique_ptr<juce::AudioProcessorEditor> holder;
    auto& editor = openEditor (processor, holder);
    EventPoster (&editor.getEventDispatcher()).post (ActionEvent (EventIds::loadDefaultPreset));
    editor.getEventDispatcher().deliverQueued();
    // Delivery loads the preset, and this block carries its values to the engine; without it the
    // cell could still hold 0.25.
    runBlock (processor, 16);

    EXPECT_EQ (processor.getParameter (28), 1.0f);
    EXPECT_EQ (processor.record (28).cell(), 1.0f);
    EXPECT_EQ (processor.getProgramName (0), "Lentamo");
}
