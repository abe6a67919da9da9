#pragma once

#include "engine/Signals.h"
#include "processor/ParameterRecord.h"
#include <atomic>

/** The block buffers and the effect's parameter records, shared by every stage of one processor. */
struct EngineData
{
    EngineData() noexcept
    {
        oscilloscopeZoom.setCell (0.3846154f);
        powerEnvelope.setConstant (1.0f);
    }

    StereoSignal input { true };
    StereoSignal output { true };

    ParameterRecord splitLow;
    MonoSignal lowCutoff;
    ParameterRecord splitHigh;
    MonoSignal highCutoff;
    ParameterRecord soloBand { 2 };

    ParameterRecord powerOn { 2 };
    ParameterRecord loopLength { 9 };
    ParameterRecord mode { 3 };
    ParameterRecord fadeIn { 11 };
    ParameterRecord fadeOut { 11 };
    ParameterRecord smoothLength;

    ParameterRecord mix;
    MonoSignal mixSignal;

    ParameterRecord oscilloscopeZoom;   // display setting of the oscilloscope, not a host parameter

    MonoSignal powerEnvelope;
    std::atomic<float> powerLevel { 1.0f };   // sample 0 of powerEnvelope as of the last block, for
                                              // the editor, which reads it while audio runs
    StereoSignal dry;
    StereoSignal bandInput;
    StereoSignal work;                  // also the slow-down stage's buffer
    StereoSignal lowBand;
    StereoSignal highBand;
};

/** The sample rate and the host's transport, written by the block frame once per block. */
struct EngineGlobals
{
    void setSampleRate (double rate) noexcept
    {
        sampleRate = rate;
        sampleRateFloat = (float) rate;
        filterUnit = 78.53981633974483 / rate;   // 25 * pi / sampleRate
    }

    double sampleRate = 44100.0;
    float sampleRateFloat = 44100.0f;
    double filterUnit = 0.0017809482163207444;
    std::atomic<bool> playing { false };   // read by the editor while audio runs; a new instance,
                                           // before its first block, counts as stopped
    double tempo = 120.0;          // beats per minute
    double songPosition = 0.0;     // quarter-note beats
};
