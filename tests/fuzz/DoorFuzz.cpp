// Feeds the saved-state fuzzer's inputs to the built plug-ins through the doors their hosts use
// (the VST3 component's setState, the VST 2.4 chunk, the LV2 state restore and the CLAP
// state.load, whole and in pieces of 1 to 7 bytes), and wild parameter values (NaN, infinities,
// denormals, values outside 0..1) through the CLAP process at random places in a block and
// through the VST3 parameter changes. Built with AddressSanitizer and UndefinedBehaviorSanitizer,
// so a bad read, a leak or an overflow in a format layer stops it.
//
// After each input: a refused state leaves the saved state and the host's values as they were,
// an accepted one leaves a record that loads again, and the audio stays finite.
//
// Usage: LentamoDoorFuzz SECONDS [FORMAT...]   (VST3, VST, LV2, CLAP; all four by default)
#include "../hosting/HostingTestSupport.h"
#include "StateMutations.h"
#include "tools/clap/ClapPluginInstance.h"
#include "tools/clap/ClapStreams.h"
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

namespace
{
    const BuiltBinary doors[] = {
        { "VST3", LENTAMO_VST3_BUNDLE },
        { "VST", LENTAMO_VST2_LIBRARY },
        { "LV2", LENTAMO_LV2_BUNDLE },
        { "CLAP", LENTAMO_CLAP_BINARY },
    };

    /** Where a format's host state holds the plug-in's record, and how to put one there. */
    struct HostState
    {
        juce::String format;

        // Where the chunk starts in a VST 2.4 bank file: seven 32-bit fields, 128 reserved bytes
        // and the chunk's size.
        static constexpr size_t vstChunkOffset = 7 * 4 + 128 + 4;

        /** The host state saved last, with the record in place of the plug-in's: the rest of it
            (the host's own port values, the controller's state) stays as the host has it.
        */
        juce::MemoryBlock wrap (const std::vector<uint8_t>& record, const juce::MemoryBlock& saved) const
        {
            juce::MemoryBlock bytes (record.data(), record.size());

            if (format == "VST3")
            {
                // JUCE's VST3 host keeps the component's stream in base64 inside its XML.
                auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
                auto* component = xml->getChildByName ("IComponent");
                component->deleteAllTextElements();
                component->addTextElement (bytes.toBase64Encoding());
                juce::MemoryBlock wrapped;
                juce::AudioProcessor::copyXmlToBinary (*xml, wrapped);
                return wrapped;
            }

            if (format == "LV2")
            {
                // JUCE's LV2 client keeps the record as one base64 string property of the state.
                const auto text = saved.toString();
                const auto start = text.indexOf (":StateString> \"") + 15;
                const auto end = text.indexOf (start, "\"");
                const auto replaced = text.substring (0, start) + bytes.toBase64Encoding() + text.substring (end);
                return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() + 1 };
            }

            if (format == "VST")
            {
                // JUCE's VST 2.4 host keeps the plug-in's chunk in a bank file (FXB): the header,
                // the chunk's size big-endian, the chunk.
                juce::MemoryBlock bank (saved.getData(), vstChunkOffset - 4);
                const auto size = juce::ByteOrder::swapIfLittleEndian ((uint32_t) bytes.getSize());
                bank.append (&size, 4);
                bank.append (bytes.getData(), bytes.getSize());
                return bank;
            }

            return bytes;
        }

        juce::MemoryBlock recordIn (const juce::MemoryBlock& hostState) const
        {
            juce::MemoryBlock record;

            if (format == "VST3")
            {
                if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
                    if (auto* component = xml->getChildByName ("IComponent"))
                        record.fromBase64Encoding (component->getAllSubText());
            }
            else if (format == "LV2")
            {
                record.fromBase64Encoding (hostState.toString().fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false));
            }
            else if (format == "VST")
            {
                if (hostState.getSize() >= vstChunkOffset)
                {
                    const auto size = juce::ByteOrder::bigEndianInt (static_cast<const char*> (hostState.getData()) + vstChunkOffset - 4);
                    record.replaceAll (static_cast<const char*> (hostState.getData()) + vstChunkOffset,
                                       std::min ((size_t) size, hostState.getSize() - vstChunkOffset));
                }
            }
            else
            {
                record = hostState;
            }

