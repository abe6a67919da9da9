#include "engine/OscilloscopeProcessor.h"
#include "engine/PhaseClock.h"
#include <cmath>

OscilloscopeProcessor::OscilloscopeProcessor (EventDispatcher& d, const EngineContext& c, AudioProcessor* p)
    : AudioProcessorMixin (d, c, p)
{
    for (auto& trace : traceSets[0].traces)
        trace = std::make_unique<ScopeTrace> (context, context.data().oscilloscopeZoom);
}

void OscilloscopeProcessor::segmentStarted (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    if (clocks[0] != nullptr)
    {
        auto& clock = *clocks[0];
        clock.update();

        // Every segment starts its traces at the bar position of its first sample.
        const auto phase = (float) clock.phase;
        const auto fraction = phase - std::trunc (phase);

        for (auto& trace : traceSets[0].traces)
            trace->startSegment (fraction, (float) clock.rate);
    }

    auto& traces = traceSets[0].traces;
    captureChannels (buffer, start, count, *traces[ScopeTraceSet::inputLeft], *traces[ScopeTraceSet::inputRight]);
}

void OscilloscopeProcessor::segmentEnded (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    auto& traces = traceSets[0].traces;
    captureChannels (buffer, start, count, *traces[ScopeTraceSet::outputLeft], *traces[ScopeTraceSet::outputRight]);
}

void OscilloscopeProcessor::captureChannels (const juce::AudioBuffer<float>& buffer, int start, int count,
                                             ScopeTrace& left, ScopeTrace& right) noexcept
{
    // The processor's input and output layouts are the same, so the buffer's channel count
    // is the processor's; a mono processor shows its one channel in both traces.
    const auto numChannels = buffer.getNumChannels();

    if (numChannels == 0 || count <= 0)
        return;

    left.capture (buffer.getReadPointer (0, start), count, columnRuns);
    right.capture (buffer.getReadPointer (numChannels > 1 ? 1 : 0, start), count, columnRuns);
}

void OscilloscopeProcessor::setClock (int index, PhaseClock* clock)
{
    if (index == 0)
        clocks[0] = clock;
}

ScopeTraceSet* OscilloscopeProcessor::getTraceSet (int index)
{
    return index == 0 ? &traceSets[0] : nullptr;
}
