#pragma once

#include "engine/AudioClient.h"
#include "engine/OnePoleFilter.h"

/** Splits its signal into up to three bands with first-order crossovers, runs the middle band
    through the slow-down stage and sums the bands again; with "Solo Band" on, only the middle
    band is kept.

    "Split Low" at 0 and "Split High" at 1 switch the edge off, so the slowed band reaches the
    bottom or the top of the spectrum. Each crossover filter keeps its state from segment to
    segment, whichever case runs it.
*/
class Multiband : public AudioClient
{
public:
    Multiband (const EngineContext& context, StereoSignal& output,
               AudioClient& lowProcessor, AudioClient& middleProcessor, AudioClient& highProcessor) noexcept;

    void process (int count) override;

private:
    void processBothEdges (int n, bool solo);
    void processLowerEdge (int n, bool solo);
    void processUpperEdge (int n, bool solo);
    void processWholeBand (int n);

    /** output := silence when solo, else a copy of the work signal. */
    void startOutputWithWork (int n, bool solo) noexcept;
    void loadWorkFromInput (int n) noexcept;

    EngineData& data;
    AudioClient& lowProcessor;
    AudioClient& middleProcessor;
    AudioClient& highProcessor;

    OnePoleFilter lowLowpass;
    OnePoleFilter lowHighpass;
    OnePoleFilter highLowpass;
    OnePoleFilter highHighpass;
};
