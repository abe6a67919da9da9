#include "engine/SlowDown.h"

SlowDown::SlowDown (const EngineContext& c, StereoSignal& work, const ParameterRecord& length,
                    const ParameterRecord& m, const MonoSignal& envelope, const ParameterRecord& smooth)
    : AudioClient (c, work), loopLength (length), mode (m), powerEnvelope (envelope), smoothLength (smooth)
{
}

void SlowDown::process (int)
{
    // Passes its band through until the replay is built.
}
