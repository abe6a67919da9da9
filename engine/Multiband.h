#pragma once

#include "engine/AudioClient.h"

/** Splits its signal into up to three bands, slows the middle one and sums them again. */
class Multiband : public AudioClient
{
public:
    Multiband (const EngineContext& context, StereoSignal& output,
               AudioClient& lowProcessor, AudioClient& middleProcessor, AudioClient& highProcessor) noexcept;

    void process (int count) override;

private:
    AudioClient& lowProcessor;
    AudioClient& middleProcessor;
    AudioClient& highProcessor;
};
