/*
 * Drives one CLAP plug-in through its C function tables and presents it as a JUCE processor.
 * Parameter changes wait in one FIFO until processBlock or flushNow turns them into input events.
 * What the plug-in sends back goes straight to the listeners after a flush, or through a second
 * FIFO, emptied by a timer, after a block. The active and processing flags record how far the
 * plug-in's life cycle has gone: prepareToPlay activates, the first block starts processing, and
 * deactivate undoes both.
 */
#include "ClapPluginInstance.h"
#include "ClapHostedEditor.h"
#include "ClapParameter.h"
#include "ClapStreams.h"
#include "clap/ext/ClapTail.h"
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <cmath>

namespace
{
    // CLAP's beat timeline is a fixed-point integer with a factor of 2^31, so 1.5 beats become
    // 3221225472. Rounding, not truncating, keeps a double just below a value from landing one
    // unit short.
    clap_beattime toBeatTime (double beats) noexcept
    {
        return (clap_beattime) std::llround (beats * (double) CLAP_BEATTIME_FACTOR);
    }

    clap_sectime toSecTime (double seconds) noexcept
    {
        return (clap_sectime) std::llround (seconds * (double) CLAP_SECTIME_FACTOR);
    }
}

// Static because the base class needs its buses in the constructor, before there is an instance to
// ask. A plug-in without the audio ports extension gets no buses, and a port that cannot be
// described is skipped.
juce::AudioProcessor::BusesProperties ClapPluginInstance::busesOf (const clap_plugin_t& plugin)
{
    BusesProperties buses;
    const auto* ports = static_cast<const clap_plugin_audio_ports_t*> (plugin.get_extension (&plugin, CLAP_EXT_AUDIO_PORTS));

    if (ports == nullptr)
        return buses;

    for (const bool isInput : { true, false })
    {
        for (uint32_t i = 0; i < ports->count (&plugin, isInput); ++i)
        {
            clap_audio_port_info_t info {};

            if (ports->get (&plugin, i, isInput, &info))
                buses.addBus (isInput, info.name, juce::AudioChannelSet::canonicalChannelSet ((int) info.channel_count), true);
        }
    }

    return buses;
}

std::unique_ptr<ClapPluginInstance> ClapPluginInstance::load (const juce::File& binary, double sampleRate, int blockSize,
                                                              juce::String& error, bool offersTimers)
{
    if (! binary.existsAsFile())
    {
        error = "The plug-in binary " + binary.getFullPathName() + " does not exist.";
        return {};
    }

    auto library = ClapLibrary::open (binary, error);

    if (library == nullptr)
        return {};

    const auto& factory = library->factory();
    const auto* descriptor = factory.get_plugin_count (&factory) > 0 ? factory.get_plugin_descriptor (&factory, 0) : nullptr;

    if (descriptor == nullptr || descriptor->id == nullptr)
    {
        error = "No CLAP plug-in is described in " + binary.getFullPathName() + ".";
        return {};
    }

    // The host table must exist before the plug-in, which receives its pointer on creation, and
    // must outlive it.
    auto host = std::make_unique<ClapHostCallbacks> (offersTimers);
    const auto* plugin = factory.create_plugin (&factory, host->get(), descriptor->id);

    if (plugin == nullptr)
    {
        error = "The CLAP plug-in " + juce::String (descriptor->id) + " could not be created.";
        return {};
    }

    // Comes before init because CLAP lets a plug-in call its host from within init.
    host->attach (plugin);

    if (! plugin->init (plugin))
    {
        // CLAP wants a plug-in destroyed even when its init fails. That happens before the return,
        // while host and library, both local here, still exist.
        host->attach (nullptr);
        plugin->destroy (plugin);
        error = "The CLAP plug-in " + juce::String (descriptor->id) + " refused to initialise.";
        return {};
    }

    // Extensions may be queried only after init, so the ports are read here and not earlier.
    const auto buses = busesOf (*plugin);
    // The constructor is private, which std::make_unique could not reach. The instance takes over
    // the library and the host table; the plug-in is not active until prepareToPlay.
    std::unique_ptr<ClapPluginInstance> instance (new ClapPluginInstance (std::move (library), std::move (host), plugin, buses));
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    return instance;
}

