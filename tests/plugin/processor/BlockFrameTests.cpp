/*
 * Feeds a processor blocks under a scripted play head and reads back what the engine made of them:
 * chunk sizes, tempo, playing state, song position and transport events. A test sets the play
 * head, runs a block and then looks at the engine's globals, which carry over from block to block,
 * so the steps within a test depend on their order. Where the chunks themselves matter, a recorder
 * takes the place of the capture. The last two tests need no processor and check the phase clock
 * and the signal operations directly.
 */
#include "tests/support/TestProcessor.h"
#include <gtest/gtest.h>

namespace
{
    /** Stands in for the capture and records the chunks that the frame runs. */
    class ChunkRecorder : public AudioProcessorMixin
    {
    public:
        // The chunk vector stays the caller's: no block may run after it is gone.
        ChunkRecorder (AudioProcessorBase& p, std::vector<int>& c)
            : AudioProcessorMixin (p.getEventDispatcher(), p.getEngineContext(), nullptr), chunks (c) {}

        void segmentStarted (const juce::AudioBuffer<float>&, int start, int count) override
        {
            starts.push_back (start);
            chunks.push_back (count);
            // Read here, the position is still that of the chunk's first sample.
            positions.push_back (context.globals().songPosition);
        }

        std::vector<int>& chunks;
        std::vector<int> starts;
        std::vector<double> positions;   // the song position each chunk starts at
    };

    class TransportEvents : public EventHandler
    {
    public:
        explicit TransportEvents (AudioProcessorBase& p) : EventHandler (&p.getEventDispatcher())
        {
            subscribe (EventIds::transportStarted);
            subscribe (EventIds::transportStopped);
        }

        void handleEvent (const Event& e) override { ids.push_back (e.id); }

        std::vector<int> ids;
    };

    class BlockFrame : public ::testing::Test
    {
    protected:
        BlockFrame()
        {
            processor.setPlayHead (&playHead);
        }

        ~BlockFrame() override
        {
            // The play head is declared after the processor and so is destroyed before it; the
            // processor must not keep a pointer to it.
            processor.setPlayHead (nullptr);
        }

        EngineGlobals& globals() { return processor.getEngineContext().globals(); }

        TestProcessor processor;
        TestPlayHead playHead;
    };
}

TEST_F (BlockFrame, CutsBlocksIntoChunksOfAtMost512AndAdvancesTheSongPosition)
{
    std::vector<int> chunks;
    auto recorder = std::make_unique<ChunkRecorder> (processor, chunks);
    // Kept because the unique_ptr is moved away in the next line; it is valid as long as the
    // processor holds the recorder.
    auto* r = recorder.get();
    processor.setCapture (std::move (recorder));

    playHead.set (120.0, 8.0, true);
    runBlock (processor, 1300);

    EXPECT_EQ (chunks, (std::vector<int> { 512, 512, 276 }));
    EXPECT_EQ (r->starts, (std::vector<int> { 0, 512, 1024 }));
    // 120 BPM is 2 beats a second, so 1300 samples at 44.1 kHz add about 0.059 beats to the 8.0
    // the host gave.
    EXPECT_DOUBLE_EQ (globals().songPosition, 8.0 + 120.0 / 60.0 * 1300.0 / 44100.0);

    chunks.clear();
    runBlock (processor, 0);   // reads the transport, runs nothing
    runBlock (processor, 1);
    EXPECT_EQ (chunks, (std::vector<int> { 1 }));
}

