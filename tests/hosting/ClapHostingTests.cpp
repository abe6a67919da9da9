/*
 * Loads the built CLAP plug-in as a host would and compares it with the VST3 and VST 2.4 builds:
 * its description, parameters, sound, saved states and reset. A fixture gives a test one fresh
 * CLAP instance, reached both through JUCE's hosting calls and through the raw CLAP extensions;
 * tests that compare instances load the others themselves. Sound is compared sample for sample,
 * after the same signal has gone through both sides with a play head that is advanced by the
 * length of each block. Saved states are compared as the bare state record, which is cut out of
 * each format's own wrapping and put back into another's. A play head is a local object here, so a
 * plug-in is detached from it before it goes away.
 */
#include "../reference/DrumSignal.h"
#include "HostingTestSupport.h"
#include "clap/ext/ClapTail.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include "model/StateRecord.h"
#include "tools/PluginHost.h"
#include "tools/clap/ClapPluginInstance.h"
#include "tools/clap/ClapStreams.h"
#include "tools/render/ParameterTexts.h"
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
    constexpr int maxBlockSize = hostBlockSize;

    /** Block sizes as a host may send them, from one sample to the most it prepared for. */
    constexpr int unevenBlocks[] = { 1, 7, 64, 333, 512, 200, 511, 2 };

    const juce::File clapBinary { LENTAMO_CLAP_BINARY };

    // Takes "CLAP" or "VST3"; any other name selects the VST 2.4 library and is passed on to the
    // loader as it stands. Callers check the result for null and print the error text.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& format, juce::String& error)
    {
        // The formatter would break this choice after its second alternative.
        // clang-format off
        const juce::File binary (format == "CLAP" ? LENTAMO_CLAP_BINARY : format == "VST3" ? LENTAMO_VST3_BUNDLE : LENTAMO_VST2_LIBRARY);
        // clang-format on
        return PluginHost::load (format, binary, hostSampleRate, maxBlockSize, error);
    }

    // GoogleTest builds a new fixture for each test, so settings that one test changes are not
    // seen by the next.
    class ClapBuild : public ::testing::Test
    {
    protected:
        // A skip or a failed ASSERT in here keeps the test body from running, so the bodies use
        // the instance and its CLAP pointer without checking them again.
        void SetUp() override
        {
            if (! clapBinary.existsAsFile())
                GTEST_SKIP() << "the CLAP build " << clapBinary.getFullPathName() << " was not built";

            juce::String error;
            instance = load ("CLAP", error);
            ASSERT_NE (instance, nullptr) << error;
            // The raw interface is only reachable through the CLAP hosting class, so the cast also
            // checks that the loader returned that class and not another format's.
            clap = dynamic_cast<ClapPluginInstance*> (instance.get());
            ASSERT_NE (clap, nullptr);
        }

        const clap_plugin_t& raw() const { return clap->rawPlugin(); }

        // The cast is unchecked: Extension has to be the struct that belongs to the id. The result
        // is null if the plug-in does not offer the extension, so tests check it before they call
        // through it.
        template <typename Extension>
        const Extension* extension (const char* id) const
        {
            return static_cast<const Extension*> (raw().get_extension (&raw(), id));
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        // Points into the object that the instance above owns, and is valid only as long as that
        // one is.
        ClapPluginInstance* clap = nullptr;
    };

    /** Sets parameters by the texts that users know ("Mode=4x"), as the render tool does. */
    void applySettings (juce::AudioPluginInstance& plugin, const juce::StringPairArray& settings)
    {
        // Each text must be one that ParameterTexts can read for its parameter, as the result is
        // dereferenced at once. A test that adds a setting has to spell it as the plug-in shows
        // it.
        for (const auto& name : settings.getAllKeys())
            parameterNamed (plugin, name).setValueNotifyingHost (*ParameterTexts::toNormalised (name, settings[name]));
    }

    /** The value of a slot as the engine reads it: a choice for a stepped slot, the value itself otherwise. */
    float meaningOf (int slot, float value)
    {
        // Two normalised values that pick the same choice count as equal, even if the floats
        // differ. A reserved slot has no table entry, so its value is compared as it is.
        const auto* table = ParameterTable::find (slot);
        return table != nullptr && table->steps > 1 ? (float) ParameterRecord::choiceIndex (value, table->steps) : value;
    }
}