ClapPluginInstance::ClapPluginInstance (std::shared_ptr<ClapLibrary> lib, std::unique_ptr<ClapHostCallbacks> h,
                                        const clap_plugin_t* p, const BusesProperties& buses)
    : juce::AudioPluginInstance (buses), library (std::move (lib)), host (std::move (h)), plugin (p)
{
    host->setClient (this);
    // The FIFO keeps one slot free and so holds at most 1023 changes. With this capacity,
    // takeQueuedChanges can append a full queue to the empty list on the audio thread without
    // allocating.
    blockChanges.reserve (queueSize);
    createParameters();
    latencyChanged();

    // What the plug-in sends while processing reaches the host's listeners from here.
    startTimerHz (30);
}

// The order matters: the timer stops before anything it uses goes away, and CLAP wants a plug-in
// deactivated before it is destroyed. The members are released after this body, the library last
// as it is declared first, so the plug-in's code is still loaded while destroy runs.
ClapPluginInstance::~ClapPluginInstance()
{
    stopTimer();
    deactivate();
    host->setClient (nullptr);
    host->attach (nullptr);
    plugin->destroy (plugin);
}

void ClapPluginInstance::createParameters()
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (params == nullptr)
        return;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info {};

        if (! params->get_info (plugin, i, &info))
            continue;

        auto parameter = std::make_unique<ClapParameter> (*this, info);
        // Starts at the default, which stands if the plug-in writes no value.
        double value = info.default_value;
        params->get_value (plugin, info.id, &value);
        parameter->storePlainValue (value);

        // The raw pointer is taken before the move empties the unique_ptr. The processor owns the
        // parameter from then on; this list only spares the later lookups a cast.
        clapParameters.push_back (parameter.get());
        addHostedParameter (std::move (parameter));
    }
}

ClapParameter* ClapPluginInstance::parameterWithId (clap_id id) const noexcept
{
    for (auto* parameter : clapParameters)
        if (parameter->id() == id)
            return parameter;

    return nullptr;
}

//==============================================================================
void ClapPluginInstance::parameterChangedByHost (clap_id parameter, double plainValue)
{
    // Offset 0 places the change at the start of the next block.
    queueChange (parameter, plainValue, 0);

    // An instance that is not processing takes the change through its flush, as CLAP hosts do.
    if (! active && juce::MessageManager::existsAndIsCurrentThread())
        flushNow();
}

// Unlike a change through setValue, this never flushes, so the offset survives until the next
// block. The stored value is the one the plug-in will get: with five steps from 0 to 4, a
// normalised 0.7 becomes plain 3 and reads back as 0.75. An index out of range yields a null
// parameter and is ignored.
void ClapPluginInstance::setParameterAtSample (int parameterIndex, float normalisedValue, int sampleOffset)
{
    auto* parameter = dynamic_cast<ClapParameter*> (getParameters()[parameterIndex]);

    if (parameter == nullptr)
        return;

    const auto plain = parameter->toPlain (normalisedValue);
    parameter->storePlainValue (plain);
    queueChange (parameter->id(), plain, sampleOffset);
}

void ClapPluginInstance::queueChange (clap_id parameter, double value, int sampleOffset)
{
    // The write is committed when this object goes out of scope, after the slot below is filled. A
    // single item cannot wrap round the end, so only the first block matters; its size is 0 when
    // the queue is full, and the change is then dropped.
    const juce::AbstractFifo::ScopedWrite write (changeFifo, 1);

    if (write.blockSize1 > 0)
        changeQueue[(size_t) write.startIndex1] = { parameter, value, sampleOffset };
}

void ClapPluginInstance::takeQueuedChanges() noexcept
{
    // The waiting items may wrap round the end of the array. With ten items from index 1020, the
    // first block covers 1020 to 1023 and the second 0 to 5; reading them in this order keeps the
    // changes in the order they were queued. The callers clear blockChanges when they are done
    // with it.
    const juce::AbstractFifo::ScopedRead read (changeFifo, changeFifo.getNumReady());

    for (int i = 0; i < read.blockSize1; ++i)
        blockChanges.push_back (changeQueue[(size_t) (read.startIndex1 + i)]);

    for (int i = 0; i < read.blockSize2; ++i)
        blockChanges.push_back (changeQueue[(size_t) (read.startIndex2 + i)]);
}

