#include "HostingTestSupport.h"
#include <gtest/gtest.h>

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadBuiltLv2 (juce::String& error)
    {
        auto plugin = loadBuilt ({ "LV2", LENTAMO_LV2_BUNDLE }, error);

        if (plugin != nullptr)
            plugin->prepareToPlay (hostSampleRate, hostBlockSize);

        return plugin;
    }

    /** The host hands parameter changes and restored state to an LV2 plug-in in its next run. */
    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (2, hostBlockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (64) == name)
                return p;

        return nullptr;
    }

    /** The plug-in's state record inside the host's LV2 state: JUCE's LV2 client keeps it as one
        base64 string property.
    */
    juce::MemoryBlock stateRecordOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);

        const auto encoded = hostState.toString().fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        juce::MemoryBlock record;
        record.fromBase64Encoding (encoded);
        return record;
    }

    float slotOf (const juce::MemoryBlock& record, int slot)
    {
        float value = 0;
        record.copyTo (&value, 4 + 28 + 4 * slot, sizeof (value));
        return value;
    }
}

TEST (BuiltLv2, CarriesTheStateRecordAndRestoresItInAFreshInstance)
{
    juce::String error;
    auto plugin = loadBuiltLv2 (error);
    ASSERT_NE (plugin, nullptr) << error;

    const std::pair<const char*, float> changes[] = { { "Mix", 0.3f }, { "Loop Length", 0.0f }, { "Mode", 1.0f } };

    for (auto [name, value] : changes)
    {
        auto* parameter = findParameter (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    // A fresh instance holds host changes back for 1.2 s (a host restoring a project sends its
    // automation right after loading); they arrive once the hold is over.
    auto saved = stateRecordOf (*plugin);

    for (int tries = 0; tries < 40 && slotOf (saved, 28) != 0.3f; ++tries)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        processOneBlock (*plugin);
        saved = stateRecordOf (*plugin);
    }

    ASSERT_EQ (saved.getSize(), 224u);
    EXPECT_FLOAT_EQ (slotOf (saved, 28), 0.3f);
    EXPECT_FLOAT_EQ (slotOf (saved, 8), 0.0f);
    EXPECT_FLOAT_EQ (slotOf (saved, 12), 1.0f);
    EXPECT_FLOAT_EQ (slotOf (saved, 4), 1.0f) << "the host must not have pushed other values into Power On";

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);

    auto fresh = loadBuiltLv2 (error);
    ASSERT_NE (fresh, nullptr) << error;

    // LV2 hosts start from the defaults the bundle describes; they are the plug-in's own.
    EXPECT_EQ (findParameter (*fresh, "Power On")->getValue(), 1.0f);
    EXPECT_EQ (findParameter (*fresh, "Mix")->getValue(), 1.0f);
    ASSERT_NE (stateRecordOf (*fresh).toBase64Encoding(), saved.toBase64Encoding());

    fresh->setStateInformation (hostState.getData(), (int) hostState.getSize());
    processOneBlock (*fresh);

    EXPECT_EQ (stateRecordOf (*fresh).toBase64Encoding(), saved.toBase64Encoding());
}

namespace
{
    constexpr int numSlots = 48;

    struct NamedSlot
    {
        int slot;
        const char* uriName;
        float defaultValue;
    };

    /** The named slots with the values of a fresh instance (the choices as index / (count - 1)).
        Every other slot is a reserved one, "reservedN" in its URI, and holds 0.
    */
    const NamedSlot namedSlots[] = {
        { 4, "powerOn", 1.0f },
        { 8, "loopLength", 5.0f / 9.0f },
        { 12, "mode", 1.0f / 3.0f },
        { 16, "fadeIn", 1.0f / 11.0f },
        { 17, "fadeOut", 1.0f / 11.0f },
        { 20, "smoothLength", 0.6432169f },
        { 24, "splitLow", 0.0f },
        { 25, "splitHigh", 1.0f },
        { 26, "soloBand", 0.0f },
        { 28, "mix", 1.0f },
    };

    juce::String uriNameOf (int slot)
    {
        for (const auto& named : namedSlots)
            if (named.slot == slot)
                return named.uriName;

        return "reserved" + juce::String (slot);
    }

    float defaultValueOf (int slot)
    {
        for (const auto& named : namedSlots)
            if (named.slot == slot)
                return named.defaultValue;

        return 0.0f;
    }

    /** JUCE's LV2 host lists the parameters in the order of their URIs, not of the slots, so
        they are found by the name at the end of the URI in their identifier.
    */
    std::vector<juce::AudioProcessorParameter*> parametersBySlot (juce::AudioPluginInstance& plugin)
    {
        std::vector<juce::AudioProcessorParameter*> bySlot ((size_t) numSlots, nullptr);

        for (int slot = 0; slot < numSlots; ++slot)
            for (int i = 0; i < plugin.getParameters().size(); ++i)
                if (plugin.getHostedParameter (i)->getParameterID().endsWith (":" + uriNameOf (slot)))
                    bySlot[(size_t) slot] = plugin.getHostedParameter (i);

        return bySlot;
    }
}

// LV2 hosts know a value only from the plug-in's patch messages: a restored state or a fresh
// instance's values must reach the host in the blocks after it, as pluginval's state test expects.
TEST (BuiltLv2, HostReadsTheDefaultsAndThenARestoredStateAfterTheNextBlocks)
{
    juce::String error;
    auto plugin = loadBuiltLv2 (error);
    ASSERT_NE (plugin, nullptr) << error;

    // The host also lists the bypass port of JUCE's LV2 client; the slots are the patch parameters.
    const auto parameters = parametersBySlot (*plugin);

    for (int slot = 0; slot < numSlots; ++slot)
        ASSERT_NE (parameters[(size_t) slot], nullptr) << uriNameOf (slot);

    // The bundle's description gives the host the defaults rounded to six digits; the
    // processor's timer tells it the exact values, which it learns in the next block.
    for (int tick = 0; tick < 20 && parameters[8]->getValue() != defaultValueOf (8); ++tick)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        processOneBlock (*plugin);
    }

    std::vector<float> before;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        before.push_back (parameters[(size_t) slot]->getValue());
        EXPECT_FLOAT_EQ (before.back(), defaultValueOf (slot)) << uriNameOf (slot);
    }

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    juce::Random random (20240611);

    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (random.nextFloat());

    processOneBlock (*plugin);
    processOneBlock (*plugin);

    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    processOneBlock (*plugin);
    processOneBlock (*plugin);

    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_NEAR (parameters[(size_t) slot]->getValue(), before[(size_t) slot], 1.0e-6) << uriNameOf (slot);
}
