#pragma once

#include "engine/AudioProcessorMixin.h"
#include "engine/ScopeTrace.h"

/** Captures the host's input and the effect's output of every segment for the editor's
    oscilloscope, positioned by the bar clock so that one trace spans exactly one bar.
*/
class OscilloscopeProcessor : public AudioProcessorMixin
{
public:
    OscilloscopeProcessor (EventDispatcher& dispatcher, const EngineContext& context, AudioProcessor* processor);

    void segmentStarted (const juce::AudioBuffer<float>& buffer, int start, int count) override;
    void segmentEnded (const juce::AudioBuffer<float>& buffer, int start, int count) override;
    void setClock (int index, PhaseClock* clock) override;
    ScopeTraceSet* getTraceSet (int index) override;

private:
    void captureChannels (const juce::AudioBuffer<float>& buffer, int start, int count,
                          ScopeTrace& left, ScopeTrace& right) noexcept;

    PhaseClock* clocks[1] { nullptr };
    ScopeTraceSet traceSets[1];
    ScopeColumnRuns columnRuns;   // the segment's plan, which all four traces follow
};