// Exchanges parameter events with the plug-in outside a block. Every caller makes sure that the
// plug-in is inactive first, because CLAP forbids a flush that runs at the same time as process.
void ClapPluginInstance::flushNow()
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (params == nullptr)
        return;

    takeQueuedChanges();
    inputEvents.clear();

    // A flush has no sample positions, so each change goes in at 0 whatever offset it was queued
    // with.
    for (const auto& change : blockChanges)
        inputEvents.addParameterValue (change.parameter, change.value, 0);

    blockChanges.clear();
    outputEvents.clear();
    params->flush (plugin, inputEvents.get(), outputEvents.get());
    collectPluginEvents (true);
}

juce::String ClapPluginInstance::textForValue (clap_id parameter, double plainValue) const
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    char text[256] = {};

    if (params != nullptr && params->value_to_text (plugin, parameter, plainValue, text, sizeof (text)))
        return juce::String::fromUTF8 (text);

    // With no text from the plug-in, the plain number itself is shown.
    return juce::String (plainValue);
}

std::optional<double> ClapPluginInstance::valueForText (clap_id parameter, const juce::String& text) const
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    double value = 0.0;

    if (params != nullptr && params->text_to_value (plugin, parameter, text.toRawUTF8(), &value))
        return value;

    // An empty result makes ClapParameter::getValueForText keep the current value.
    return std::nullopt;
}

//==============================================================================
void ClapPluginInstance::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // CLAP allows activate only on an inactive plug-in, and the flush below needs one too.
    deactivate();
    setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);
    // At least 1, because processBlock advances by this amount and would never finish with 0.
    maximumBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    // Sized here so that blocks need no allocation. The copy has at least one channel, but the
    // pointer lists have the true counts: an empty list tells processChunk that there is no port
    // on that side.
    inputCopy.setSize (juce::jmax (1, getTotalNumInputChannels()), maximumBlockSize);
    inputChannels.assign ((size_t) getTotalNumInputChannels(), nullptr);
    outputChannels.assign ((size_t) getTotalNumOutputChannels(), nullptr);

    // Changes queued while the plug-in was inactive arrive before it activates, so it starts from
    // the current values.
    flushNow();
    // The smallest block is 1 frame, since the last chunk of a block can be any length. If the
    // plug-in refuses, active stays false and processBlock leaves the buffer alone.
    active = plugin->activate (plugin, sampleRate, 1, (uint32_t) maximumBlockSize);
    steadyTime = 0;
    // Read again because CLAP lets a plug-in settle its latency during activation.
    latencyChanged();
}

void ClapPluginInstance::releaseResources()
{
    deactivate();
}

void ClapPluginInstance::reset()
{
    if (active)
        plugin->reset (plugin);
}

juce::AudioProcessorParameter* ClapPluginInstance::getBypassParameter() const
{
    for (auto* parameter : clapParameters)
        if ((parameter->flags() & CLAP_PARAM_IS_BYPASS) != 0)
            return parameter;

    return nullptr;
}

// Undoes the two stages in reverse order, as CLAP requires, and skips a stage that was not
// reached. Calling it twice does nothing the second time.
void ClapPluginInstance::deactivate()
{
    if (processing)
        plugin->stop_processing (plugin);

    if (active)
        plugin->deactivate (plugin);

    processing = active = false;
}

void ClapPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    // processChunk takes a write pointer for each output channel, so a buffer with fewer channels
    // cannot be used. On this return the queued changes stay for a later block.
    if (! active || numSamples == 0 || buffer.getNumChannels() < (int) outputChannels.size())
        return;

    const ClapHostCallbacks::AudioThreadScope audioThread (*host);

    // CLAP starts processing on the audio thread, so this waits for the first block instead of
    // happening in prepareToPlay. A plug-in that refuses is asked again at the next block.
    if (! processing)
        processing = plugin->start_processing (plugin);

    if (! processing)
        return;

    takeQueuedChanges();

    // An offset outside the block would match no chunk and be lost when the list is cleared. In a
    // block of 512 samples, 600 becomes 511 and -3 becomes 0.
    for (auto& change : blockChanges)
        change.sampleOffset = juce::jlimit (0, numSamples - 1, change.sampleOffset);

    // A host never hands a plug-in more than the most it was activated for.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
        processChunk (buffer, start, juce::jmin (maximumBlockSize, numSamples - start));

    // Cleared only after the last chunk, as each chunk picks its own changes from the same list.
    blockChanges.clear();
}

