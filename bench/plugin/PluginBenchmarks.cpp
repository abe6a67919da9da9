#include "processor/AudioProcessor.h"
#include "tests/support/CountingPlayHead.h"
#include "tests/support/EngineTestSupport.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <juce_events/juce_events.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Figures are nanoseconds of CPU time per stereo sample (ns_per_sample) through the processor's
// processBlock at 48 kHz: the default preset, full-scale noise in, a host playing at 120 BPM.

namespace
{
    constexpr double rate = 48000.0;
    constexpr double tempo = 120.0;

    /** Page faults this thread has taken so far (the system counts them per thread). */
    long pageFaultsOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    void processBlocks (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        AudioProcessor processor;
        CountingPlayHead head (rate, tempo);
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
            head.advance (blockSize);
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

namespace
{
    /** Bytes of this process's memory that the system backs now (its resident set). */
    double residentMebibytes()
    {
        long pages = 0, resident = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (statm);
        }

        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1 << 20);
    }

    /** A song from a new instance's first transport start: 8 bars at "4x", the tempo falling from
        120 to 40 BPM in the last bar of a loop (the replay reads 33.75 s back at once), back to
        160 BPM, then a relocation into the last bar of a 40 BPM section, the loop length switched
        now and then. No message loop runs, as in a host without timers or with a busy message
        thread. Calls blockDone after each block with the block's page faults.
    */
    template <typename BlockDone>
    void playTheSong (int seconds, bool realTime, BlockDone&& blockDone)
    {
        constexpr int blockSize = 512;
        AudioProcessor processor;
        CountingPlayHead head (rate, tempo);
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.setNonRealtime (! realTime);   // as a host does before an offline render
        processor.prepareToPlay (rate, blockSize);
        processor.setParameter (ParameterTable::loopLength.index, 1.0f);
        processor.setParameter (ParameterTable::mode.index, 1.0f);

        const auto noise = noiseSignal (48000, 3);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto blocks = (int) (seconds * rate) / blockSize;
        const auto started = std::chrono::steady_clock::now();

        for (int block = 0; block < blocks; ++block)
        {
            if (head.position() >= 30.0 && head.getTempo() == tempo)
                head.setTempo (40.0);
            else if (head.position() >= 34.0 && head.getTempo() == 40.0 && block < blocks / 2)
                head.setTempo (160.0);

            if (block == blocks / 2)
            {
                head.setTempo (40.0);
                head.moveTo (10 * 32.0 + 30.5);
            }

            if (block % 2000 == 1000)
                processor.setParameter (ParameterTable::loopLength.index, block % 4000 == 1000 ? 0.5f : 1.0f);

            const auto start = (size_t) (block * blockSize) % (noise.size() - blockSize);
            buffer.copyFrom (0, 0, noise.data() + start, blockSize);
            buffer.copyFrom (1, 0, noise.data() + start, blockSize);

            const auto before = pageFaultsOfThisThread();
            processor.processBlock (buffer, midi);
            blockDone (block, pageFaultsOfThisThread() - before);
            head.advance (blockSize);

            if (realTime)
                std::this_thread::sleep_until (started + std::chrono::microseconds ((int64_t) ((block + 1) * blockSize * 1.0e6 / rate)));
        }

        processor.releaseResources();
    }
}

/** The page faults that the audio thread takes inside processBlock from the second block of the
    song on, paced in real time as a host plays (range 1), or as fast as it goes, as an offline
    render (range 0).
*/
static void AudioThreadPageFaults (benchmark::State& state)
{
    const auto realTime = state.range (0) != 0;
    long faults = 0, firstBlock = 0;

    for (auto _ : state)
        playTheSong (realTime ? 20 : 120, realTime, [&] (int block, long blockFaults) {
            (block == 0 ? firstBlock : faults) += blockFaults;
        });

    state.counters["faults_per_song"] = benchmark::Counter ((double) faults / (double) state.iterations());
    state.counters["first_block_faults"] = benchmark::Counter ((double) firstBlock / (double) state.iterations());
}

BENCHMARK (AudioThreadPageFaults)->ArgName ("real_time")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond);

/** The memory one instance adds to the process: constructed and never played, prepared, and
    after a minute of the song (mebibytes of the resident set).
*/
static void MemoryOfAnInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto before = residentMebibytes();
        double idle = 0.0, prepared = 0.0;

        {
            AudioProcessor processor;
            idle = residentMebibytes() - before;
            processor.prepareToPlay (rate, 512);
            prepared = residentMebibytes() - before;
        }

        double played = 0.0;
        playTheSong (61, false, [&] (int block, long) {
            if (block == (int) (60 * rate) / 512)
                played = residentMebibytes() - before;
        });

        state.counters["idle_mib"] = idle;
        state.counters["prepared_mib"] = prepared;
        state.counters["after_a_minute_mib"] = played;
    }
}

BENCHMARK (MemoryOfAnInstance)->Iterations (1)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    // The processor starts a timer; JUCE's message manager must exist, though no loop runs.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