//==============================================================================
TEST_F (ClapBuild, DescribesItselfAsTheOtherFormatsDo)
{
    const auto& descriptor = *raw().desc;
    EXPECT_STREQ (descriptor.id, LENTAMO_CLAP_ID);
    EXPECT_STREQ (descriptor.name, "Lentamo");
    EXPECT_STREQ (descriptor.vendor, "Vornlake");
    EXPECT_STREQ (descriptor.version, LENTAMO_VERSION);
    EXPECT_STREQ (descriptor.url, LENTAMO_WEB_SITE);

    juce::StringArray features;
    // The list of features ends with a null pointer. If the list itself is null the loop does not
    // run, and the comparison below fails on an empty array.
    for (auto* const* feature = descriptor.features; feature != nullptr && *feature != nullptr; ++feature)
        features.add (*feature);
    EXPECT_EQ (features, juce::StringArray ({ "audio-effect", "stereo" }));

    const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);

    for (const bool isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        ASSERT_EQ (ports->count (&raw(), isInput), 1u);
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (&raw(), 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
    }

    const auto* notePorts = extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    // The plug-in may leave the extension out or offer it with no ports in either direction; both
    // tell a host that it takes and sends no notes.
    EXPECT_TRUE (notePorts == nullptr || (notePorts->count (&raw(), true) == 0 && notePorts->count (&raw(), false) == 0));

    EXPECT_NE (extension<clap_plugin_state_t> (CLAP_EXT_STATE), nullptr);

    const auto* latency = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->get (&raw()), 0u);

    // CLAP reports the tail in samples, so the sample rate must be set before it is asked for. At
    // 44100 Hz, 15 seconds are 661500 samples, while JUCE's call on the same instance gives the
    // seconds.
    instance->prepareToPlay (hostSampleRate, maxBlockSize);
    const auto* tail = extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    ASSERT_NE (tail, nullptr);
    EXPECT_EQ (tail->get (&raw()), (uint32_t) (15 * hostSampleRate));
    EXPECT_EQ (instance->getTailLengthSeconds(), 15.0);
    instance->releaseResources();

    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    // The last argument asks for a floating window. Only an X11 window embedded in the host's is
    // offered, so the same API as a floating window is refused, and so is Wayland.
    EXPECT_TRUE (gui->is_api_supported (&raw(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (&raw(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (&raw(), CLAP_WINDOW_API_WAYLAND, false));
}

// A CLAP host shows the same parameters as a VST3 host: names, defaults and texts, with the
// choices as steps and the reserved slots hidden.
TEST_F (ClapBuild, ParametersMatchTheVst3sSlotForSlot)
{
    juce::String error;
    auto vst3 = load ("VST3", error);
    ASSERT_NE (vst3, nullptr) << error;

    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    // The slots, and after them the host's bypass switch, as JUCE's VST3 client adds it.
    ASSERT_EQ (params->count (&raw()), (uint32_t) ParameterTable::numParameters + 1);
    ASSERT_EQ (vst3->getParameters().size(), ParameterTable::numParameters + 1);

    clap_param_info_t bypass {};
    ASSERT_TRUE (params->get_info (&raw(), (uint32_t) ParameterTable::numParameters, &bypass));
    EXPECT_EQ (juce::String (bypass.name), vst3->getParameters()[ParameterTable::numParameters]->getName (64));
    // The flags are compared as a whole, so an extra one such as "hidden" fails as well. The slots
    // below are tested flag by flag.
    EXPECT_EQ (bypass.flags, (clap_param_info_flags) (CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS));
    EXPECT_EQ (bypass.default_value, 0.0);
    EXPECT_EQ (instance->getBypassParameter(), instance->getParameters()[ParameterTable::numParameters]);

    for (int slot = 0; slot < ParameterTable::numParameters; ++slot)
    {
        auto& expected = *vst3->getParameters()[slot];
        SCOPED_TRACE (expected.getName (64) + " in slot " + juce::String (slot));

        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (&raw(), (uint32_t) slot, &info));
        // The id is the slot's own index. The value and text calls below address the parameter by
        // this id and not by its position in the list.
        EXPECT_EQ (info.id, (clap_id) slot);
        EXPECT_EQ (juce::String (info.name), expected.getName (64));

        const auto* table = ParameterTable::find (slot);
        const bool stepped = table != nullptr && table->steps > 1;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_HIDDEN) != 0, table == nullptr);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, table != nullptr);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, stepped);
        EXPECT_EQ (info.min_value, 0.0);
        // A stepped CLAP parameter counts its choices from 0, where the VST3 parameter runs from 0
        // to 1. Dividing by the maximum turns one into the other: with 4 steps the maximum is 3,
        // and choice 2 becomes 2 / 3, about 0.667. A continuous slot has the maximum 1, so the
        // division leaves it unchanged.
        EXPECT_EQ (info.max_value, stepped ? table->steps - 1 : 1.0);
        EXPECT_EQ (meaningOf (slot, (float) (info.default_value / info.max_value)), meaningOf (slot, expected.getDefaultValue()));

        // Starts outside the parameter's range, so a call that reports success without writing a
        // value fails the comparison.
        double value = -1.0;
        ASSERT_TRUE (params->get_value (&raw(), info.id, &value));
        EXPECT_EQ (value, info.default_value) << "a fresh instance holds its defaults";

        // Every step of a choice, and a spread of continuous values: the VST3's text, and back.
        std::vector<double> plainValues;
        if (stepped)
            for (int k = 0; k < table->steps; ++k)
                plainValues.push_back (k);
        else
            plainValues = { 0.0, 0.25, 0.37, 0.5, 0.999, 1.0 };

        // The way back is judged by the text and not by the number: a text may show fewer digits
        // than the value has, so reading it can give a slightly different value. What must hold is
        // that this value shows the same text again.
        for (const auto plain : plainValues)
        {
            char text[256] = {};
            ASSERT_TRUE (params->value_to_text (&raw(), info.id, plain, text, sizeof (text))) << plain;
            EXPECT_EQ (juce::String (text), expected.getText ((float) (plain / info.max_value), 64)) << plain;

            double readBack = -1.0;
            ASSERT_TRUE (params->text_to_value (&raw(), info.id, text, &readBack)) << text;
            char again[256] = {};
            ASSERT_TRUE (params->value_to_text (&raw(), info.id, readBack, again, sizeof (again)));
            EXPECT_STREQ (again, text) << plain;
        }
    }
}