void ClapPluginInstance::processChunk (juce::AudioBuffer<float>& buffer, int start, int length)
{
    // The plug-in gets its input and output in separate buffers, as hosts that do not process in
    // place give them.
    for (size_t c = 0; c < inputChannels.size(); ++c)
    {
        // The buffer is only known to have enough channels for the outputs. An input channel
        // beyond its end is fed silence.
        if ((int) c < buffer.getNumChannels())
            inputCopy.copyFrom ((int) c, 0, buffer, (int) c, start, length);
        else
            inputCopy.clear ((int) c, 0, length);

        inputChannels[c] = inputCopy.getWritePointer ((int) c);
    }

    // The plug-in writes straight into the caller's buffer, which is why the input had to be
    // copied out first.
    for (size_t c = 0; c < outputChannels.size(); ++c)
        outputChannels[c] = buffer.getWritePointer ((int) c, start);

    inputEvents.clear();

    // Each change belongs to one chunk and is counted from that chunk's start. With chunks of 512
    // samples, a change at 700 falls in the second and is sent at 188.
    for (const auto& change : blockChanges)
        if (change.sampleOffset >= start && change.sampleOffset < start + length)
            inputEvents.addParameterValue (change.parameter, change.value, (uint32_t) (change.sampleOffset - start));

    outputEvents.clear();

    clap_audio_buffer_t input { inputChannels.data(), nullptr, (uint32_t) inputChannels.size(), 0, 0 };
    clap_audio_buffer_t output { outputChannels.data(), nullptr, (uint32_t) outputChannels.size(), 0, 0 };

    clap_process_t process {};
    process.steady_time = steadyTime;
    process.frames_count = (uint32_t) length;
    process.transport = transportAt (start);
    // A side without channels is passed as no port at all, not as a port of zero channels.
    process.audio_inputs = inputChannels.empty() ? nullptr : &input;
    process.audio_outputs = outputChannels.empty() ? nullptr : &output;
    process.audio_inputs_count = inputChannels.empty() ? 0 : 1;
    process.audio_outputs_count = outputChannels.empty() ? 0 : 1;
    process.in_events = inputEvents.get();
    process.out_events = outputEvents.get();

    plugin->process (plugin, &process);
    // Counts the frames since prepareToPlay, chunk by chunk, so a later chunk of the same block
    // begins where the one before it ended.
    steadyTime += length;
    collectPluginEvents (false);
}

const clap_event_transport_t* ClapPluginInstance::transportAt (int sampleOffset) noexcept
{
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    // A null transport tells the plug-in that the host has no timeline.
    if (! position.hasValue())
        return nullptr;

    // Kept in a member because the plug-in reads it through a pointer after this method returns.
    // It is emptied each time so that no flag from an earlier chunk survives.
    transport = {};
    transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };

    // The play head describes the block's first sample, so a later chunk has to be moved on.
    // Sample 512 at 48000 Hz is about 0.0107 seconds in, or 0.0213 beats at 120 BPM. Without a
    // tempo the beats stay at the block's start.
    const auto secondsIn = sampleOffset / getSampleRate();
    const auto tempo = position->getBpm();
    const auto beatsIn = tempo.hasValue() ? secondsIn * *tempo / 60.0 : 0.0;
    const auto signature = position->getTimeSignature();

    if (tempo.hasValue())
    {
        transport.flags |= CLAP_TRANSPORT_HAS_TEMPO;
        transport.tempo = *tempo;
    }

    if (signature.hasValue())
    {
        transport.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
        transport.tsig_num = (uint16_t) signature->numerator;
        transport.tsig_denom = (uint16_t) signature->denominator;
    }

    if (const auto ppq = position->getPpqPosition(); ppq.hasValue())
    {
        const auto beats = *ppq + beatsIn;
        // Positions count quarter notes, so the signature is converted: a 6/8 bar is 6 * 4 / 8 = 3
        // long. JUCE's default signature, 4/4, stands in for an absent one.
        const auto meter = signature.orFallback (juce::AudioPlayHead::TimeSignature {});
        const auto beatsPerBar = meter.numerator * 4.0 / meter.denominator;
        const auto barStart = position->getPpqPositionOfLastBarStart();

        transport.flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
        transport.song_pos_beats = toBeatTime (beats);
        // The play head's bar start holds for the block's first sample, but a later chunk may have
        // crossed a bar line. There, or when none is given, the start is worked out as if every
        // bar had this length: beat 9.5 in 4/4 lies in bar 2, which starts at beat 8.
        transport.bar_start = toBeatTime (barStart.hasValue() && sampleOffset == 0 ? *barStart
                                                                                   : std::floor (beats / beatsPerBar) * beatsPerBar);
        transport.bar_number = (int32_t) position->getBarCount().orFallback ((juce::int64) std::floor (beats / beatsPerBar));
    }

    if (const auto seconds = position->getTimeInSeconds(); seconds.hasValue())
    {
        transport.flags |= CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
        transport.song_pos_seconds = toSecTime (*seconds + secondsIn);
    }

    if (position->getIsPlaying())
        transport.flags |= CLAP_TRANSPORT_IS_PLAYING;

    if (position->getIsRecording())
        transport.flags |= CLAP_TRANSPORT_IS_RECORDING;

    // Loop points may be known while looping is off, so both are checked before the loop is
    // announced.
    if (const auto loop = position->getLoopPoints(); loop.hasValue() && position->getIsLooping())
    {
        transport.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
        transport.loop_start_beats = toBeatTime (loop->ppqStart);
        transport.loop_end_beats = toBeatTime (loop->ppqEnd);
    }

    return &transport;
}

