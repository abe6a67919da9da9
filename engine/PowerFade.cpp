#include "engine/PowerFade.h"

PowerFade::PowerFade (const EngineContext& c, const ParameterRecord& on,
                      const ParameterRecord& in, const ParameterRecord& out, MonoSignal& env) noexcept
    : context (c), powerOn (on), fadeIn (in), fadeOut (out), envelope (env)
{
}

void PowerFade::process (int) noexcept
{
    // Until the fades are in: the envelope follows the switch at once.
    envelope.setConstant (powerOn.choice() == 1 ? 1.0f : 0.0f);
}