//==============================================================================
namespace
{
    /** The drum signal through a plug-in with a playing transport, in uneven blocks. */
    juce::AudioBuffer<float> renderDrums (juce::AudioPluginInstance& plugin, const juce::StringPairArray& settings)
    {
        // The order matters: the play head is in place before the plug-in is prepared, and the
        // settings are applied before the first block, so both formats start from the same state.
        PluginHost::RunningPlayHead playHead (DrumSignal::tempo, 0.0, DrumSignal::sampleRate);
        plugin.setPlayHead (&playHead);
        plugin.prepareToPlay (DrumSignal::sampleRate, maxBlockSize);
        applySettings (plugin, settings);

        // The plug-in works in place: each view below points into this buffer, so the input is
        // replaced by the output block by block and no copy is needed.
        auto signal = DrumSignal::make();
        juce::MidiBuffer midi;

        // The eight block sizes add up to 1630 samples and then start again, and the last block is
        // cut to what is left of the signal. The play head moves by the same count as the samples,
        // so the song position stays right whatever the block size.
        for (int start = 0, block = 0; start < signal.getNumSamples(); ++block)
        {
            const auto n = std::min (unevenBlocks[(size_t) block % std::size (unevenBlocks)], signal.getNumSamples() - start);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, n);
            plugin.processBlock (view, midi);
            playHead.advance (n);
            start += n;
        }

        plugin.releaseResources();
        plugin.setPlayHead (nullptr);
        return signal;
    }

    // Counts each sample that is not exactly equal, with no tolerance, but reports only the first
    // three, so that two quite different outputs do not flood the log. The length is taken from
    // the first buffer, so the second must be at least as long.
    int countDifferences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        int differences = 0;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i) && ++differences <= 3)
                    ADD_FAILURE() << "channel " << c << " sample " << i << ": " << a.getSample (c, i) << " != " << b.getSample (c, i);

        return differences;
    }

    juce::StringPairArray settingsOf (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::StringPairArray settings;
        for (auto [name, text] : pairs)
            settings.set (name, text);
        return settings;
    }
}

