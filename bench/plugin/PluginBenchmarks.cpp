#include "core/EngineTestSupport.h"
#include "processor/AudioProcessor.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Figures are nanoseconds of CPU time per stereo sample (ns_per_sample) through the processor's
// processBlock at 48 kHz: the default preset, full-scale noise in, a host playing at 120 BPM.

namespace
{
    constexpr double rate = 48000.0;
    constexpr double tempo = 120.0;

    /** A host's transport that plays on from the start of the song, block after block. */
    class PlayingHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (tempo);
            info.setPpqPosition ((double) samplesPlayed / rate * tempo / 60.0);
            info.setTimeInSamples (samplesPlayed);
            return info;
        }

        int64_t samplesPlayed = 0;
    };

    void processBlocks (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        AudioProcessor processor;
        PlayingHead head;
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        const auto noise = noiseSignal (48000, 3);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        size_t start = 0;

        const auto runBlock = [&] {
            if (start + (size_t) blockSize > noise.size())
                start = 0;

            buffer.copyFrom (0, 0, noise.data() + start, blockSize);
            buffer.copyFrom (1, 0, noise.data() + start, blockSize);
            processor.processBlock (buffer, midi);
            head.samplesPlayed += blockSize;
            start += (size_t) blockSize;
        };

        // A second of audio first, so the loops replay recorded sound and the caches are warm.
        for (int i = 0; i < 48000 / blockSize; ++i)
            runBlock();

        for (auto _ : state)
        {
            runBlock();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        processor.releaseResources();
    }
}

static void ProcessBlockDefaultPreset (benchmark::State& state) { processBlocks (state); }

BENCHMARK (ProcessBlockDefaultPreset)->ArgName ("block")->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    // The processor starts a timer; JUCE's message manager must exist, though no loop runs.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
