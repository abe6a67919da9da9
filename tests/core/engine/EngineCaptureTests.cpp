/*
 * Tests how the oscilloscope capture folds samples into one minimum and maximum per column of a
 * bar. The first test drives the whole processor with a clock and a moving song position; the next
 * two feed a single trace directly, to pin its speed and the moment a column is stored. The last
 * runs a pair of traces beside a plain sample-by-sample model and compares positions and columns
 * bit for bit. Throughout, a column becomes readable only once a sample of the next column
 * arrives, so the tests run past the columns they read.
 */
#include "engine/OscilloscopeProcessor.h"
#include "engine/PhaseClock.h"
#include "messaging/EventDispatcher.h"
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace
{
    constexpr int bar = 88200;   // samples per bar at 120 beats per minute and 44.1 kHz
}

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

    for (int start = 0; start < bar + 500; start += 512)
    {
        // The indices stay below 2^24, so a float holds each one exactly.
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, (float) (start + i)), buffer.setSample (1, i, -(float) (start + i));

        capture.segmentStarted (buffer, 0, 512);
        capture.segmentEnded (buffer, 0, 512);
        // Neither tempo nor sample rate is set here, so the test rests on the context's defaults
        // matching the bar constant. One segment is then 2 * 512 / 44100, about 0.023 beats.
        globals.songPosition += globals.tempo / 60.0 * 512 / globals.sampleRate;
    }

    const auto& traces = capture.getTraceSet (0)->traces;

    // The write position is a float that gains 1/882 per sample; near column 99 a float's
    // step is 7.6e-6, so within a segment the edges drift by up to two samples.
    constexpr float edgeTolerance = 3.0f;

    // Column 0 is left out: 174 segments make 89088 samples, 888 into the second bar, so it may
    // already hold that bar's samples.
    for (int column = 1; column < 99; ++column)
    {
        const auto first = traces[ScopeTraceSet::inputLeft]->getMinimum (column);
        const auto last = traces[ScopeTraceSet::inputLeft]->getMaximum (column);
        EXPECT_NEAR (first, 882.0f * column, edgeTolerance) << "column " << column;
        // On a rising ramp the extremes are the first and last index: column 1 spans 882 to 1763,
        // and 1763 - 882 + 1 = 882.
        EXPECT_NEAR (last - first + 1.0f, 882.0f, edgeTolerance) << "column " << column;

        // The right channel is the negated ramp, so its maximum is the left minimum negated.
        // Equality is exact because both channels must cut their columns at the same samples.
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

    // Half a column is 441 samples, so the store is due near i = 441. Feeding one sample per call
    // shows which sample causes it.
    for (int i = 0; i < 1000; ++i)
    {
        const auto positionBefore = trace.getPosition();
        const float sample = i % 2 == 0 ? -0.7f : 0.9f;
        trace.capture (&sample, 1);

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

namespace
{
    /** The capture rule sample by sample: the model that the product's column runs must match. */
    struct LiteralTrace
    {
        LiteralTrace (int columns, float startPosition, float step)
            : width (columns), position (startPosition), columnsPerSample (step),
              minimum ((size_t) columns, 0.0f), maximum ((size_t) columns, 0.0f) {}

        void capture (const float* x, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                const auto column = std::min ((int) position, width - 1);

                if (column == lastColumn)
                {
                    // Strict comparisons keep the first of two equal values, so a later -0.0
                    // doesn't replace 0.0. A NaN in mid-column fails both and is ignored, but one
                    // that opens a column stays, since nothing compares below or above it.
                    if (x[i] < runningMin)
                        runningMin = x[i];
                    else if (x[i] > runningMax)
                        runningMax = x[i];
                }
                else
                {
                    // With no column open, the ended one is the last. The very first sample
                    // therefore stores the initial zeros there.
                    const auto ended = (size_t) (lastColumn == -1 ? width - 1 : lastColumn);
                    minimum[ended] = runningMin;
                    maximum[ended] = runningMax;
                    lastColumn = column;
                    runningMin = runningMax = x[i];
                }

                // Added one sample at a time, since a single multiplication for the segment could
                // round differently and the positions are compared by bits.
                position += columnsPerSample;

                if ((int) position >= width)
                {
                    // Forces a store at the wrap even when the column number doesn't change: with
                    // a width of 1 the column is always 0, and nothing would be stored otherwise.
                    lastColumn = -1;
                    position -= (float) width;
                }
            }
        }

        int width;
        float position;
        float columnsPerSample;
        std::vector<float> minimum, maximum;
        int lastColumn = -1;
        float runningMin = 0.0f, runningMax = 0.0f;
    };

    // Unlike ==, this tells 0.0 from -0.0 and lets a NaN equal an identical NaN.
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

TEST (EngineCapture, ColumnRunsKeepTheSampleBySampleRule)
{
    // Signed zeros, NaNs and extremes that arrive late, over widths and rates from many samples a
    // column to a few, with the two traces of a pair sharing their plan as the capture does.
    struct Case
    {
        const char* name;
        int columns;
        float barsPerSecond;
        float zeroShare;
        float nanShare;
        // With samples from 0 to 1, a zero becomes its column's minimum, so the sign kept there
        // shows.
        bool positiveOnly;
    };

    const Case cases[] = {
        { "noise", 100, 0.5f, 0.0f, 0.0f, false },
        { "signed zeros", 100, 0.5f, 0.3f, 0.0f, false },
        { "zeros under positive samples", 37, 3.0f, 0.01f, 0.0f, true },
        { "NaNs", 100, 40.0f, 0.05f, 0.02f, false },
        { "one column", 1, 7.0f, 0.2f, 0.01f, true },
        { "a few samples a column", 100, 150.0f, 0.1f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        EngineContext context;
        context.globals().setSampleRate (44100.0);
        ScopeTrace left (context, context.data().oscilloscopeZoom), right (context, context.data().oscilloscopeZoom);
        left.setColumns (c.columns);
        right.setColumns (c.columns);
        left.startSegment (0.3f, c.barsPerSecond);
        right.startSegment (0.3f, c.barsPerSecond);

        const auto step = (float) c.columns * c.barsPerSecond / 44100.0f;
        // Both models start from the trace's own position, so rounding in startSegment can't cause
        // a mismatch.
        LiteralTrace literalLeft (c.columns, left.getPosition(), step), literalRight (c.columns, left.getPosition(), step);

        std::mt19937 random (3);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> segmentSize (1, 512);
        ScopeColumnRuns runs;
        std::vector<float> x (512), y (512);

        // Segments average about 256 samples, some 154000 in all. Even at 0.5 bars per second that
        // is about 1.7 bars, enough to store all the columns from a start at 0.3.
        for (int segment = 0; segment < 600; ++segment)
        {
            const auto n = segmentSize (random);

            for (int i = 0; i < n; ++i)
            {
                const auto u = unit (random);
                auto value = c.positiveOnly ? unit (random) : unit (random) * 2.0f - 1.0f;

                // One draw picks the kind: with shares 0.05 and 0.02, u below 0.05 gives a zero
                // and u from there to 0.07 a NaN.
                if (u < c.zeroShare)
                    value = unit (random) < 0.5f ? 0.0f : -0.0f;
                else if (u < c.zeroShare + c.nanShare)
                    value = std::numeric_limits<float>::quiet_NaN();

                x[(size_t) i] = value;
                y[(size_t) i] = -value;
            }

            // Both calls take the same n, and the traces share columns, start and rate, so one
            // plan fits both.
            left.capture (x.data(), n, runs);
            right.capture (y.data(), n, runs);
            literalLeft.capture (x.data(), n);
            literalRight.capture (y.data(), n);

            ASSERT_TRUE (sameBits (left.getPosition(), literalLeft.position)) << c.name << ", segment " << segment;
        }

        for (int column = 0; column < c.columns; ++column)
        {
            const auto i = (size_t) column;
            EXPECT_TRUE (sameBits (left.getMinimum (column), literalLeft.minimum[i])) << c.name << ", column " << column;
            EXPECT_TRUE (sameBits (left.getMaximum (column), literalLeft.maximum[i])) << c.name << ", column " << column;
            EXPECT_TRUE (sameBits (right.getMinimum (column), literalRight.minimum[i])) << c.name << ", column " << column;
            EXPECT_TRUE (sameBits (right.getMaximum (column), literalRight.maximum[i])) << c.name << ", column " << column;
        }
    }
}
