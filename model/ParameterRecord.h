#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

/** One parameter slot: whether it is continuous or stepped, and the cell that the engine reads.

    The cell and the last value are single 32-bit words that one thread writes and others read
    without locks; a reader may see a value one block old.
*/
struct ParameterRecord
{
    ParameterRecord() = default;
    explicit ParameterRecord (int numSteps) noexcept : steps (numSteps) {}

    /** A value clamped to [0, 1]; anything that is not a finite number becomes 0. Saved projects
        and hosts can hand over anything, and a NaN would pass a plain clamp.
    */
    static float clampValue (float v) noexcept
    {
        return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
    }

    /** The choice of value v among n steps. The small offset keeps values such as 5/9, stored
        as floats a hair below the step, on their step.
    */
    static int choiceIndex (float v, int n) noexcept
    {
        return std::min ((int) ((v + 0.00001f) * (float) n), n - 1);
    }

    /** The cell value of choice k among n steps; the last choice is 1.0, not (n - 1) / n. */
    static float stepValue (int k, int n) noexcept
    {
        return k == n - 1 ? 1.0f : (float) k / (float) n;
    }

    bool isStepped() const noexcept { return steps > 0; }
    float cell() const noexcept { return valueCell->load (std::memory_order_relaxed); }
    void setCell (float v) noexcept { valueCell->store (v, std::memory_order_relaxed); }
    int choice() const noexcept { return choiceIndex (cell(), steps); }

    /** Puts a stepped record on choice k (used for records that the host never sees). */
    void setChoice (int k) noexcept { setCell (stepValue (k, steps)); }

    int steps = 0;                        // 0 for a continuous parameter
    std::atomic<float> value { -1.0f };   // last applied value of a continuous parameter
    std::atomic<float> storage { 0.0f };
    std::atomic<float>* valueCell = &storage;
    int reserved = 0;
    int index = -1;
    std::string name;

private:
    ParameterRecord (const ParameterRecord&) = delete;
    ParameterRecord& operator= (const ParameterRecord&) = delete;
};

/** A parameter's value as the editor's mirror holds it and listeners receive it. */
struct ParameterValue
{
    int32_t index = 0;
    bool stepped = false;
    union
    {
        int32_t choice;
        float value;
    };

    ParameterValue() noexcept : choice (0) {}

    static ParameterValue forChoice (int i, int k) noexcept
    {
        ParameterValue p;
        p.index = i;
        p.stepped = true;
        p.choice = k;
        return p;
    }

    static ParameterValue forValue (int i, float v) noexcept
    {
        ParameterValue p;
        p.index = i;
        p.stepped = false;
        p.value = v;
        return p;
    }
};

/** A ParameterValue kept in one 64-bit word, so that the thread that applies a value and the
    editor timer that reads it never meet a half-written entry.
*/
class AtomicParameterValue
{
public:
    void store (const ParameterValue& p) noexcept
    {
        uint32_t payload;
        static_assert (sizeof (payload) == sizeof (p.value), "payload is one 32-bit word");
        std::memcpy (&payload, &p.value, sizeof (payload));

        word.store (((uint64_t) (uint16_t) p.index << 40) | ((uint64_t) (p.stepped ? 1 : 0) << 32) | payload,
                    std::memory_order_release);
    }

    ParameterValue load() const noexcept
    {
        const auto w = word.load (std::memory_order_acquire);
        ParameterValue p;
        p.index = (int16_t) (uint16_t) (w >> 40);
        p.stepped = ((w >> 32) & 1) != 0;
        const auto payload = (uint32_t) w;
        std::memcpy (&p.value, &payload, sizeof (payload));
        return p;
    }

private:
    std::atomic<uint64_t> word { 0 };
};
