#pragma once

#include "clap/ClapHost.h"
#include "model/ParameterTable.h"
#include <array>
#include <atomic>
#include <clap/ext/params.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's 48 slots as CLAP parameters, whose ids are the slot numbers, and after them
    the host's bypass switch, as a VST3 host gets it from JUCE's client.

    A continuous slot's value is the normalised value that a VST3 host sees. A stepped slot's
    value is its step, and the processor receives the normalised value that a VST3 host gives for
    that step, so the audio is the same bit for bit. Reserved slots are hidden. The bypass switch
    belongs to the host: it is no slot of the processor and no part of the saved state.

    The editor's gestures and changes reach the processor's listeners on the message thread; they
    wait in a lock-free queue until the audio thread's next block, or the host's flush, hands them
    to the host as events. A gesture's end always finds room there, and what the host's event list
    refuses waits for the next block, so a touch that the host opened is always closed.
*/
class ClapParameters : private juce::AudioProcessorListener
{
public:
    ClapParameters (juce::AudioProcessor& processor, ClapHost& host);
    ~ClapParameters() override;

    uint32_t count() const noexcept;
    bool getInfo (uint32_t index, clap_param_info_t& info) const;
    bool getValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* display, uint32_t size) const;
    bool textToValue (clap_id id, const char* display, double& value) const;

    /** The id of the host's bypass switch, after the slots. */
    static constexpr clap_id bypassId = ParameterTable::numParameters;

    /** A host's value for a slot, applied as a VST3 host's would be (audio thread, or a flush). */
    void apply (const clap_event_param_value_t& event) noexcept;

    /** True while the host bypasses the effect through its switch. */
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    /** Hands the editor's waiting gestures and changes to the host (audio thread, or a flush). */
    void sendEditorChanges (const clap_output_events_t& out) noexcept;

    /** Without a block coming, a change of the editor asks the host for a flush. */
    void setProcessing (bool isProcessing) noexcept { processing.store (isProcessing); }

    /** [main-thread] Tells the host to read the values again when the processor asked. */
    void onMainThread();

    /** The normalised value the processor receives for a host value, and back. */
    static float normalisedValue (clap_id id, double hostValue) noexcept;
    static double hostValue (clap_id id, float normalised) noexcept;

private:
    struct EditorChange
    {
        uint16_t type = 0;   // a clap event type: gesture begin or end, or a value
        clap_id id = 0;
        float value = 0.0f;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;

    void queue (const EditorChange& change);
    bool admit (const EditorChange& change) noexcept;
    bool send (const EditorChange& change, const clap_output_events_t& out) const noexcept;
    juce::AudioProcessorParameter* parameter (clap_id id) const noexcept;
    bool getBypassInfo (clap_param_info_t& info) const;

    juce::AudioProcessor& processor;
    ClapHost& host;

    // Room for a whole burst of gestures between two blocks; a change that finds it full is
    // dropped rather than waited for, except a gesture's end: the last places are kept for the
    // ends of the gestures that are open, at most one per slot.
    static constexpr int queueSize = 4096;
    static constexpr int placesKeptForEnds = ParameterTable::numParameters;
    std::array<EditorChange, queueSize> changes;
    juce::AbstractFifo fifo { queueSize };
    juce::CriticalSection writerLock;   // several message-side threads may write; the audio thread only reads
    uint64_t beginsDropped = 0;         // slots whose gesture never reached the host (under writerLock)

    std::atomic<bool> bypassed { false };
    std::atomic<bool> processing { false };
    std::atomic<bool> rescanWanted { false };
};
