#pragma once

#include "engine/Signals.h"
#include "model/ParameterLaws.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <atomic>
#include <cstdint>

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

    ParameterRecord splitLow { ParameterTable::splitLow.steps };
    MonoSignal lowCutoff;
    ParameterRecord splitHigh { ParameterTable::splitHigh.steps };
    MonoSignal highCutoff;
    ParameterRecord soloBand { ParameterTable::soloBand.steps };

    ParameterRecord powerOn { ParameterTable::powerOn.steps };
    ParameterRecord loopLength { ParameterTable::loopLength.steps };
    ParameterRecord mode { ParameterTable::mode.steps };
    ParameterRecord fadeIn { ParameterTable::fadeIn.steps };
    ParameterRecord fadeOut { ParameterTable::fadeOut.steps };
    ParameterRecord smoothLength { ParameterTable::smoothLength.steps };

    ParameterRecord mix { ParameterTable::mix.steps };
    MonoSignal mixSignal;

    ParameterRecord oscilloscopeZoom;   // display setting of the oscilloscope, not a host parameter

    bool hostBypassed = false;   // the host bypasses the effect through the plug-in this block
                                 // (audio thread only); the power fade takes the effect out
    MonoSignal powerEnvelope;
    std::atomic<float> powerLevel { 1.0f };   // sample 0 of powerEnvelope as of the last block, for
                                              // the editor, which reads it while audio runs
    StereoSignal dry;
    StereoSignal bandInput;
    StereoSignal work;   // also the slow-down stage's buffer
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
        filterUnit = ParameterLaws::splitFilterUnit (rate);
    }

    double sampleRate = 44100.0;
    float sampleRateFloat = 44100.0f;
    double filterUnit = ParameterLaws::splitFilterUnit (sampleRate);
    std::atomic<bool> playing { false };   // read by the editor while audio runs; a new instance,
                                           // before its first block, counts as stopped
    double tempo = 120.0;                  // beats per minute
    double songPosition = 0.0;             // quarter-note beats, of the segment's first sample

    /** Where the song was last placed (a start, a relocation, a new tempo) and the whole samples
        played at this tempo since, up to the segment's first sample. A stage that needs the
        position of every sample works it out from these, so it is the same number however the
        host cuts its blocks; adding up blocks or segments would round differently for each cut.
    */
    double positionOrigin = 0.0;
    int64_t samplesSinceOrigin = 0;

    /** The position samples after the segment's first sample, as hosts count it. */
    double songPositionAt (int64_t samples) const noexcept
    {
        return positionOrigin + (double) (samplesSinceOrigin + samples) * tempo / (60.0 * sampleRate);
    }

    /** The origin and the samples since it up to the segment's first sample. A position or a
        tempo set by hand since the count last moved (a test, a host's jump) is an origin of its
        own, with no samples since.
    */
    struct SongCount
    {
        double origin;
        int64_t samplesSince;
    };

    SongCount songCount() const noexcept
    {
        if (songPositionAt (0) != songPosition)
            return { songPosition, 0 };

        return { positionOrigin, samplesSinceOrigin };
    }

    /** Places the song at beats: the origin of the count from now on. */
    void setSongPosition (double beats) noexcept
    {
        songPosition = positionOrigin = beats;
        samplesSinceOrigin = 0;
    }

    /** Moves the song on by samples at the current tempo. A position or a tempo set by hand
        since the last call starts the count again from the position.
    */
    void advanceSongPosition (int samples) noexcept
    {
        const auto count = songCount();
        positionOrigin = count.origin;
        samplesSinceOrigin = count.samplesSince + samples;
        songPosition = songPositionAt (0);
    }
};
