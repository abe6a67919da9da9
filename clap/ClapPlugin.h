#pragma once

#include "clap/ClapEditor.h"
#include "clap/ClapHost.h"
#include "clap/ClapMessageLoop.h"
#include "clap/ClapParameters.h"
#include "clap/ClapTransport.h"
#include <atomic>
#include <clap/plugin.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** One instance of the plug-in as a CLAP host holds it: the processor, its parameters, its
    editor and the host's transport, behind the clap_plugin_t that the host calls.

    A block runs in pieces cut where the host's parameter and transport events fall, so that
    automation lands on its sample. Nothing on the audio thread allocates or waits, apart from
    the processor's callback lock, which every JUCE client holds around a block and which the
    processor's message-thread side only ever tries.
*/
class ClapPlugin
{
public:
    ClapPlugin (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);
    ~ClapPlugin();

    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }
    static ClapPlugin& from (const clap_plugin_t* p) noexcept { return *static_cast<ClapPlugin*> (p->plugin_data); }

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    ClapParameters& getParameters() noexcept { return parameters; }
    ClapEditor& getEditor() noexcept { return editor; }

    /** The processor's tail in samples at the activated rate. */
    uint32_t getTailSamples() const noexcept;

    /** Parameter events without audio (the params extension's flush). */
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    /** [main-thread] The host's timer: JUCE's messages and window events. */
    void onTimer (clap_id id);

    /** [main-thread] The host renders offline (a bounce) or in real time; the processor hears it
        at its next block, inside the block's lock, as JUCE's VST3 client tells it.
    */
    void setOffline (bool isOffline) noexcept { offline.store (isOffline); }

private:
    bool init();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    void setProcessing (bool isProcessing) noexcept;
    void reset() noexcept;
    clap_process_status process (const clap_process_t& p) noexcept;
    void onMainThread();

    /** The channels the processor writes into: the host's outputs, the inputs copied in where
        the host gives separate buffers. 0 when the host gives no outputs to write.
    */
    int routeAudio (const clap_process_t& p, float** channels) const noexcept;

    /** Applies one host event; true when it moved the transport. */
    bool handle (const clap_event_header_t& event) noexcept;
    static bool cutsBlock (const clap_event_header_t* event) noexcept;
    void drainWhileNoBlockRuns() noexcept;
    void processPiece (float* const* channels, int numChannels, uint32_t start, uint32_t length) noexcept;

    static const clap_plugin_t callbacks;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ClapMessageLoop messageLoop;
    ClapHost host;
    ClapTransport transport;
    std::unique_ptr<juce::AudioProcessor> processor;
    ClapParameters parameters;
    ClapEditor editor;
    clap_plugin_t plugin;

    juce::MidiBuffer midi;   // always empty: the effect takes no notes
    uint32_t maxFrames = 0;
    double sampleRate = 0.0;
    std::atomic<bool> offline { false };
    clap_id timerId = 0;
    bool hasTimer = false;

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