// Both plug-ins are loaded anew for each case, so no recording or setting is left over from the
// case before. The empty case renders with the default settings.
TEST_F (ClapBuild, SoundsSampleForSampleLikeTheVst3)
{
    const juce::StringPairArray cases[] = {
        {},
        settingsOf ({ { "Mode", "4x" }, { "Loop Length", "1/4" }, { "Mix", "50%" } }),
        settingsOf ({ { "Mode", "1.5x" }, { "Loop Length", "1/8 T" }, { "Smooth Length", "0.2" }, { "Split Low", "200Hz" } }),
    };

    const auto dry = DrumSignal::make();

    for (const auto& settings : cases)
    {
        SCOPED_TRACE (settings.getDescription());
        juce::String error;
        auto fromClap = load ("CLAP", error);
        auto fromVst3 = load ("VST3", error);
        ASSERT_NE (fromClap, nullptr) << error;
        ASSERT_NE (fromVst3, nullptr) << error;

        const auto clapOutput = renderDrums (*fromClap, settings);
        EXPECT_EQ (countDifferences (clapOutput, renderDrums (*fromVst3, settings)), 0);

        // The effect did something: equal outputs that passed the input through would prove nothing.
        float largestChange = 0.0f;
        // One channel is enough here, as the comparison above has covered both. The default
        // settings must pass this as well, so they have to change the drum signal audibly.
        for (int i = 0; i < dry.getNumSamples(); ++i)
            largestChange = std::max (largestChange, std::abs (clapOutput.getSample (0, i) - dry.getSample (0, i)));
        EXPECT_GT (largestChange, 0.01f);
    }
}

// A parameter event inside a block takes effect at its sample, exactly as if the host had
// split the block there and moved the parameter between the two calls.
TEST_F (ClapBuild, AParameterEventMidBlockEqualsSplittingTheBlockThere)
{
    struct Case
    {
        const char* name;
        const char* text;
        int sample;
    };

    // Each position must lie inside a block of the prepared size, as the split plug-in processes
    // the rest of the block after it. Sample 1 makes the first part a single sample long, and 511
    // comes close to the end of a block of 512.
    const Case cases[] = { { "Mix", "30%", 100 }, { "Mode", "4x", 1 }, { "Loop Length", "1/16", 511 } };
    // The move comes late enough for the loop to have been recorded, with 70 blocks from there on
    // for its effect to show. With blocks of 512 samples at 44100 Hz, block 130 starts at sample
    // 66560, about 1.5 s into the song.
    constexpr int blocks = 200, movedBlock = 130;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + "=" + c.text + " at " + juce::String (c.sample));
        std::unique_ptr<juce::AudioPluginInstance> plugins[3];
        PluginHost::RunningPlayHead playHeads[3] { { 120.0, 0.0, hostSampleRate }, { 120.0, 0.0, hostSampleRate }, { 120.0, 0.0, hostSampleRate } };
        juce::AudioBuffer<float> outputs[3];
        juce::MidiBuffer midi;

        for (int p = 0; p < 3; ++p)
        {
            juce::String error;
            plugins[p] = load ("CLAP", error);
            ASSERT_NE (plugins[p], nullptr) << error;
            plugins[p]->setPlayHead (&playHeads[p]);
            plugins[p]->prepareToPlay (hostSampleRate, maxBlockSize);
            applySettings (*plugins[p], settingsOf ({ { "Mode", "2x" }, { "Loop Length", "1/4" } }));
            outputs[p] = DrumSignal::make();
            // Keeps the drum signal and fills what is added with silence, so the three buffers
            // hold the same input for all 200 blocks.
            outputs[p].setSize (2, blocks * maxBlockSize, true, true);
        }

        const auto target = *ParameterTexts::toNormalised (c.name, c.text);
        const auto slot = parameterNamed (*plugins[0], c.name).getParameterIndex();

        // 0: the event inside the block; 1: the block split at the event's sample; 2: no change.
        for (int b = 0; b < blocks; ++b)
        {
            for (int p = 0; p < 3; ++p)
            {
                // Advances the play head by the part just processed. Without this the second part
                // of a split block would start at the wrong song position, and the two outputs
                // would differ for a reason that has nothing to do with the parameter.
                const auto process = [&] (int from, int length) {
                    juce::AudioBuffer<float> view (outputs[p].getArrayOfWritePointers(), 2, b * maxBlockSize + from, length);
                    plugins[p]->processBlock (view, midi);
                    playHeads[p].advance (length);
                };

                // The event is handed over before the block's single processBlock call below,
                // which has to apply it at that sample.
                if (b == movedBlock && p == 0)
                    dynamic_cast<ClapPluginInstance&> (*plugins[p]).setParameterAtSample (slot, target, c.sample);

                if (b == movedBlock && p == 1)
                {
                    process (0, c.sample);
                    plugins[p]->getParameters()[slot]->setValueNotifyingHost (target);
                    process (c.sample, maxBlockSize - c.sample);
                }
                else
                {
                    process (0, maxBlockSize);
                }
            }
        }

        EXPECT_EQ (countDifferences (outputs[0], outputs[1]), 0);

        // The third plug-in never gets the move. If the first two both ignored it they would still
        // equal each other, so the first must also differ from the third somewhere after the move.
        int changed = 0;
        for (int i = movedBlock * maxBlockSize; i < blocks * maxBlockSize; ++i)
            changed += outputs[0].getSample (0, i) != outputs[2].getSample (0, i) ? 1 : 0;
        EXPECT_GT (changed, 0) << "the move made a difference";

        // The play heads are declared after the plug-ins and so are destroyed before them. Each
        // plug-in is detached first, so it is not left with a pointer to a play head that is gone.
        for (auto& plugin : plugins)
        {
            plugin->releaseResources();
            plugin->setPlayHead (nullptr);
        }
    }
}

