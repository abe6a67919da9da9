#include "engine/RingReader.h"
#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <benchmark/benchmark.h>
#include <chrono>

// Figures are nanoseconds per stereo sample (ns_per_sample) at 48 kHz, 512-sample segments,
// full-scale noise in. See README.md for the measured numbers.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct ToneSetup
    {
        const char* name;
        std::function<void (EngineRig&)> apply;
    };

    void reportPerSample (benchmark::State& state, int64_t samplesPerIteration)
    {
        state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * samplesPerIteration),
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** The whole tone, segment after segment, with the song running on. */
    void runTone (benchmark::State& state, const std::function<void (EngineRig&)>& setup,
                  const std::function<void (EngineRig&, int64_t)>& perBlock = {})
    {
        EngineRig rig (rate, 120.0);
        setup (rig);

        const auto in = noiseSignal (48000, 3);
        std::vector<float> outLeft (blockSize), outRight (blockSize);

        // A second of audio first, so the loops replay recorded sound and the caches are warm.
        for (size_t start = 0; start + blockSize <= in.size(); start += blockSize)
            rig.processSegment (in.data() + start, in.data() + start, outLeft.data(), outRight.data(), blockSize);

        int64_t block = 0;
        for (auto _ : state)
        {
            if (perBlock)
                perBlock (rig, block);

            const auto start = (size_t) (block * blockSize) % (in.size() - blockSize);
            rig.processSegment (in.data() + start, in.data() + start, outLeft.data(), outRight.data(), blockSize);
            benchmark::DoNotOptimize (outLeft.data());
            ++block;
        }

        reportPerSample (state, blockSize);
    }
}

static void ToneDefaultPreset (benchmark::State& state)
{
    runTone (state, [] (EngineRig&) {});
}

static void ToneMode (benchmark::State& state)
{
    runTone (state, [&] (EngineRig& rig) { rig.data().mode.setChoice ((int) state.range (0)); });
}

static void ToneSmooth (benchmark::State& state)
{
    runTone (state, [&] (EngineRig& rig) { rig.data().smoothLength.setCell ((float) state.range (0)); });
}

static void ToneBandSplitSolo (benchmark::State& state)
{
    runTone (state, [] (EngineRig& rig) {
        rig.data().splitLow.setCell (0.3f);
        rig.data().splitHigh.setCell (0.7f);
        rig.data().soloBand.setChoice (1);
    });
}

static void TonePowerFading (benchmark::State& state)
{
    // "16 Bars" both ways, turned round every 64 blocks: the envelope never settles.
    runTone (
        state,
        [] (EngineRig& rig) {
            rig.data().fadeIn.setChoice (10);
            rig.data().fadeOut.setChoice (10);
        },
        [] (EngineRig& rig, int64_t block) {
            rig.data().powerOn.setChoice ((block / 64) % 2 == 0 ? 0 : 1);
        });
}

static void ToneTransportStopped (benchmark::State& state)
{
    runTone (
        state, [] (EngineRig&) {}, [] (EngineRig& rig, int64_t) { rig.globals().playing = false; });
}

BENCHMARK (ToneDefaultPreset);
BENCHMARK (ToneMode)->ArgName ("step")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (ToneSmooth)->ArgName ("smooth")->Arg (0)->Arg (1);
BENCHMARK (ToneBandSplitSolo);
BENCHMARK (TonePowerFading);
BENCHMARK (ToneTransportStopped);

// ---------------------------------------------------------------------------------------------
// The reader alone: steady replay reads at half speed over full-scale noise, the same data
// for the literal reader and the product's.

namespace
{
    /** The product's ring as a prepared processor holds it; the literal one keeps everything. */
    void prepare (DelayRing& ring) { ring.prepare (1 << 22); }
    void prepare (LiteralRing&) {}

    template <typename Ring>
    void fillWithNoise (Ring& ring)
    {
        prepare (ring);
        const auto noise = noiseSignal (1 << 16, 5);
        for (int pass = 0; pass < 8; ++pass)
            for (size_t start = 0; start < noise.size(); start += blockSize)
                ring.write (noise.data() + start, noise.data() + start, blockSize);
    }

    template <typename Ring, typename Reader>
    void runReader (benchmark::State& state)
    {
        auto ring = std::make_unique<Ring>();
        fillWithNoise (*ring);
        Reader reader (*ring);
        double delay = 1000.25;
        float left, right;

        // One iteration is a segment of a replay at half speed: the read position moves on by
        // half a sample per output sample, as in a loop of the "2x" mode.
        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                reader.read (blockSize - i, delay, left, right);
                benchmark::DoNotOptimize (left);
                benchmark::DoNotOptimize (right);
                delay += 0.5;
            }

            if (delay > 100000.0)
                delay = 1000.25;
        }

        reportPerSample (state, blockSize);
    }
}

static void ReaderLiteral (benchmark::State& state) { runReader<LiteralRing, LiteralReader> (state); }
static void ReaderProduct (benchmark::State& state) { runReader<DelayRing, RingReader> (state); }

BENCHMARK (ReaderLiteral);
BENCHMARK (ReaderProduct);

// ---------------------------------------------------------------------------------------------
// The block that starts the transport (half-way through a bar, so the loop reaches back before
// the start) against a steady block. Only the one block is timed.

static void TransportBlock (benchmark::State& state)
{
    const auto startsTransport = state.range (0) != 0;
    EngineRig rig (rate, 120.0);
    const auto in = noiseSignal (blockSize, 9);
    std::vector<float> outLeft (blockSize), outRight (blockSize);

    for (int i = 0; i < 400; ++i)
        rig.processSegment (in.data(), in.data(), outLeft.data(), outRight.data(), blockSize);

    for (auto _ : state)
    {
        if (startsTransport)
        {
            rig.globals().playing = false;
            rig.processSegment (in.data(), in.data(), outLeft.data(), outRight.data(), blockSize);
            rig.globals().playing = true;
            rig.globals().songPosition = 2.0;
        }

        const auto begin = std::chrono::steady_clock::now();
        rig.processSegment (in.data(), in.data(), outLeft.data(), outRight.data(), blockSize);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (outLeft.data());
        state.SetIterationTime (std::chrono::duration<double> (end - begin).count());
    }

    reportPerSample (state, blockSize);
}

BENCHMARK (TransportBlock)->ArgName ("start")->Arg (0)->Arg (1)->UseManualTime();

BENCHMARK_MAIN();
