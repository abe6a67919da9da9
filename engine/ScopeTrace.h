#pragma once

#include "engine/EngineContext.h"
#include <atomic>
#include <memory>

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
