#pragma once

#include "engine/AudioClient.h"

/** Records its band and replays each tempo-synced loop at 0.75, 0.5 or 0.25 speed. */
class SlowDown : public AudioClient
{
public:
    SlowDown (const EngineContext& context, StereoSignal& work, const ParameterRecord& loopLength,
              const ParameterRecord& mode, const MonoSignal& powerEnvelope, const ParameterRecord& smoothLength);

    void process (int count) override;

private:
    const ParameterRecord& loopLength;
    const ParameterRecord& mode;
    const MonoSignal& powerEnvelope;
    const ParameterRecord& smoothLength;
};
