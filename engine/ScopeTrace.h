#pragma once

#include "engine/EngineContext.h"
#include <atomic>
#include <memory>

/** Where the samples of a segment fall among a trace's columns: runs of samples that share a
    column. Stepping the write position is one float addition per sample that waits on the one
    before; the traces of a segment start at the same place, rate and width, so they follow one
    plan and the position is stepped once per sample for all of them.
*/
struct ScopeColumnRuns
{
    static constexpr int maxSamples = signalCapacity;

    struct Run
    {
        int start;
        int column;
        bool wrapsAfter;   // the position passed the bar's end after the run's last sample
    };

    /** Steps the position at by columnsPerSample over count samples (at most maxSamples) of a
        trace of width columns.
    */
    void plan (float at, float columnsPerSample, int width, int count) noexcept;

    bool isFor (float at, float columnsPerSample, int width, int count) const noexcept
    {
        return at == startPosition && columnsPerSample == step && width == columns && count == samples;
    }

    int endOf (int run) const noexcept { return run + 1 < numRuns ? runs[run + 1].start : samples; }

    Run runs[maxSamples];   // filled by plan, never before
    int numRuns = 0;
    float endPosition = 0.0f;

private:
    float startPosition = 0.0f;
    float step = 0.0f;
    int columns = 0;   // no plan yet: no trace has 0 columns
    int samples = 0;
};

/** One row of the oscilloscope: the smallest and largest sample of each of up to 100 columns,
    where the columns span one cycle of a clock (one bar).

    The audio thread writes it and the editor's view reads it without locks; every value is a
    single 32-bit word, so a reader sees each one whole, one segment old at worst.
*/
class ScopeTrace
{
public:
    static constexpr int maxColumns = 100;

    ScopeTrace (const EngineContext& context, const ParameterRecord& zoom) noexcept;

    /** Every column := the reset value; the write position goes back to column 0. */
    void reset() noexcept;

    /** Puts the write position at the clock position e (0 to 1) and takes the clock's rate. */
    void startSegment (float clockFraction, float clockRate) noexcept;

    /** Adds count samples at the write position, which advances by columns * rate / sampleRate
        per sample.
    */
    void capture (const float* samples, int count) noexcept;

    /** The same, following runs when they were planned for this trace's position, rate and
        width, and otherwise planning them anew for the traces that come after.
    */
    void capture (const float* samples, int count, ScopeColumnRuns& runs) noexcept;

    float getMinimum (int column) const noexcept { return minimum[column].load (std::memory_order_relaxed); }
    float getMaximum (int column) const noexcept { return maximum[column].load (std::memory_order_relaxed); }
    float getPosition() const noexcept { return position.load (std::memory_order_relaxed); }
    float getRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    int getColumns() const noexcept { return columns.load (std::memory_order_relaxed); }
    void setColumns (int n) noexcept { columns.store (n < 1 ? 1 : (n > maxColumns ? maxColumns : n), std::memory_order_relaxed); }
    const ParameterRecord& getZoom() const noexcept { return zoom; }

    float resetValue = 0.0f;

private:
    void storeRunningExtremes (int column) noexcept;
    void gather (const float* samples, const ScopeColumnRuns& runs, int width) noexcept;

    const EngineContext& context;
    const ParameterRecord& zoom;

    std::atomic<float> minimum[maxColumns];
    std::atomic<float> maximum[maxColumns];
    std::atomic<int> columns { maxColumns };
    std::atomic<float> rate { 0.0f };       // cycles of the clock per second
    std::atomic<float> position { 0.0f };   // write position in columns

    int lastColumn = -1;   // the column the running extremes belong to
    float runningMin = 0.0f;
    float runningMax = 0.0f;
};

/** The traces of the oscilloscope: input left and right, output left and right. */
struct ScopeTraceSet
{
    enum
    {
        inputLeft,
        inputRight,
        outputLeft,
        outputRight,
        numTraces
    };

    std::unique_ptr<ScopeTrace> traces[numTraces];
};