// Takes what the plug-in sent during a flush or a chunk. After a flush the listeners hear of it at
// once; after a chunk, which runs on the audio thread, the events are queued for timerCallback.
void ClapPluginInstance::collectPluginEvents (bool onMessageThread)
{
    for (const auto& event : outputEvents.received())
    {
        const auto type = event.header.type;
        // Value and gesture events hold the parameter's id in different structures, so the type
        // decides which one is read. A gesture has no value, and passOn does not look at the 0
        // given for it.
        const auto id = type == CLAP_EVENT_PARAM_VALUE ? event.value.param_id : event.gesture.param_id;
        const auto value = type == CLAP_EVENT_PARAM_VALUE ? event.value.value : 0.0;

        if (onMessageThread)
        {
            passOn ({ type, id, value });
            continue;
        }

        // The value is stored right away so that getValue is current before the timer tells the
        // listeners.
        if (auto* parameter = parameterWithId (id); parameter != nullptr && type == CLAP_EVENT_PARAM_VALUE)
            parameter->storePlainValue (value);

        const juce::AbstractFifo::ScopedWrite write (reportFifo, 1);

        // When the queue is full the report is dropped, though the value stored above remains.
        if (write.blockSize1 > 0)
            reportQueue[(size_t) write.startIndex1] = { type, id, value };
    }

    outputEvents.clear();
}

// Ids that match no parameter and event types other than these three are ignored.
void ClapPluginInstance::passOn (const ReportedEvent& event)
{
    auto* parameter = parameterWithId (event.parameter);

    if (parameter == nullptr)
        return;

    if (event.type == CLAP_EVENT_PARAM_VALUE)
        parameter->changedByPlugin (event.value);
    else if (event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
        parameter->beginChangeGesture();
    else if (event.type == CLAP_EVENT_PARAM_GESTURE_END)
        parameter->endChangeGesture();
}

void ClapPluginInstance::timerCallback()
{
    // Events come out in the order the plug-in sent them, so a gesture's begin still precedes its
    // values and its end.
    const juce::AbstractFifo::ScopedRead read (reportFifo, reportFifo.getNumReady());

    for (int i = 0; i < read.blockSize1; ++i)
        passOn (reportQueue[(size_t) (read.startIndex1 + i)]);

    for (int i = 0; i < read.blockSize2; ++i)
        passOn (reportQueue[(size_t) (read.startIndex2 + i)]);
}

//==============================================================================
void ClapPluginInstance::parametersChanged (uint32_t rescanFlags)
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    // Other rescan flags concern names, texts or other details, not values, so there is nothing to
    // read.
    if (params == nullptr || (rescanFlags & (CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL)) == 0)
        return;

    for (auto* parameter : clapParameters)
    {
        double value = 0.0;

        // Stored values come from toNormalised too, so an unchanged one compares exactly equal and
        // its listeners are not disturbed.
        if (params->get_value (plugin, parameter->id(), &value) && parameter->toNormalised (value) != parameter->getValue())
            parameter->changedByPlugin (value);
    }
}

