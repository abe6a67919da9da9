/*
 * Binds CLAP's C callbacks to one instance and turns the host's calls into JUCE's. A block is
 * routed into the host's output buffers, then process alternates between applying the events that
 * are due and running the processor up to the next one, and last sends the editor's changes. flush
 * does the event work alone, and also serves blocks that have no usable audio. activate must come
 * before process: until then maxFrames is 0 and any block with frames is refused.
 */
#include "clap/ClapPlugin.h"
#include "clap/ClapExtensions.h"
#include "clap/ClapPlatform.h"
#include "processor/AudioProcessorNotesBase.h"
#include <algorithm>
#include <cmath>

// The entries follow the order of clap_plugin_t's fields. The two nulls are the descriptor and the
// instance pointer, which the constructor fills in its own copy of the table. The destroy entry
// deletes the instance, and with it the clap_plugin_t that the host holds.
const clap_plugin_t ClapPlugin::callbacks = {
    nullptr,
    nullptr,
    [] (const clap_plugin_t* p) { return from (p).init(); },
    [] (const clap_plugin_t* p) { delete &from (p); },
    [] (const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames) { return from (p).activate (rate, maxFrames); },
    [] (const clap_plugin_t* p) { from (p).deactivate(); },
    [] (const clap_plugin_t* p) { from (p).setProcessing (true); return true; },
    [] (const clap_plugin_t* p) { from (p).setProcessing (false); },
    [] (const clap_plugin_t* p) { from (p).reset(); },
    [] (const clap_plugin_t* p, const clap_process_t* process) { return process != nullptr ? from (p).process (*process) : CLAP_PROCESS_ERROR; },
    [] (const clap_plugin_t*, const char* id) { return ClapExtensions::find (id); },
    [] (const clap_plugin_t* p) { from (p).onMainThread(); },
};

ClapPlugin::ClapPlugin (const clap_host_t& h, const clap_plugin_descriptor_t& descriptor)
    : host (h),
      processor (createPluginFilter()),
      parameters (*processor, host),
      editor (*processor, host),
      plugin (callbacks)
{
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    processor->setPlayHead (&transport);
}

ClapPlugin::~ClapPlugin()
{
    // The editor goes first, while the processor and the host's timer are still there.
    editor.destroy();

    // The flag decides, not the id: 0 is timerId's starting value but may also be a real timer's
    // id.
    if (hasTimer)
        host.unregisterTimer (timerId);

    processor->setPlayHead (nullptr);
}

bool ClapPlugin::init()
{
    host.findExtensions();
    // Needs findExtensions first, as registerTimer returns false without the table. A refused
    // timer does not fail the init: hasTimer stays false and onTimer then does nothing.
    hasTimer = ClapPlatform::messageLoopNeedsHostTimer && host.registerTimer (ClapMessageLoop::periodMs, timerId);
    return true;
}

//==============================================================================
bool ClapPlugin::activate (double rate, uint32_t frames)
{
    // Written as a negation so that a NaN rate is refused as well.
    if (! (rate > 0.0) || ! std::isfinite (rate) || frames == 0)
        return false;

    sampleRate = rate;
    maxFrames = frames;
    // JUCE counts frames in an int, so a larger count is capped instead of turning negative.
    const auto blockSize = (int) std::min (frames, (uint32_t) std::numeric_limits<int>::max());

    transport.setSampleRate (rate);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return true;
}

void ClapPlugin::deactivate()
{
    processor->releaseResources();
}

void ClapPlugin::setProcessing (bool isProcessing) noexcept
{
    parameters.setProcessing (isProcessing);
}

void ClapPlugin::reset() noexcept
{
    processor->reset();

    // A reset is a new start: the replay must not reach back into what was recorded before it.
    if (auto* notes = dynamic_cast<AudioProcessorNotesBase*> (processor.get()))
        notes->forgetRecording();
}

uint32_t ClapPlugin::getTailSamples() const noexcept
{
    // Uses the rate of the last activate: 2.5 s at 48000 Hz gives 120000 samples.
    const auto samples = std::llround (processor->getTailLengthSeconds() * sampleRate);
    return (uint32_t) juce::jlimit (0LL, (long long) std::numeric_limits<int32_t>::max(), (long long) samples);
}

//==============================================================================
bool ClapPlugin::cutsBlock (const clap_event_header_t* event) noexcept
{
    // Type numbers have their meaning only within their event space, so the space is compared too.
    // Events that fail this test are skipped and do not split the block.
    return event != nullptr && event->space_id == CLAP_CORE_EVENT_SPACE_ID
           && (event->type == CLAP_EVENT_PARAM_VALUE || event->type == CLAP_EVENT_TRANSPORT);
}

bool ClapPlugin::handle (const clap_event_header_t& event) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;

    // The size is checked before the cast, so that a shorter event is not read past its end.
    if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
        parameters.apply (reinterpret_cast<const clap_event_param_value_t&> (event));

    if (event.type == CLAP_EVENT_TRANSPORT && event.size >= sizeof (clap_event_transport_t))
    {
        transport.moveTo (reinterpret_cast<const clap_event_transport_t&> (event));
        return true;
    }

    return false;
}

void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // Marks the thread, so that a parameter change reported during the flush does not ask the host
    // for another one.
    const ClapHost::AudioThreadScope audioThread (host);
    const auto n = in != nullptr ? in->size (in) : 0u;

    // Event times are ignored, as there is no audio to place them in; the list's order decides.
    for (uint32_t i = 0; i < n; ++i)
        if (const auto* event = in->get (in, i); cutsBlock (event))
            handle (*event);

    drainWhileNoBlockRuns();

    if (out != nullptr)
        parameters.sendEditorChanges (*out);
}