//==============================================================================
namespace
{
    constexpr size_t recordSize = StateRecord::stateSize;

    /** The plug-in's state record inside what JUCE's hosting classes save for each format: the
        VST3's component state starts with it (JUCE's own data follows), the VST 2.4 bank chunk
        ends with it.
    */
    juce::MemoryBlock recordOf (const juce::String& format, const juce::MemoryBlock& saved)
    {
        // A CLAP state is the bare record and is returned whole, whatever its size. For the other
        // formats, data that is too short or has no component state gives an empty block, so
        // callers check the size before they use the result.
        if (format == "CLAP")
            return saved;

        if (format == "VST")
            return saved.getSize() >= recordSize ? juce::MemoryBlock (static_cast<const char*> (saved.getData()) + saved.getSize() - recordSize, recordSize)
                                                 : juce::MemoryBlock();

        // JUCE's VST3 hosting saves XML in a binary wrapper, with the component's state as text in
        // MemoryBlock's own base64 form. The wrapper is undone first and then the text, before the
        // record can be cut from the front.
        juce::MemoryBlock component;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
            if (auto* state = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (state->getAllSubText());

        return component.getSize() >= recordSize ? juce::MemoryBlock (component.getData(), recordSize) : juce::MemoryBlock();
    }

    /** What the plug-in saved, with the record replaced: a state that the format loads. */
    juce::MemoryBlock withRecord (const juce::String& format, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& record)
    {
        if (format == "CLAP")
            return record;

        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);

        if (format == "VST")
        {
            // Overwrites the last bytes in place. The chunk keeps its length, so what precedes the
            // record still fits it.
            saved.copyFrom (record.getData(), (int) (saved.getSize() - recordSize), recordSize);
            return saved;
        }

        // Only the front of the component state is replaced; the data that follows it and the
        // other elements of the XML stay as this plug-in saved them.
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        auto* state = xml->getChildByName ("IComponent");
        juce::MemoryBlock component;
        component.fromBase64Encoding (state->getAllSubText());
        component.copyFrom (record.getData(), 0, recordSize);
        // The old text has to go first: adding text appends to the element, and a reader that
        // joins its texts would get both states in one string.
        state->deleteAllTextElements();
        state->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    struct Transfer
    {
        const char* from;
        const char* to;
    };

    // GoogleTest prints a parameter with this operator in its messages, and would otherwise show
    // the struct's raw bytes.
    std::ostream& operator<< (std::ostream& s, const Transfer& t) { return s << t.from << " to " << t.to; }

    class ClapStateTransfer : public ::testing::TestWithParam<Transfer>
    {
    };
}

// A project saved with one format opens with the same settings in another: the CLAP, VST3 and
// VST 2.4 builds share one state record.
TEST_P (ClapStateTransfer, TheSavedRecordLoadsWithTheSameBytesAndValues)
{
    // This suite does not use the CLAP fixture, as each case needs its own pair of formats, so it
    // checks for the build itself. Each pair has CLAP on one side.
    if (! clapBinary.existsAsFile())
        GTEST_SKIP() << "the CLAP build " << clapBinary.getFullPathName() << " was not built";

    juce::String error;
    auto source = load (GetParam().from, error);
    auto destination = load (GetParam().to, error);
    ASSERT_NE (source, nullptr) << error;
    ASSERT_NE (destination, nullptr) << error;

    // The formatter would join this list into one long line.
    // clang-format off
    applySettings (*source, settingsOf ({ { "Power On", "Off" }, { "Loop Length", "1/16" }, { "Mode", "4x" }, { "Fade In", "2 Bars" },
                                          { "Smooth Length", "0.2" }, { "Split High", "1.6kHz" }, { "Solo Band", "On" }, { "Mix", "30%" } }));
    // clang-format on

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    const auto record = recordOf (GetParam().from, saved);
    ASSERT_EQ (record.getSize(), recordSize);

    // The destination's own saved state serves as the wrapping, so it loads data in the form its
    // format expects, with only the record taken from the source.
    const auto toLoad = withRecord (GetParam().to, *destination, record);
    destination->setStateInformation (toLoad.getData(), (int) toLoad.getSize());

    juce::MemoryBlock resaved;
    destination->getStateInformation (resaved);
    EXPECT_EQ (recordOf (GetParam().to, resaved), record);

    // Equal bytes show that the record was kept; this shows that the parameters a host sees follow
    // it too. Choices are compared by step, so a difference in how a format scales them does not
    // count.
    for (int slot = 0; slot < ParameterTable::numParameters; ++slot)
        EXPECT_EQ (meaningOf (slot, destination->getParameters()[slot]->getValue()), meaningOf (slot, source->getParameters()[slot]->getValue()))
            << destination->getParameters()[slot]->getName (64) << " in slot " << slot;
}

const Transfer stateTransfers[] = { { "CLAP", "VST3" }, { "CLAP", "VST" }, { "VST3", "CLAP" }, { "VST", "CLAP" } };

// GoogleTest allows only letters, digits and underscores in these names, so a case reads
// "CLAPToVST3".
INSTANTIATE_TEST_SUITE_P (Formats, ClapStateTransfer, ::testing::ValuesIn (stateTransfers),
                          [] (const auto& test) { return std::string (test.param.from) + "To" + test.param.to; });

// A damaged project must not crash the plug-in or change its settings; a host's stream may also
// hand over or take the bytes a few at a time.
TEST_F (ClapBuild, StateStreamsInPiecesAndRefusesDamagedRecords)
{
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    ASSERT_NE (state, nullptr);

    applySettings (*instance, settingsOf ({ { "Mode", "4x" }, { "Mix", "30%" } }));

    juce::MemoryBlock saved;
    ClapMemoryOutputStream whole (saved);
    ASSERT_TRUE (state->save (&raw(), whole.get()));
    ASSERT_EQ (saved.getSize(), recordSize);

    // The stream takes five bytes per call at most, so the plug-in has to go on writing from where
    // the last call stopped until the record is complete.
    juce::MemoryBlock savedInPieces;
    ClapMemoryOutputStream fiveAtATime (savedInPieces, 5);
    ASSERT_TRUE (state->save (&raw(), fiveAtATime.get()));
    EXPECT_EQ (savedInPieces, saved);

    ClapMemoryInputStream sevenAtATime (saved.getData(), saved.getSize(), 7);
    EXPECT_TRUE (state->load (&raw(), sevenAtATime.get()));

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random (20261214);
    juce::MemoryBlock noise (1000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    // The noise of the record's own size shows that the contents are checked and not just the
    // length.
    const std::pair<const char*, juce::MemoryBlock> damaged[] = {
        { "empty", {} },
        { "cut short", juce::MemoryBlock (saved.getData(), recordSize / 2) },
        { "one byte short", juce::MemoryBlock (saved.getData(), recordSize - 1) },
        { "random bytes of the record's size", juce::MemoryBlock (noise.getData(), recordSize) },
        { "a thousand random bytes", noise },
    };

    for (const auto& [what, bytes] : damaged)
    {
        SCOPED_TRACE (what);
        ClapMemoryInputStream stream (bytes.getData(), bytes.getSize());
        EXPECT_FALSE (state->load (&raw(), stream.get()));

        // The plug-in is not reset between the cases: each is held against the same first save, so
        // a change that one damaged state leaves behind is noticed.
        juce::MemoryBlock after;
        ClapMemoryOutputStream out (after);
        ASSERT_TRUE (state->save (&raw(), out.get()));
        EXPECT_EQ (after, saved);
    }
}

namespace
{
    /** Counts what a host parameter's listeners hear. */
    struct ClapParameterReports : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float) override { ++valueReports[(size_t) index]; }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        std::array<int, ParameterTable::numParameters> valueReports {};
        int gestures = 0;
    };
}

