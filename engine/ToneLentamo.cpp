/*
 * Builds the chain of stages over the signals in the shared engine data and runs it one segment at
 * a time. Input is copied to output, the power fade runs, and the dry/wet stage, which was handed
 * the band split, works on output. Preparing, releasing and forgetting concern only the slow-down
 * stage, which owns the recording.
 */
#include "engine/ToneLentamo.h"
#include "engine/Bypass.h"
#include "engine/DryWetEqualPower.h"
#include "engine/Multiband.h"
#include "engine/PowerFade.h"
#include "engine/SlowDown.h"

ToneLentamo::ToneLentamo (const EngineContext& c)
    : ToneBase (c)
{
    auto& data = context.data();

    powerFade = std::make_unique<PowerFade> (context, data.powerOn, data.fadeIn, data.fadeOut,
                                             data.hostBypassed, data.powerEnvelope);
    slowDown = std::make_unique<SlowDown> (context, data.work, data.loopLength, data.mode,
                                           data.powerEnvelope, data.smoothLength);
    bypass = std::make_unique<Bypass> (context, data.work);
    // Built after bypass and slowDown because it dereferences both; the one bypass object is
    // passed for two of the three stages.
    multiband = std::make_unique<Multiband> (context, data.output, *bypass, *slowDown, *bypass);
    dryWet = std::make_unique<DryWetEqualPower> (context, data.output, data.mix, data.powerEnvelope,
                                                 *multiband, data.mixSignal);
}

ToneLentamo::~ToneLentamo()
{
    // The stages go in this order: each refers only to stages that are still alive.
    multiband.reset();
    bypass.reset();
    dryWet.reset();
    slowDown.reset();
    powerFade.reset();
}

void ToneLentamo::prepareToPlay()
{
    slowDown->prepareToPlay();
}

void ToneLentamo::releaseResources()
{
    slowDown->releaseResources();
}

void ToneLentamo::forgetRecording()
{
    slowDown->forgetRecording();
}

void ToneLentamo::process (int count)
{
    auto& data = context.data();
    SignalOps::copy (data.output, data.input, count);
    powerFade->process (count);
    // Sample 0 is valid whether the envelope is full or constant. Relaxed order publishes this one
    // number and orders no other memory.
    data.powerLevel.store (data.powerEnvelope.samples[0], std::memory_order_relaxed);
    dryWet->process (count);
}
