#include "engine/Multiband.h"

Multiband::Multiband (const EngineContext& c, StereoSignal& output,
                      AudioClient& low, AudioClient& middle, AudioClient& high) noexcept
    : AudioClient (c, output), lowProcessor (low), middleProcessor (middle), highProcessor (high)
{
}

void Multiband::process (int count)
{
    // The whole signal is the middle band until the crossovers are built.
    auto& work = context.data().work;
    SignalOps::copy (work, *signal, count);
    middleProcessor.process (count);
    SignalOps::copy (*signal, work, count);
}
