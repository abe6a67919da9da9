#pragma once

/** The engine's block buffers. A signal holds up to 512 samples per channel; when it is not
    `full` it stands for a constant, the value of sample 0 of channel 0, for every channel and
    sample of the block. Stages use the constant form to skip per-sample work while a control
    value does not move within a segment.
*/
constexpr int signalCapacity = 512;

struct MonoSignal
{
    explicit MonoSignal (bool startsFull = false) noexcept : full (startsFull) {}

    float samples[signalCapacity] {};
    bool full = false;
    float* channel = samples;

    float constant() const noexcept { return samples[0]; }
    void setConstant (float v) noexcept
    {
        full = false;
        samples[0] = v;
    }

    /** Sample i, whether the signal is full or constant. */
    float at (int i) const noexcept { return full ? samples[i] : samples[0]; }

    MonoSignal (const MonoSignal&) = delete;
    MonoSignal& operator= (const MonoSignal&) = delete;
};

struct StereoSignal
{
    explicit StereoSignal (bool startsFull = false) noexcept : full (startsFull) {}

    float samples[2][signalCapacity] {};
    bool full = false;
    float* channel[2] { samples[0], samples[1] };

    float constant() const noexcept { return samples[0][0]; }
    void setConstant (float v) noexcept
    {
        full = false;
        samples[0][0] = v;
    }

    StereoSignal (const StereoSignal&) = delete;
    StereoSignal& operator= (const StereoSignal&) = delete;
};

namespace SignalOps
{
    /** dst := src for n samples; a constant source copies only its value. */
    void copy (StereoSignal& dst, const StereoSignal& src, int n) noexcept;
    void copy (MonoSignal& dst, const MonoSignal& src, int n) noexcept;

    /** dst[i] += src[i] on both channels for the first n samples. */
    void add (StereoSignal& dst, const StereoSignal& src, int n) noexcept;

    /** Spells a constant signal out as n samples per channel, for stages that work sample by
        sample and keep state; a full signal is left as it is.
    */
    void makeFull (StereoSignal& s, int n) noexcept;

    /** Both channels' first n samples set to 0 (the `full` flag is left as it is). */
    void clear (StereoSignal& dst, int n) noexcept;

    /** a := a * b, keeping a constant whenever the result is one. */
    void multiply (MonoSignal& a, const MonoSignal& b, int n) noexcept;
}