void ClapPlugin::drainWhileNoBlockRuns() noexcept
{
    // Values that the host sends while no block runs reach the engine here: a host without timer
    // support never lets the processor's own idle drain run, and over a long stop its queue would
    // fill up and drop what came last. Never waits: a block that holds the lock drains it itself.
    if (auto* base = dynamic_cast<AudioProcessorBase*> (processor.get()))
    {
        const juce::ScopedTryLock lock (processor->getCallbackLock());

        if (lock.isLocked())
            base->drainParameterQueue();
    }
}

int ClapPlugin::routeAudio (const clap_process_t& p, float** channels) const noexcept
{
    if (p.audio_outputs_count == 0 || p.audio_outputs == nullptr)
        return 0;

    auto& out = p.audio_outputs[0];
    // Only the first output port is used, and at most two of its channels.
    const auto numChannels = (int) std::min (out.channel_count, 2u);

    if (out.data32 == nullptr || numChannels == 0)
        return 0;

    const auto* in = p.audio_inputs_count > 0 ? p.audio_inputs : nullptr;
    const auto numInputs = in != nullptr && in->data32 != nullptr ? in->channel_count : 0u;

    for (int c = 0; c < numChannels; ++c)
    {
        channels[c] = out.data32[c];

        if (channels[c] == nullptr)
            return 0;

        // A mono input feeds both channels; without one the effect hears silence.
        const float* source = numInputs > 0 ? in->data32[std::min ((uint32_t) c, numInputs - 1)] : nullptr;

        // A null channel pointer from the host also means silence. When the host processes in
        // place, source is the output itself and the samples are already there.
        if (source == nullptr)
            std::fill (channels[c], channels[c] + p.frames_count, 0.0f);
        else if (source != channels[c])
            std::copy (source, source + p.frames_count, channels[c]);
    }

    // A bit left set would tell the host that a channel holds one constant value, whatever the
    // processor writes.
    out.constant_mask = 0;
    return numChannels;
}

clap_process_status ClapPlugin::process (const clap_process_t& p) noexcept
{
    const ClapHost::AudioThreadScope audioThread (host);

    float* channels[2] = {};
    // A block longer than activate announced is not routed, because the processor was prepared for
    // maxFrames at most.
    const auto numChannels = p.frames_count <= maxFrames ? routeAudio (p, channels) : 0;

    if (numChannels == 0)
    {
        // Nothing to play into: the events still count, the audio is refused.
        flush (p.in_events, p.out_events);
        return p.frames_count == 0 ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
    }

    const auto* in = p.in_events;
    const auto numEvents = in != nullptr ? in->size (in) : 0u;
    uint32_t next = 0;

    // Skips events that do not cut, but leaves next on the one it returns. Calling it again gives
    // the same event until the caller steps past it.
    const auto nextCut = [&]() -> const clap_event_header_t* {
        for (; next < numEvents; ++next)
            if (const auto* event = in->get (in, next); cutsBlock (event))
                return event;

        return nullptr;
    };

    transport.startBlock (p.transport, p.frames_count);
    // Held over all pieces, so that code which takes this lock cannot step in between two of them.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setNonRealtime (offline.load());

    // With 512 frames and events at 0, 100 and 100, the first event is applied and frames 0 to 99
    // run, then both others are applied and frames 100 to 511 run.
    for (uint32_t start = 0; start < p.frames_count;)
    {
        bool moved = false;

        // Taking every event up to start leaves the next cut beyond it, so each piece has at least
        // one frame and the loop advances. handle stands before the || so that it runs even when
        // moved is already true.
        for (auto* event = nextCut(); event != nullptr && event->time <= start; ++next, event = nextCut())
            moved = handle (*event) || moved;

        // The first piece has its position from startBlock, and a piece opened by a transport
        // event has it from moveTo.
        if (start > 0 && ! moved)
            transport.continueBlock();

        const auto* cut = nextCut();
        const auto end = cut != nullptr ? std::min (cut->time, p.frames_count) : p.frames_count;
        processPiece (channels, numChannels, start, end - start);
        start = end;
    }

    // Events stamped beyond the block still set their values.
    for (auto* event = nextCut(); event != nullptr; ++next, event = nextCut())
        handle (*event);

    // Sent after the last piece, so changes queued while the block ran can go out with it.
    if (p.out_events != nullptr)
        parameters.sendEditorChanges (*p.out_events);

    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::processPiece (float* const* channels, int numChannels, uint32_t start, uint32_t length) noexcept
{
    float* pieceChannels[2] = {};

    for (int c = 0; c < numChannels; ++c)
        pieceChannels[c] = channels[c] + start;

    // A buffer that refers to the host's memory, made afresh for every piece as JUCE's own
    // clients make theirs: it allocates nothing and carries no state from the piece before.
    juce::AudioBuffer<float> piece (pieceChannels, numChannels, (int) length);
    // The processor may write into the buffer it is given, so it is emptied before each piece.
    midi.clear();

    // The channels already hold the copied input, which a suspended processor would let through if
    // they were not cleared.
    if (processor->isSuspended())
        piece.clear();
    else if (parameters.isBypassed())
        processor->processBlockBypassed (piece, midi);
    else
        processor->processBlock (piece, midi);
}

//==============================================================================
void ClapPlugin::onMainThread()
{
    parameters.onMainThread();
}

void ClapPlugin::onTimer (clap_id id)
{
    // JUCE's loop runs on one thread only: a host that calls its timers elsewhere gets no GUI
    // work done there.
    if (hasTimer && id == timerId && host.isMainThread())
        messageLoop.dispatchPending();
}
