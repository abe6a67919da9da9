#include "tests/support/EngineTestSupport.h"
#include <benchmark/benchmark.h>
#include <chrono>

// The blocks that change how far back the replay reads, against a steady block: the default
// preset at 48 kHz in 512-sample segments of full-scale noise, after 20 s of audio at 120 BPM.
// Each iteration runs the change's lead-in untimed, then times only the block that follows the
// change. The ring's length and memory never change while audio runs, so none of these blocks
// should cost more than a steady one does.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    using Setting = std::function<void (EngineRig&)>;

    struct Change
    {
        const char* name;
        Setting leadIn;   // before the lead-in blocks
        int leadInBlocks;
        Setting lastLeadInBlock;   // before the last of them
        Setting change;            // before the timed block
    };

    const Setting nothing = [] (EngineRig&) {};

    /** 8 bars at "4x" from here on, at a tempo, the song at a beat of an 8-bar loop. */
    void eightBarsAtFourTimes (EngineRig& rig, double tempo, double beatInLoop)
    {
        rig.data().loopLength.setChoice (8);
        rig.data().mode.setChoice (2);
        rig.globals().tempo = tempo;
        rig.globals().songPosition = 64 * 32.0 + beatInLoop;
    }

    const Change changes[] = {
        { "steady", nothing, 1, nothing, nothing },
        { "transport start half-way through a bar, after 8 s of playing",
          nothing, 800, [] (EngineRig& rig) { rig.globals().playing = false; },
          [] (EngineRig& rig) {
              rig.globals().playing = true;
              rig.globals().songPosition = 2.0;
          } },
        { "loop length 1 bar to 8 bars",
          [] (EngineRig& rig) { rig.data().loopLength.setChoice (5); }, 1, nothing,
          [] (EngineRig& rig) { rig.data().loopLength.setChoice (8); } },
        { "tempo 120 to 60 BPM",
          [] (EngineRig& rig) { rig.globals().tempo = 120.0; }, 1, nothing,
          [] (EngineRig& rig) { rig.globals().tempo = 60.0; } },
        { "tempo 120 to 50 BPM",
          [] (EngineRig& rig) { rig.globals().tempo = 120.0; }, 1, nothing,
          [] (EngineRig& rig) { rig.globals().tempo = 50.0; } },
        { "tempo 120 to 40 BPM in the last bar of 8 bars at 4x (33.75 s back at once)",
          [] (EngineRig& rig) { eightBarsAtFourTimes (rig, 120.0, 30.0); }, 1, nothing,
          [] (EngineRig& rig) { rig.globals().tempo = 40.0; } },
        { "tempo 160 to 40 BPM in the last bar of 8 bars at 4x",
          [] (EngineRig& rig) { eightBarsAtFourTimes (rig, 160.0, 30.0); }, 1, nothing,
          [] (EngineRig& rig) { rig.globals().tempo = 40.0; } },
        { "relocation from 160 BPM into the last bar of a 40 BPM section, 8 bars at 4x",
          [] (EngineRig& rig) { eightBarsAtFourTimes (rig, 160.0, 12.0); }, 1, nothing,
          [] (EngineRig& rig) {
              rig.globals().tempo = 40.0;
              rig.globals().songPosition = 10 * 32.0 + 30.5;
          } },
        { "tempo 30 to 120 BPM after 33 s at 30",
          [] (EngineRig& rig) { rig.globals().tempo = 30.0; }, 3100, nothing,
          [] (EngineRig& rig) { rig.globals().tempo = 120.0; } },
    };
}

static void BlockAfterChange (benchmark::State& state)
{
    const auto& change = changes[state.range (0)];
    state.SetLabel (change.name);

    EngineRig rig (rate, 120.0);
    const auto in = noiseSignal (48000, 9);
    std::vector<float> outLeft (blockSize), outRight (blockSize);
    size_t start = 0;

    const auto runBlock = [&] {
        if (start + blockSize > in.size())
            start = 0;

        rig.processSegment (in.data() + start, in.data() + start, outLeft.data(), outRight.data(), blockSize);
        start += blockSize;
    };

    for (int i = 0; i < 20 * (int) rate / blockSize; ++i)
        runBlock();

    double slowest = 0.0;

    for (auto _ : state)
    {
        change.leadIn (rig);

        for (int i = 0; i < change.leadInBlocks; ++i)
        {
            if (i == change.leadInBlocks - 1)
                change.lastLeadInBlock (rig);

            runBlock();
        }

        change.change (rig);

        const auto begin = std::chrono::steady_clock::now();
        runBlock();
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (outLeft.data());
        const auto seconds = std::chrono::duration<double> (end - begin).count();
        state.SetIterationTime (seconds);
        slowest = std::max (slowest, seconds);
    }

    state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["slowest_us"] = slowest * 1e6;
}

// A fixed count: the lead-ins take far longer than the timed blocks.
BENCHMARK (BlockAfterChange)->ArgName ("change")->DenseRange (0, (int) std::size (changes) - 1)->Iterations (200)->UseManualTime();
