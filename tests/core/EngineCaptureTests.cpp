/*
 * Feeds known samples through the oscilloscope capture and checks which of them land in which of a
 * bar's 100 columns. The first test drives a whole OscilloscopeProcessor with a bar clock that
 * follows the song position. The other two drive a bare ScopeTrace whose start position they set
 * themselves. A column's minimum and maximum can be read once the write position has moved on to a
 * later column.
 */
#include "engine/OscilloscopeProcessor.h"
#include "engine/PhaseClock.h"
#include "messaging/EventDispatcher.h"
#include <gtest/gtest.h>

namespace
{
    constexpr int bar = 88200;   // samples per bar at 120 beats per minute and 44.1 kHz
}

// At 88200 samples per bar a column spans 882 samples, so column 10 should hold samples 8820 to
// 9701.
TEST (EngineCapture, ColumnsSpanOneHundredthOfABar)
{
    EngineContext context;
    EventDispatcherAudio dispatcher;
    OscilloscopeProcessor capture (dispatcher, context, nullptr);
    ParameterRecord oneBar { 9 };
    oneBar.setChoice (5);
    PhaseClock barClock (context, oneBar);
    capture.setClock (0, &barClock);

    ASSERT_NE (capture.getTraceSet (0), nullptr);
    EXPECT_EQ (capture.getTraceSet (1), nullptr);

    // Input: the sample's own index, so a column's minimum and maximum tell which samples it got.
    juce::AudioBuffer<float> buffer (2, 512);
    auto& globals = context.globals();

    // Running 500 samples past the bar gives the write position time to leave column 99. Whole
    // segments take it to sample 89088, which is 888 into the next bar and enough to write column
    // 0 again, so the checks below leave that column out.
    for (int start = 0; start < bar + 500; start += 512)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, (float) (start + i)), buffer.setSample (1, i, -(float) (start + i));

        capture.segmentStarted (buffer, 0, 512);
        capture.segmentEnded (buffer, 0, 512);
        // The clock follows the song position, so it must move with the audio: 120 / 60 * 512 /
        // 44100 is about 0.0232 beats per segment.
        globals.songPosition += globals.tempo / 60.0 * 512 / globals.sampleRate;
    }

    const auto& traces = capture.getTraceSet (0)->traces;

    // The write position is a float that gains 1/882 per sample; near column 99 a float's
    // step is 7.6e-6, so within a segment the edges drift by up to two samples.
    constexpr float edgeTolerance = 3.0f;

    for (int column = 1; column < 99; ++column)
    {
        const auto first = traces[ScopeTraceSet::inputLeft]->getMinimum (column);
        const auto last = traces[ScopeTraceSet::inputLeft]->getMaximum (column);
        EXPECT_NEAR (first, 882.0f * column, edgeTolerance) << "column " << column;
        EXPECT_NEAR (last - first + 1.0f, 882.0f, edgeTolerance) << "column " << column;

        // The right input is the left one negated, so its maximum mirrors the left minimum
        // exactly, whatever the drift of the edges.
        EXPECT_EQ (traces[ScopeTraceSet::inputRight]->getMaximum (column), -first);
        EXPECT_EQ (traces[ScopeTraceSet::outputLeft]->getMaximum (column), last);
    }

    EXPECT_NEAR (traces[ScopeTraceSet::inputLeft]->getMaximum (99), (float) bar - 1.0f, edgeTolerance)
        << "the bar's last column is complete once the next bar has begun";
}

TEST (EngineCapture, ASegmentOf512AdvancesAboutAHalfColumn)
{
    EngineContext context;
    ScopeTrace trace (context, context.data().oscilloscopeZoom);
    trace.startSegment (0.0f, 0.5f);

    const std::vector<float> samples (512, 0.25f);
    trace.capture (samples.data(), 512);

    EXPECT_NEAR (trace.getPosition(), 512.0f / 882.0f, 1e-4f);   // 0.58 columns
}

TEST (EngineCapture, TheLastColumnIsStoredWhenTheNextBarBegins)
{
    EngineContext context;
    ScopeTrace trace (context, context.data().oscilloscopeZoom);
    trace.startSegment (0.995f, 0.5f);   // the middle of column 99
    ASSERT_NEAR (trace.getPosition(), 99.5f, 1e-4f);

    // From the middle of column 99 about 441 samples remain, so 1000 single-sample calls are
    // ample, and the store can be pinned to one call.
    for (int i = 0; i < 1000; ++i)
    {
        const auto positionBefore = trace.getPosition();
        const float sample = i % 2 == 0 ? -0.7f : 0.9f;
        trace.capture (&sample, 1);

        // Columns start at 0 and 0.9 is among the samples, so a maximum other than 0 means that
        // the column has been stored.
        if (trace.getMaximum (99) != 0.0f)
        {
            EXPECT_LT (positionBefore, 1.0f) << "stored by the first sample of the next bar";
            EXPECT_GT (i, 400);
            EXPECT_EQ (trace.getMinimum (99), -0.7f);
            EXPECT_EQ (trace.getMaximum (99), 0.9f);
            EXPECT_EQ (trace.getMaximum (0), 0.0f) << "column 0 of the new bar is still being gathered";
            return;
        }
    }

    FAIL() << "column 99 was never stored";
}
