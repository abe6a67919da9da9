#include "engine/ScopeTrace.h"
#include <algorithm>
#include <cstring>

namespace
{
    // Four lanes: the widest that plain x86-64 compares and selects in one step.
    typedef float Float4 __attribute__ ((vector_size (16)));

    /** The first of start, x[0], x[1] ... that equals 0 (one of them does). */
    float firstZero (float start, const float* x) noexcept
    {
        if (start == 0.0f)
            return start;

        while (*x != 0.0f)
            ++x;

        return *x;
    }

    /** low and high widened by x[0 .. n), eight samples at a time, to exactly what a loop that
        takes each sample below low, or else above high, would leave (a sample below the
        minimum is never above the maximum, so the two can be kept apart): the first sample
        that reaches an extreme wins, a NaN never does, and a NaN already there stays. Only
        zeros compare equal with different bits, so where an extreme is zero the first zero is
        found.
    */
    void widenExtremes (const float* x, int n, float& low, float& high) noexcept
    {
        const auto startLow = low, startHigh = high;
        Float4 lows[2], highs[2], v;
        lows[0] = lows[1] = Float4 { low, low, low, low };
        highs[0] = highs[1] = Float4 { high, high, high, high };
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            for (int half = 0; half < 2; ++half)
            {
                std::memcpy (&v, x + i + 4 * half, sizeof (v));
                lows[half] = v < lows[half] ? v : lows[half];
                highs[half] = v > highs[half] ? v : highs[half];
            }
        }

        for (int lane = 0; lane < 8; ++lane)
        {
            low = lows[lane / 4][lane % 4] < low ? lows[lane / 4][lane % 4] : low;
            high = highs[lane / 4][lane % 4] > high ? highs[lane / 4][lane % 4] : high;
        }

        for (; i < n; ++i)
        {
            low = x[i] < low ? x[i] : low;
            high = x[i] > high ? x[i] : high;
        }

        if (low == 0.0f)
            low = firstZero (startLow, x);

        if (high == 0.0f)
            high = firstZero (startHigh, x);
    }
}

ScopeTrace::ScopeTrace (const EngineContext& c, const ParameterRecord& z) noexcept
    : context (c), zoom (z)
{
    reset();
}

void ScopeTrace::reset() noexcept
{
    for (int i = 0; i < maxColumns; ++i)
    {
        minimum[i].store (resetValue, std::memory_order_relaxed);
        maximum[i].store (resetValue, std::memory_order_relaxed);
    }

    position.store (0.0f, std::memory_order_relaxed);
}

void ScopeTrace::startSegment (float clockFraction, float clockRate) noexcept
{
    position.store ((float) getColumns() * clockFraction, std::memory_order_relaxed);
    rate.store (clockRate, std::memory_order_relaxed);
}

void ScopeTrace::capture (const float* x, int count) noexcept
{
    ScopeColumnRuns runs;
    capture (x, count, runs);
}

void ScopeTrace::capture (const float* x, int count, ScopeColumnRuns& runs) noexcept
{
    const auto width = getColumns();
    const auto columnsPerSample = (float) width * getRate() / context.globals().sampleRateFloat;

    // One sample covering a whole column (tempos above 2.4 times the sample rate) is out of range.
    if (! (columnsPerSample < 1.0f))
        return;

    for (int done = 0; done < count; done += ScopeColumnRuns::maxSamples)
    {
        const auto n = std::min (count - done, ScopeColumnRuns::maxSamples);
        const auto at = getPosition();

        if (! runs.isFor (at, columnsPerSample, width, n))
            runs.plan (at, columnsPerSample, width, n);

        gather (x + done, runs, width);
        position.store (runs.endPosition, std::memory_order_relaxed);
    }
}

void ScopeTrace::gather (const float* x, const ScopeColumnRuns& runs, int width) noexcept
{
    for (int r = 0; r < runs.numRuns; ++r)
    {
        const auto& run = runs.runs[r];
        auto i = run.start;
        const auto end = runs.endOf (r);

        if (run.column != lastColumn)
        {
            // The column has changed: what was gathered belongs to the one that ended (the last
            // column of the bar when the trace has just wrapped).
            storeRunningExtremes (lastColumn == -1 ? width - 1 : lastColumn);
            lastColumn = run.column;
            runningMin = runningMax = x[i++];
        }

        widenExtremes (x + i, end - i, runningMin, runningMax);

        if (run.wrapsAfter)
            lastColumn = -1;
    }
}

void ScopeColumnRuns::plan (float at, float columnsPerSample, int width, int count) noexcept
{
    startPosition = at;
    step = columnsPerSample;
    columns = width;
    samples = count;
    numRuns = 0;

    for (int i = 0; i < count;)
    {
        auto& run = runs[numRuns++];
        run.start = i;
        run.column = std::min ((int) at, width - 1);
        run.wrapsAfter = false;

        do
        {
            ++i;
            at += columnsPerSample;

            if ((int) at >= width)
            {
                run.wrapsAfter = true;
                at -= (float) width;
                break;
            }
        } while (i < count && std::min ((int) at, width - 1) == run.column);
    }

    endPosition = at;
}

void ScopeTrace::storeRunningExtremes (int column) noexcept
{
    minimum[column].store (runningMin, std::memory_order_relaxed);
    maximum[column].store (runningMax, std::memory_order_relaxed);
}