TEST_F (BlockFrame, TransportDefaultsAndTempoFloor)
{
    struct Case
    {
        const char* what;
        bool fails;
        double bpm;
        double expectedTempo;
        bool expectedPlaying;
    };

    const Case cases[] = {
        { "tempo 0 is raised to 1", false, 0.0, 1.0, true },
        { "tempo below 1 is raised to 1", false, 0.4, 1.0, true },
        { "an ordinary tempo passes", false, 97.5, 97.5, true },
        { "a failing play head reads as 120, stopped", true, 90.0, 120.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // When the play head fails, the row's 90 BPM and playing state must not get through.
        playHead.fails = c.fails;
        playHead.set (c.bpm, 0.0, true);
        runBlock (processor, 32);
        EXPECT_EQ (globals().tempo, c.expectedTempo);
        EXPECT_EQ (globals().playing, c.expectedPlaying);
    }

    processor.setPlayHead (nullptr);
    runBlock (processor, 32);
    EXPECT_EQ (globals().tempo, 120.0);
    EXPECT_FALSE (globals().playing);
}

TEST_F (BlockFrame, HostJumpsBeyondAThousandthOfABeatReanchorAtTheNextBlock)
{
    // 441 samples are 10 ms at 44.1 kHz, which is 0.02 beats at 120 BPM; each step below moves by
    // that much.
    playHead.set (120.0, 4.0, true);
    runBlock (processor, 441);
    const auto afterFirst = globals().songPosition;
    EXPECT_DOUBLE_EQ (afterFirst, 4.0 + 0.02);

    // Host jitter of up to 0.001 beats is left to the engine's own count.
    playHead.set (120.0, afterFirst + 0.0009, true);
    runBlock (processor, 441);
    // The host's extra 0.0009 leaves no trace: the count goes on from afterFirst.
    EXPECT_DOUBLE_EQ (globals().songPosition, afterFirst + 0.02);

    // A loop back in the host's timeline is followed.
    playHead.set (120.0, 1.0, true);
    runBlock (processor, 441);
    EXPECT_DOUBLE_EQ (globals().songPosition, 1.0 + 0.02);

    // While stopped the position keeps counting at the last tempo.
    playHead.set (120.0, 50.0, false);
    runBlock (processor, 441);
    // The host's 50.0 is not taken up while stopped: 1.02 plus another 0.02.
    EXPECT_DOUBLE_EQ (globals().songPosition, 1.0 + 0.04);
}

TEST_F (BlockFrame, RoundedHostPositionsLeaveAnExactCount)
{
    // A host that gives its position in whole 1/1920 beats, in blocks of 1024 at 48 kHz and
    // 120 BPM: between its figures the engine counts on by itself, and a chunk that starts where
    // a loop does (bar 3, sample 192000) must see that beat exactly, or the loop starts a sample
    // late. A sum of the chunks' shares drifts below it by a rounding.
    processor.prepareToPlay (48000.0, 1024);
    std::vector<int> chunks;
    auto recorder = std::make_unique<ChunkRecorder> (processor, chunks);
    auto* r = recorder.get();
    processor.setCapture (std::move (recorder));

    int64_t played = 0;
    // Multiplies first and divides once, so sample 192000 gives exactly 8.0.
    const auto exactAt = [] (int64_t samples) { return (double) samples * 120.0 / (60.0 * 48000.0); };

    while (played < 200000)
    {
        // Rounding to 1/1920 moves the figure by at most 1/3840, about 0.00026 beats. That is
        // within the 0.001 the engine ignores, so its own count should run through undisturbed.
        playHead.set (120.0, std::round (exactAt (played) * 1920.0) / 1920.0, true);
        runBlock (processor, 1024);
        played += 1024;
    }

    // Each block of 1024 gives two chunks, so chunk 375 is the second half of block 187: its start
    // is a position the host never reports.
    const auto chunkAtBar3 = (size_t) (192000 / 512);
    ASSERT_GT (r->positions.size(), chunkAtBar3);
    // Compared exactly, unlike the others below, because the smallest rounding under 8.0 would put
    // the loop's start one sample later.
    EXPECT_EQ (r->positions[chunkAtBar3], 8.0);

    for (size_t chunk = 0; chunk < r->positions.size(); ++chunk)
        ASSERT_NEAR (r->positions[chunk], exactAt ((int64_t) chunk * 512), 1e-12) << "chunk " << chunk;
}

TEST_F (BlockFrame, HostsWithoutAMusicalPositionStillPlaceTheGrid)
{
    // Only the sample position on the timeline: at a steady tempo it is the same count of beats.
    playHead.info = {};
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    // Three seconds at 120 BPM are 6 beats.
    playHead.info.setTimeInSamples (3 * 44100);
    runBlock (processor, 441);
    EXPECT_DOUBLE_EQ (globals().songPosition, 6.0 + 0.02);

    // Nothing at all: the grid starts where playback starts, however long the instance ran
    // stopped before.
    playHead.info = {};
    playHead.info.setBpm (120.0);
    for (int i = 0; i < 100; ++i)
        runBlock (processor, 441);

    // The 100 stopped blocks alone are worth 2 beats; none of them may show in the position once
    // playback starts.
    playHead.info.setIsPlaying (true);
    runBlock (processor, 441);
    EXPECT_DOUBLE_EQ (globals().songPosition, 0.02);
}

TEST (BlockFrameTransport, PostsStartAndStopOnlyWhenThePlayingStateChangesFromStoppedAtFirst)
{
    enum Head
    {
        stopped,
        playing,
        failing
    };
    struct Case
    {
        const char* what;
        std::vector<Head> blocks;
        std::vector<int> posted;
    };
    // In the first row the events belong to blocks 1, 3, 5 and 6. The repeated playing and stopped
    // blocks post nothing, and the failing play head at the end counts as a stop.
    const Case cases[] = {
        { "a new instance counts as stopped: its first playing block starts it",
          { playing, playing, stopped, stopped, playing, failing },
          { 56, 57, 56, 57 } },
        { "a new instance that stays stopped posts nothing", { stopped, failing, stopped }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor processor;
        TestPlayHead playHead;
        processor.setPlayHead (&playHead);
        // Declared after the processor, so it is gone before the dispatcher it listens to.
        TransportEvents events (processor);
        EXPECT_FALSE (processor.getEngineContext().globals().playing);

        for (auto head : c.blocks)
        {
            playHead.fails = head == failing;
            playHead.set (120.0, 0.0, head == playing);
            runBlock (processor, 64);
            EXPECT_EQ (processor.getEngineContext().globals().playing, head == playing);
        }

        EXPECT_EQ (events.ids, c.posted);
        processor.setPlayHead (nullptr);
    }
}

TEST_F (BlockFrame, MidiFromTheHostChangesNothing)
{
    playHead.set (120.0, 0.0, true);

    juce::AudioBuffer<float> plain (2, 256), withMidi (2, 256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 2; ++c)
            plain.setSample (c, i, std::sin ((float) i * 0.1f + (float) c));
    // Copied before any processing, because processBlock overwrites its buffer.
    withMidi.makeCopyOf (plain);

    // A second processor rather than a second run, so that both start from the same fresh state.
    TestProcessor other;
    other.setPlayHead (&playHead);

    juce::MidiBuffer none, notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 10);
    // Controller 7 is channel volume: an engine that obeyed it would fall silent.
    notes.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 20);

    processor.processBlock (plain, none);
    other.processBlock (withMidi, notes);
    other.setPlayHead (nullptr);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (plain.getSample (c, i), withMidi.getSample (c, i));
}