void ClapPluginInstance::flushRequested()
{
    // While the plug-in is active, processBlock carries the events both ways, and no flush is
    // made.
    if (! active)
        flushNow();
}

void ClapPluginInstance::latencyChanged()
{
    if (const auto* latency = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY))
        setLatencySamples ((int) latency->get (plugin));
}

bool ClapPluginInstance::resizeRequested (uint32_t width, uint32_t height)
{
    // Null when no editor is open, and it becomes null by itself if the editor is deleted before
    // the call below runs.
    juce::Component::SafePointer<ClapHostedEditor> editor (dynamic_cast<ClapHostedEditor*> (getActiveEditor()));

    if (editor == nullptr)
        return false;

    // The resize runs from the message loop, after the plug-in's own call has returned. The result
    // true therefore means that the request was accepted, not that the size has changed.
    juce::MessageManager::callAsync ([editor, width, height] {
        if (editor != nullptr)
            editor->resizeRequested ((int) width, (int) height);
    });

    return true;
}

//==============================================================================
void ClapPluginInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    const auto& descriptor = *plugin->desc;
    juce::StringArray features;

    // The feature list ends with a null pointer, and the list itself may be null.
    for (auto* const* feature = descriptor.features; feature != nullptr && *feature != nullptr; ++feature)
        features.add (*feature);

    description.name = descriptor.name;
    description.descriptiveName = descriptor.description != nullptr ? descriptor.description : descriptor.name;
    description.pluginFormatName = "CLAP";
    description.category = features.joinIntoString (" ");
    description.manufacturerName = descriptor.vendor;
    description.version = descriptor.version;
    description.fileOrIdentifier = library->file().getFullPathName();
    description.lastFileModTime = library->file().getLastModificationTime();
    // Hashing the plug-in's id gives the same number wherever the binary is stored.
    description.uniqueId = description.deprecatedUid = juce::String (descriptor.id).hashCode();
    description.isInstrument = features.contains ("instrument");
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();
}

const juce::String ClapPluginInstance::getName() const
{
    return plugin->desc->name;
}

bool ClapPluginInstance::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // The plug-in's ports are fixed: the layout it declared is the only one.
    return layout == getBusesLayout();
}

double ClapPluginInstance::getTailLengthSeconds() const
{
    const auto* tail = extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);

    // The tail is counted in samples, so it needs a valid rate: 24000 samples at 48000 Hz last 0.5
    // seconds.
    if (tail == nullptr || getSampleRate() <= 0.0)
        return 0.0;

    const auto samples = tail->get (plugin);
    return samples == UINT32_MAX ? std::numeric_limits<double>::infinity() : samples / getSampleRate();
}

bool ClapPluginInstance::hasEditor() const
{
    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    // False asks for an embedded window, not a floating one.
    return gui != nullptr && gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false);
}

juce::AudioProcessorEditor* ClapPluginInstance::createEditor()
{
    const auto* gui = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

    // hasEditor comes first because it also establishes that gui is not null.
    if (! hasEditor() || ! gui->create (plugin, CLAP_WINDOW_API_X11, false))
        return nullptr;

    uint32_t width = 0, height = 0;
    // The scale is set before the size is read, as the size may depend on it.
    gui->set_scale (plugin, 1.0);
    gui->get_size (plugin, &width, &height);
    return new ClapHostedEditor (*this, *plugin, *gui, (int) width, (int) height);
}

//==============================================================================
void ClapPluginInstance::getStateInformation (juce::MemoryBlock& destination)
{
    destination.reset();
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (state == nullptr)
        return;

    // An inactive plug-in may still have changes waiting; without this flush the saved state would
    // lack them.
    if (! active)
        flushNow();

    ClapMemoryOutputStream stream (destination);

    // A failed save may have written part of its data, which must not pass for a state.
    if (! state->save (plugin, stream.get()))
        destination.reset();
}

void ClapPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // A negative size would turn into a huge one in the cast to size_t below.
    if (state == nullptr || data == nullptr || sizeInBytes < 0)
        return;

    ClapMemoryInputStream stream (data, (size_t) sizeInBytes);

    // The parameters are read back only after a successful load, and listeners hear only of those
    // that changed.
    if (state->load (plugin, stream.get()))
        parametersChanged (CLAP_PARAM_RESCAN_VALUES);
}