            return record;
        }
    };

    /** One built plug-in, as a host holds it. */
    class Door
    {
    public:
        explicit Door (const BuiltBinary& b) : binary (b)
        {
            juce::String error;
            plugin = loadBuilt (binary, error);

            if (plugin == nullptr)
                throw std::runtime_error (error.toStdString());

            plugin->prepareToPlay (hostSampleRate, hostBlockSize);
            plugin->setPlayHead (&playHead);
            play (2);   // an LV2 host learns the plug-in's values from its blocks
            state.format = binary.format;
            const auto record = state.recordIn (saved());
            valid.restoreState (record.getData(), record.getSize());
        }

        ~Door() { plugin->setPlayHead (nullptr); }

        /** One state through the door; nullptr, or what went wrong. */
        const char* restore (const std::vector<uint8_t>& record, std::mt19937& random)
        {
            const auto before = saved();
            const auto valuesBefore = values();

            StateRecord check;
            const auto accepted = check.restoreState (record.data(), record.size());
            const auto hostState = state.wrap (record, before);

            // An exact heap copy, so any read beyond the input is caught.
            std::unique_ptr<char[]> exact (new char[std::max<size_t> (1, hostState.getSize())]);
            if (! hostState.isEmpty())
                std::memcpy (exact.get(), hostState.getData(), hostState.getSize());

            if (state.format == "CLAP" && random() % 2 == 0)
                loadClapInPieces (exact.get(), hostState.getSize(), 1 + random() % 7);
            else
                plugin->setStateInformation (exact.get(), (int) hostState.getSize());

            if (! play (2))
                return "audio that is not finite after a restore";

            const auto after = saved();
            acceptedStates += accepted ? 1 : 0;

            if (! accepted)
            {
                if (after != before)
                    return "a refused state that changed the saved state";

                const auto valuesAfter = values();

                if (valuesAfter.size() != valuesBefore.size()
                    || std::memcmp (valuesAfter.data(), valuesBefore.data(), valuesAfter.size() * sizeof (float)) != 0)
                    return "a refused state that changed the host's values";

                return nullptr;
            }

            return faultInSavedState (after);
        }

        /** A few blocks of wild parameter values; nullptr, or what went wrong. */
        const char* moveParameters (std::mt19937& random)
        {
            for (int block = 0; block < 4; ++block)
            {
                for (auto n = random() % 8; n > 0; --n)
                {
                    const auto index = (int) (random() % 49);   // the 48 slots and the host's bypass

                    if (auto* clap = dynamic_cast<ClapPluginInstance*> (plugin.get()))
                        clap->sendPlainValueAtSample ((clap_id) index, wildPlainValue (random), (int) (random() % hostBlockSize));
                    else if (auto* p = plugin->getParameters()[index])
                        p->setValue (wildValue (random));
                }

                if (! play (1 + (int) (random() % 2)))
                    return "audio that is not finite after wild parameter values";
            }

            const auto after = saved();

            if (const auto* fault = faultInSavedState (after))
                return fault;

            // The host's own copies of the values it set hold the wild ones; the saved state sets
            // them back to what the plug-in holds, as a host's next restore would.
            plugin->setStateInformation (after.getData(), (int) after.getSize());
            return play (2) ? nullptr : "audio that is not finite after a restore";
        }

    private:
        static float wildValue (std::mt19937& random)
        {
            static const float wild[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                                          -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                          -1.0f, 2.0f, 1.0e-40f, -0.0f, 1.0f, 0.0f };

            return random() % 3 == 0 ? (float) (random() % 1001) / 1000.0f : wild[random() % std::size (wild)];
        }

        /** A CLAP value as a host that checks nothing sends it: a wild one, a step far beyond the
            last, or a value between steps.
        */
        static double wildPlainValue (std::mt19937& random)
        {
            switch (random() % 3)
            {
                case 0: return (double) wildValue (random);
                case 1: return (double) (int) (random() % 2001) - 1000.0;
                default: return (double) (random() % 10001) / 1000.0;
            }
        }

        void loadClapInPieces (const void* data, size_t size, uint64_t piece)
        {
            auto& clap = dynamic_cast<ClapPluginInstance&> (*plugin);
            const auto& raw = clap.rawPlugin();
            const auto* clapState = static_cast<const clap_plugin_state_t*> (raw.get_extension (&raw, CLAP_EXT_STATE));
            ClapMemoryInputStream stream (data, size, piece);
            clapState->load (&raw, stream.get());

            // As the plug-in asks the host to, which JUCE's message loop would do a little later.
            juce::MemoryBlock copy;
            clap.getStateInformation (copy);
            clap.setStateInformation (copy.getData(), (int) copy.getSize());
        }

        bool play (int blocks)
        {
            juce::AudioBuffer<float> buffer (2, hostBlockSize);
            juce::MidiBuffer midi;

            for (int b = 0; b < blocks; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < hostBlockSize; ++i)
                        buffer.setSample (c, i, std::sin ((float) (playHead.samplesPlayed + i) * 0.03f));

                plugin->processBlock (buffer, midi);
                playHead.advance (hostBlockSize);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < hostBlockSize; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            return false;
            }

            return true;
        }

        juce::MemoryBlock saved() const
        {
            juce::MemoryBlock block;
            plugin->getStateInformation (block);
            return block;
        }

        std::vector<float> values() const
        {
            std::vector<float> v;

            for (auto* p : plugin->getParameters())
                v.push_back (p->getValue());

            return v;
        }

        const char* faultInSavedState (const juce::MemoryBlock& hostState) const
        {
            const auto record = state.recordIn (hostState);
            StateRecord loaded;

            if (! loaded.restoreState (record.getData(), record.getSize()))
                return "a saved state that does not load again";

            for (int slot = 0; slot < StateRecord::numValues; ++slot)
                if (const auto v = loaded.getValue (slot); ! (v >= 0.0f && v <= 1.0f))
                    return "a saved value outside [0, 1]";

            return nullptr;
        }

        const BuiltBinary binary;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        PluginHost::RunningPlayHead playHead { 93.7, 0.0, hostSampleRate };
        HostState state;
        StateRecord valid;

    public:
        const StateRecord& validRecord() const noexcept { return valid; }
        long long acceptedStates = 0;
    };

    int fuzz (const BuiltBinary& binary, double seconds, std::mt19937& random)
    try
    {
        Door door (binary);
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        long long inputs = 0, moves = 0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            const char* fault = nullptr;

            if (random() % 4 == 0)
            {
                fault = door.moveParameters (random);
                ++moves;
            }
            else
            {
                fault = door.restore (StateMutations::makeInput (random, door.validRecord()), random);
                ++inputs;
            }

            if (fault != nullptr)
            {
                std::cerr << binary.format << ": input " << inputs << ", parameter round " << moves << " left " << fault << "\n";
                return 1;
            }
        }

        std::cout << binary.format << " door fuzz: " << inputs << " states (" << door.acceptedStates << " of them loaded) and " << moves << " rounds of parameter values in "
                  << seconds << " s, faults: 0\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << binary.format << ": " << e.what() << "\n";
        return 1;
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    juce::StringArray formats;

    for (int i = 2; i < argc; ++i)
        formats.add (argv[i]);

    std::mt19937 random (20261214);
    int failures = 0;

    for (const auto& binary : doors)
        if (formats.isEmpty() || formats.contains (binary.format))
            failures += fuzz (binary, seconds / (formats.isEmpty() ? (int) std::size (doors) : formats.size()), random);

    return failures == 0 ? 0 : 1;
}
