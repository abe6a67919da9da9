#include "engine/OscilloscopeProcessor.h"
#include "engine/PhaseClock.h"

OscilloscopeProcessor::OscilloscopeProcessor (EventDispatcher& d, const EngineContext& c, AudioProcessor* p)
    : AudioProcessorMixin (d, c, p)
{
}

void OscilloscopeProcessor::segmentStarted (const juce::AudioBuffer<float>&, int, int)
{
    if (clocks[0] != nullptr)
        clocks[0]->update();
}

void OscilloscopeProcessor::segmentEnded (const juce::AudioBuffer<float>&, int, int)
{
}

void OscilloscopeProcessor::setClock (int index, PhaseClock* clock)
{
    if (index == 0)
        clocks[0] = clock;
}

ScopeTraceSet* OscilloscopeProcessor::getTraceSet (int)
{
    return nullptr;
}