// Restoring a project is not a hand on a control: the host hears the restored values, and no
// gestures that it would take for the user's edits.
TEST_F (ClapBuild, RestoringAStateTellsTheHostTheNewValuesWithoutGestures)
{
    juce::String error;
    auto source = load ("CLAP", error);
    ASSERT_NE (source, nullptr) << error;
    applySettings (*source, settingsOf ({ { "Loop Length", "1/16" }, { "Mode", "4x" }, { "Mix", "30%" } }));

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    // Delivers what loading and setting up has already posted, before anyone listens, so that the
    // reports come from the restore alone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    ClapParameterReports reports;
    for (auto* parameter : instance->getParameters())
        parameter->addListener (&reports);

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    // Gives reports that travel through the message loop time to arrive before they are counted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // The instance belongs to the fixture and outlives this local listener, so it must not keep a
    // pointer to it.
    for (auto* parameter : instance->getParameters())
        parameter->removeListener (&reports);

    EXPECT_EQ (reports.gestures, 0);

    for (int slot = 0; slot < ParameterTable::numParameters; ++slot)
    {
        const auto value = instance->getParameters()[slot]->getValue();
        EXPECT_EQ (value, source->getParameters()[slot]->getValue()) << slot;

        // At least one report is asked for, as a value may be reported more than once. Loop Length
        // was set as well, but only its restored value is checked.
        if (slot == ParameterTable::mix.index || slot == ParameterTable::mode.index)
        {
            EXPECT_GE (reports.valueReports[(size_t) slot], 1) << "the host hears the restored value of slot " << slot;
        }
    }
}

