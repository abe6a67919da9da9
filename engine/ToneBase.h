#pragma once

#include "engine/EngineContext.h"

/** A voice of the engine. The effect has exactly one, always active. */
class ToneBase
{
public:
    explicit ToneBase (const EngineContext& c) noexcept : context (c) {}
    virtual ~ToneBase() = default;

    virtual void noteOn (int noteNumber, float /*velocity*/) { note = noteNumber; }
    virtual void noteOff() {}
    virtual void tempoChanged() {}
    virtual void transportChanged() {}

    /** Called on a host thread while no audio runs, before playback or an offline render: the
        one place where the voice may take and back the memory that its audio thread will use.
    */
    virtual void prepareToPlay() {}

    /** Called on a host thread while no audio runs: the voice may give back what prepareToPlay took. */
    virtual void releaseResources() {}
    virtual bool isActive() const = 0;

    /** Drops what the voice recorded, so that it replays nothing from before (audio thread). */
    virtual void forgetRecording() {}
    virtual void process (int count) = 0;

protected:
    const EngineContext& context;
    int note = 0;
};
