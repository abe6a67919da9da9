#include "engine/ScopeTrace.h"
#include <algorithm>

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
    const auto width = getColumns();
    const auto columnsPerSample = (float) width * getRate() / context.globals().sampleRateFloat;
    auto at = getPosition();

    // One sample covering a whole column (tempos above 2.4 times the sample rate) is out of range.
    if (! (columnsPerSample < 1.0f))
        return;

    for (int i = 0; i < count; ++i)
    {
        const auto column = std::min ((int) at, width - 1);

        if (column == lastColumn)
        {
            if (x[i] < runningMin)
                runningMin = x[i];
            else if (x[i] > runningMax)
                runningMax = x[i];
        }
        else
        {
            // The column has changed: what was gathered belongs to the one that ended (the last
            // column of the bar when the trace has just wrapped).
            storeRunningExtremes (lastColumn == -1 ? width - 1 : lastColumn);
            lastColumn = column;
            runningMin = runningMax = x[i];
        }

        at += columnsPerSample;

        if ((int) at >= width)
        {
            lastColumn = -1;
            at -= (float) width;
        }
    }

    position.store (at, std::memory_order_relaxed);
}

void ScopeTrace::storeRunningExtremes (int column) noexcept
{
    minimum[column].store (runningMin, std::memory_order_relaxed);
    maximum[column].store (runningMax, std::memory_order_relaxed);
}