// A host's reset starts the replay afresh, as a start of the transport does: with silence after
// it, the loop that is under way replays nothing of what came before.
TEST_F (ClapBuild, AResetForgetsTheRecordingAsATransportStartDoes)
{
    juce::String error;
    auto withoutReset = load ("CLAP", error);
    ASSERT_NE (withoutReset, nullptr) << error;

    // 1 Bar loops in "2x" at 120 beats per minute: from 2.2 s the replay reads from 2.1 s on.
    constexpr int block = 441, resetAt = 220 * block, end = 320 * block;
    juce::AudioBuffer<float> outputs[2];
    // The first is the fixture's instance and gets the reset, the second runs on without it. No
    // settings are applied to either, so the test relies on the default loop length and mode.
    juce::AudioPluginInstance* plugins[2] = { instance.get(), withoutReset.get() };

    for (int p = 0; p < 2; ++p)
    {
        PluginHost::RunningPlayHead playHead (120.0, 0.0, hostSampleRate);
        plugins[p]->setPlayHead (&playHead);
        plugins[p]->prepareToPlay (hostSampleRate, maxBlockSize);
        outputs[p] = DrumSignal::make();
        outputs[p].setSize (2, end, true, true);
        // With no input from here on, any sound that follows can only come from what was recorded
        // before.
        outputs[p].clear (resetAt, end - resetAt);
        juce::MidiBuffer midi;

        for (int start = 0; start < end; start += block)
        {
            // The reset falls between two blocks. Its position is a multiple of the block length,
            // so this comparison is met exactly once.
            if (p == 0 && start == resetAt)
                plugins[p]->reset();

            juce::AudioBuffer<float> view (outputs[p].getArrayOfWritePointers(), 2, start, block);
            plugins[p]->processBlock (view, midi);
            playHead.advance (block);
        }

        plugins[p]->setPlayHead (nullptr);
    }

    // The output must be exactly zero. Without the reset, half-speed replay goes from 2.1 s to 2.2
    // s of the recording while the song runs from 2.2 s to 2.4 s, so old drums are heard for that
    // long before the silence is reached.
    EXPECT_EQ (outputs[0].getMagnitude (resetAt, end - resetAt), 0.0f);
    EXPECT_GT (outputs[1].getMagnitude (resetAt, end - resetAt), 0.1f) << "without the reset the replay reaches back";
}