TEST (PhaseClock, RateAndPhaseFollowTheSongPosition)
{
    EngineContext context;
    ParameterRecord division (9);
    PhaseClock clock (context, division);
    context.globals().tempo = 120.0;

    struct Case
    {
        int step;
        double position, rate, phase;
    };

    // At 2 beats a second, a rate of 0.5 is a cycle of 4 beats, and beat 6 is 1.5 cycles in: phase
    // 0.5. A rate of 6 is a cycle of 1/3 beat, so beat 6 is a whole cycle and 1/6 beat more is
    // half of one. A rate of 1/16 is 32 beats, which puts beat 33 at 1/32.
    const Case cases[] = {
        { 5, 6.0, 0.5, 0.5 },
        { 1, 6.0, 2.0 * 3.0, 0.0 },
        { 1, 6.0 + 1.0 / 6.0, 2.0 * 3.0, 0.5 },
        { 8, 33.0, 1.0 / 16.0, 1.0 / 32.0 },
    };

    for (const auto& c : cases)
    {
        division.setChoice (c.step);
        context.globals().songPosition = c.position;
        // Tempo, position and division must be set before this, as rate and phase are worked out
        // here.
        clock.update();
        EXPECT_NEAR (clock.rate, c.rate, 1e-12) << "step " << c.step;
        EXPECT_NEAR (clock.phase, c.phase, 1e-12) << "step " << c.step;
    }

    // Just below a whole cycle the phase is a tiny negative number, not almost 1.
    division.setChoice (3);
    context.globals().songPosition = 7.0 - 1e-9;
    clock.update();
    // Whoever reads the phase must therefore cope with values slightly under 0.
    EXPECT_LT (clock.phase, 0.0);
    EXPECT_GT (clock.phase, -2e-8);
}

TEST (Signals, ConstantSignalsStayConstantWhereTheyCan)
{
    // A full signal has a value for every sample; one that is not full has a single value for the
    // whole block. Here b starts full and a does not.
    MonoSignal a, b (true);
    for (int i = 0; i < 8; ++i)
        b.samples[i] = (float) i;

    a.setConstant (1.0f);
    // The result goes into the first operand, which has to become full here: 1 times the ramp is
    // the ramp.
    SignalOps::multiply (a, b, 8);
    EXPECT_TRUE (a.full);
    EXPECT_EQ (a.samples[7], 7.0f);

    MonoSignal zero;
    zero.setConstant (0.0f);
    // Zero times anything is zero, so the result can stay a single value.
    SignalOps::multiply (zero, b, 8);
    EXPECT_FALSE (zero.full);
    EXPECT_EQ (zero.constant(), 0.0f);

    MonoSignal full (true), constantZero;
    full.samples[3] = 2.0f;
    constantZero.setConstant (0.0f);
    // The other way round, a full signal collapses to a constant. Its flag must be looked at
    // before its samples are read.
    SignalOps::multiply (full, constantZero, 8);
    EXPECT_FALSE (full.full);
    EXPECT_EQ (full.constant(), 0.0f);

    StereoSignal source, destination (true);
    source.setConstant (0.25f);
    // A marker that shows whether the copy touches samples beyond the constant.
    destination.samples[1][5] = 9.0f;
    SignalOps::copy (destination, source, 8);
    EXPECT_FALSE (destination.full);
    EXPECT_EQ (destination.constant(), 0.25f);
    EXPECT_EQ (destination.samples[1][5], 9.0f) << "a constant copies one value only";
}
