#pragma once

#include "engine/EngineContext.h"

/** Switches the effect on and off with ramps whose lengths are musical values. */
class PowerFade
{
public:
    PowerFade (const EngineContext& context, const ParameterRecord& powerOn,
               const ParameterRecord& fadeIn, const ParameterRecord& fadeOut, MonoSignal& envelope) noexcept;

    void process (int count) noexcept;

private:
    EngineContext context;
    const ParameterRecord& powerOn;
    const ParameterRecord& fadeIn;
    const ParameterRecord& fadeOut;
    MonoSignal& envelope;
};
