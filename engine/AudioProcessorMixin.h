#pragma once

#include "engine/EngineContext.h"
#include "messaging/EventHandler.h"
#include <juce_audio_basics/juce_audio_basics.h>

class AudioProcessor;
class PhaseClock;
struct ScopeTraceSet;

/** Base of the add-ons that the processor runs around the tone in every segment. Every
    operation does nothing by default.
*/
class AudioProcessorMixin : public EventHandler
{
public:
    AudioProcessorMixin (EventDispatcher& dispatcher, const EngineContext& c, AudioProcessor* p) noexcept
        : EventHandler (&dispatcher), context (c), processor (p) {}

    ~AudioProcessorMixin() override = default;

    /** Before the tone runs: the buffer holds the host's input of the segment. */
    virtual void segmentStarted (const juce::AudioBuffer<float>&, int /*start*/, int /*count*/) {}

    /** After the tone ran: the buffer holds the output of the segment. */
    virtual void segmentEnded (const juce::AudioBuffer<float>&, int /*start*/, int /*count*/) {}

    virtual void setClock (int /*index*/, PhaseClock*) {}
    virtual ScopeTraceSet* getTraceSet (int /*index*/) { return nullptr; }

protected:
    const EngineContext& context;
    AudioProcessor* processor;
};
