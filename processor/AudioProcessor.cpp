/*
 * Assembles the concrete plug-in and carries audio between the host's buffer and the engine. The
 * constructor registers the slots before it loads a program, because loading writes to them, and
 * calls finishConstruction last to apply the queued values and start the timer. For each stretch
 * of audio, processTone fills the engine's two-channel input, runs the tone and copies the result
 * back over the same range.
 */
#include "processor/AudioProcessor.h"
#include "engine/OscilloscopeProcessor.h"
#include "model/ProductInfo.h"
#include "processor/EditorFactory.h"

AudioProcessor::AudioProcessor()
{
    setCapture (std::make_unique<OscilloscopeProcessor> (eventDispatcher, engineContext, this));
    registerParameters();

    tone = std::make_unique<ToneLentamo> (engineContext);
    setTone (*tone);

    // This record is not registered as a parameter, so its choice is set here.
    barClockDivision.setChoice (barClockStep);
    barClock = std::make_unique<PhaseClock> (engineContext, barClockDivision);
    getCapture()->setClock (0, barClock.get());

    subscribe (EventIds::loadDefaultPreset);

    // Every slot takes its default from the program, then the queue carries them to the engine.
    loadProgram (0, false);
    finishConstruction();
}

AudioProcessor::~AudioProcessor()
{
    // The capture holds the bar clock; it goes first.
    setCapture (nullptr);
    barClock.reset();
    tone.reset();
}

void AudioProcessor::registerParameters()
{
    auto& data = engineContext.data();

    struct Slot
    {
        const ParameterTable::Parameter& parameter;
        ParameterRecord& record;
    };

    // In slot order: every parameter goes to its slot, and the slots between get reserved ones.
    const Slot slots[] = {
        { ParameterTable::powerOn, data.powerOn },
        { ParameterTable::loopLength, data.loopLength },
        { ParameterTable::mode, data.mode },
        { ParameterTable::fadeIn, data.fadeIn },
        { ParameterTable::fadeOut, data.fadeOut },
        { ParameterTable::smoothLength, data.smoothLength },
        { ParameterTable::splitLow, data.splitLow },
        { ParameterTable::splitHigh, data.splitHigh },
        { ParameterTable::soloBand, data.soloBand },
        { ParameterTable::mix, data.mix },
    };

    // The table must stay in rising slot order. With 3 slots registered and the next parameter at
    // slot 8, 5 reserved records fill slots 3 to 7. Out of order, the count is negative, no filler
    // is added and the parameter takes the wrong slot, which the assertion reports in debug builds
    // only.
    for (const auto& [parameter, record] : slots)
    {
        addReservedParameters (parameter.index - getNumRegisteredParameters());
        registerParameter (record, parameter.name, false);
        jassert (record.index == parameter.index && record.steps == parameter.steps);
    }

    addReservedParameters (ParameterTable::numParameters - getNumRegisteredParameters());
}

const juce::String AudioProcessor::getName() const
{
    return ProductInfo::name;
}

bool AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Mono to mono and stereo to stereo pass; mono to stereo is refused, and so is a disabled main
    // bus.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorEditor* AudioProcessor::createEditor()
{
    return createEditorFor (*this);
}

void AudioProcessor::handleEvent (const Event& e)
{
    if (e.id == EventIds::loadDefaultPreset)
        loadDefaultPreset();
}

void AudioProcessor::processTone (ToneBase& t, juce::AudioBuffer<float>& buffer, int start, int length)
{
    auto& data = engineContext.data();
    const auto numChannels = buffer.getNumChannels();

    if (numChannels == 0)
    {
        SignalOps::clear (data.input, length);
        t.process (length);
        return;
    }

    const auto* left = buffer.getReadPointer (0, start);
    // With one buffer channel or one input channel, the right side reads channel 0 too.
    const auto* right = buffer.getReadPointer (numChannels > 1 && getTotalNumInputChannels() > 1 ? 1 : 0, start);
    std::copy (left, left + length, data.input.channel[0]);
    std::copy (right, right + length, data.input.channel[1]);
    data.input.full = true;

    t.process (length);

    auto& output = data.output;
    // At most two channels are written, and no more than the buffer has: a stereo buffer with one
    // output channel gets only channel 0.
    for (int c = 0; c < juce::jmin (2, numChannels, juce::jmax (1, getTotalNumOutputChannels())); ++c)
    {
        auto* dst = buffer.getWritePointer (c, start);

        // When the output is not full, one constant stands for the whole stretch.
        if (output.full)
            std::copy (output.channel[c], output.channel[c] + length, dst);
        else
            std::fill (dst, dst + length, output.constant());
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioProcessor();
}
