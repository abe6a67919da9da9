#pragma once

#include "ClapEventLists.h"
#include "ClapHostCallbacks.h"
#include "ClapLibrary.h"
#include <array>
#include <clap/plugin.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

class ClapParameter;

/** A CLAP plug-in hosted through JUCE's AudioPluginInstance, so that the tests and the render
    tool drive it exactly as they drive the VST3, VST 2.4 and LV2 builds.

    Parameter changes from the JUCE side reach the plug-in as events of the next block (or at once
    through the plug-in's flush while it is not active); a test can also place one at a sample of
    the next block. The transport comes from the play head, block by block.
*/
class ClapPluginInstance : public juce::AudioPluginInstance,
                           private ClapHostCallbacks::Client,
                           private juce::Timer
{
public:
    /** Loads the first plug-in of a .clap binary; nullptr with the reason in error. A host
        without timer support (offersTimers false) never calls the plug-in periodically.
    */
    static std::unique_ptr<ClapPluginInstance> load (const juce::File& binary, double sampleRate, int blockSize,
                                                     juce::String& error, bool offersTimers = true);

    ~ClapPluginInstance() override;

    /** Moves a parameter at a sample of the next processed block (sample-accurate automation). */
    void setParameterAtSample (int parameterIndex, float normalisedValue, int sampleOffset);

    /** Sends a plain value exactly as given at a sample of the next processed block, as a host
        that checks nothing would: out of range, between steps or not a number at all.
    */
    void sendPlainValueAtSample (clap_id parameter, double plainValue, int sampleOffset) { queueChange (parameter, plainValue, sampleOffset); }

    const clap_plugin_t& rawPlugin() const noexcept { return *plugin; }

    //==============================================================================
    // For the parameters.
    void parameterChangedByHost (clap_id parameter, double plainValue);
    juce::String textForValue (clap_id parameter, double plainValue) const;
    std::optional<double> valueForText (clap_id parameter, const juce::String& text) const;

    //==============================================================================
    void fillInPluginDescription (juce::PluginDescription&) const override;
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    /** The plug-in's reset, between blocks of an active instance. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    /** The parameter that the plug-in marks as the host's bypass, if it has one. */
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    struct QueuedChange
    {
        clap_id parameter;
        double value;
        int sampleOffset;
    };

    /** What the plug-in sent during process(), for the message thread to pass on. */
    struct ReportedEvent
    {
        uint16_t type;
        clap_id parameter;
        double value;
    };

    /** The buses of the plug-in's audio ports. */
    static BusesProperties busesOf (const clap_plugin_t& plugin);

    ClapPluginInstance (std::shared_ptr<ClapLibrary>, std::unique_ptr<ClapHostCallbacks>, const clap_plugin_t*, const BusesProperties&);

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    void createParameters();
    ClapParameter* parameterWithId (clap_id id) const noexcept;

    void queueChange (clap_id parameter, double value, int sampleOffset);
    void takeQueuedChanges() noexcept;
    void flushNow();
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int length);
    const clap_event_transport_t* transportAt (int sampleOffset) noexcept;
    void collectPluginEvents (bool onMessageThread);
    void passOn (const ReportedEvent& event);
    void deactivate();

    // ClapHostCallbacks::Client
    void parametersChanged (uint32_t rescanFlags) override;
    void flushRequested() override;
    void latencyChanged() override;
    void tailChanged() override {}
    bool resizeRequested (uint32_t width, uint32_t height) override;

    void timerCallback() override;

    std::shared_ptr<ClapLibrary> library;
    std::unique_ptr<ClapHostCallbacks> host;
    const clap_plugin_t* plugin;
    std::vector<ClapParameter*> clapParameters;

    bool active = false, processing = false;
    int maximumBlockSize = 0;
    int64_t steadyTime = 0;
    juce::AudioBuffer<float> inputCopy;
    std::vector<float*> inputChannels, outputChannels;
    clap_event_transport_t transport {};

    static constexpr int queueSize = 1024;
    juce::AbstractFifo changeFifo { queueSize };
    std::array<QueuedChange, queueSize> changeQueue {};
    std::vector<QueuedChange> blockChanges;
    ClapInputEvents inputEvents;
    ClapOutputEvents outputEvents;

    juce::AbstractFifo reportFifo { queueSize };
    std::array<ReportedEvent, queueSize> reportQueue {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapPluginInstance)
};
