#pragma once

#include "engine/ToneBase.h"
#include <memory>

class PowerFade;
class SlowDown;
class DryWetEqualPower;
class Bypass;
class Multiband;

/** The effect's one voice: power fade, band split around the slow-down stage, and the dry/wet
    blend, wired once at construction and run on the engine's signals once per segment.
*/
class ToneLentamo : public ToneBase
{
public:
    explicit ToneLentamo (const EngineContext& context);
    ~ToneLentamo() override;

    bool isActive() const override { return true; }

    void prepareToPlay() override;
    void releaseResources() override;

    /** The slow-down stage forgets its ring, as at a start of the transport. */
    void forgetRecording() override;

    /** output := the effect applied to input, for count samples (1 to 512). */
    void process (int count) override;

private:
    std::unique_ptr<PowerFade> powerFade;
    std::unique_ptr<SlowDown> slowDown;
    std::unique_ptr<DryWetEqualPower> dryWet;
    std::unique_ptr<Bypass> bypass;
    std::unique_ptr<Multiband> multiband;
};
