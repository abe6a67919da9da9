#pragma once

#include "engine/EngineContext.h"

/** A processing stage: works in place on one signal of the engine data. */
class AudioClient
{
public:
    AudioClient (const EngineContext& c, StereoSignal& s) noexcept : context (c), signal (&s) {}
    virtual ~AudioClient() = default;

    virtual void process (int count) = 0;

protected:
    const EngineContext& context;
    StereoSignal* signal;
};
