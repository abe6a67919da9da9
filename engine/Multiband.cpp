/*
 * Splits the signal at up to two cutoffs, runs a processor on each band and sums the results in
 * the output signal. The bands take turns in data.work: each is loaded from data.bandInput,
 * filtered or worked out there, processed, and added to the sum before the next one overwrites it.
 * The two cutoffs choose which of four paths runs.
 */
#include "engine/Multiband.h"
#include <algorithm>

// The filters are built from data, so the class must declare data before them.
Multiband::Multiband (const EngineContext& c, StereoSignal& output,
                      AudioClient& low, AudioClient& middle, AudioClient& high) noexcept
    : AudioClient (c, output),
      data (c.data()),
      lowProcessor (low),
      middleProcessor (middle),
      highProcessor (high),
      lowLowpass (c.globals(), data.lowCutoff, data.work),
      lowHighpass (c.globals(), data.lowCutoff, data.work),
      highLowpass (c.globals(), data.highCutoff, data.work),
      highHighpass (c.globals(), data.highCutoff, data.work)
{
}

void Multiband::process (int n)
{
    // The signal becomes the sum of the bands, so the input is kept apart for every band to start
    // from.
    SignalOps::copy (data.bandInput, *signal, n);
    SignalOps::makeFull (data.bandInput, n);

    const auto splitLow = data.splitLow.cell();
    const auto splitHigh = data.splitHigh.cell();
    data.lowCutoff.setConstant (splitLow);
    data.highCutoff.setConstant (splitHigh);

    // A low split of 0 or a high split of 1 switches that edge off: with 0 and 0.7 only the upper
    // edge is filtered.
    const auto lowActive = splitLow > 0.0f;
    const auto highActive = splitHigh < 1.0f;
    const auto solo = data.soloBand.choice() == 1;

    if (lowActive && highActive)
        processBothEdges (n, solo);
    else if (lowActive)
        processLowerEdge (n, solo);
    else if (highActive)
        processUpperEdge (n, solo);
    else
        processWholeBand (n);
}

void Multiband::processBothEdges (int n, bool solo)
{
    loadWorkFromInput (n);
    lowLowpass.lowPass (n);
    highLowpass.lowPass (n);
    // Copied before the processor changes it, because the middle band is worked out from the
    // unprocessed outer bands.
    SignalOps::copy (data.lowBand, data.work, n);
    lowProcessor.process (n);
    startOutputWithWork (n, solo);

    loadWorkFromInput (n);
    highHighpass.highPass (n);
    lowHighpass.highPass (n);
    SignalOps::copy (data.highBand, data.work, n);
    highProcessor.process (n);

    // Solo drops only the output of the outer bands; their processors still run. An input of 1.0
    // with 0.3 in the low and 0.2 in the high band leaves 0.5 for the middle.
    if (! solo)
        SignalOps::add (*signal, data.work, n);

    // The middle band is what the outer bands leave of the input.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            data.work.channel[c][i] = data.bandInput.channel[c][i] - data.lowBand.channel[c][i]
                                      - data.highBand.channel[c][i];

    // The loop wrote the samples directly, so the buffer is marked as holding one value per
    // sample.
    data.work.full = true;
    middleProcessor.process (n);
    SignalOps::add (*signal, data.work, n);
}

void Multiband::processLowerEdge (int n, bool solo)
{
    loadWorkFromInput (n);
    lowLowpass.lowPass (n);
    lowProcessor.process (n);
    startOutputWithWork (n, solo);

    loadWorkFromInput (n);
    lowHighpass.highPass (n);
    middleProcessor.process (n);
    SignalOps::add (*signal, data.work, n);
}

void Multiband::processUpperEdge (int n, bool solo)
{
    loadWorkFromInput (n);
    highLowpass.lowPass (n);
    middleProcessor.process (n);
    // The middle band comes first here and starts the sum, so solo needs no cleared output.
    SignalOps::copy (*signal, data.work, n);

    loadWorkFromInput (n);
    highHighpass.highPass (n);
    highProcessor.process (n);

    if (! solo)
        SignalOps::add (*signal, data.work, n);
}

void Multiband::processWholeBand (int n)
{
    loadWorkFromInput (n);
    middleProcessor.process (n);
    SignalOps::copy (*signal, data.work, n);
}

void Multiband::startOutputWithWork (int n, bool solo) noexcept
{
    if (solo)
    {
        SignalOps::clear (*signal, n);
        signal->full = true;
    }
    else
    {
        SignalOps::copy (*signal, data.work, n);
    }
}

void Multiband::loadWorkFromInput (int n) noexcept
{
    SignalOps::copy (data.work, data.bandInput, n);
}
