#pragma once

#include "engine/PhaseClock.h"
#include "engine/ToneLentamo.h"
#include "model/ParameterTable.h"
#include "processor/AudioProcessorNotesBase.h"

/** The plug-in's processor: its identity, its 48 parameter slots, the effect tone, the
    oscilloscope capture and the bar clock that positions it.
*/
class AudioProcessor : public AudioProcessorNotesBase
{
public:
    AudioProcessor();
    ~AudioProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 15.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleEvent (const Event& e) override;

    PhaseClock& getBarClock() const noexcept { return *barClock; }

protected:
    void processTone (ToneBase& tone, juce::AudioBuffer<float>& buffer, int start, int length) override;

private:
    void registerParameters();

    // The oscilloscope's clock runs on the steps of the loop length, always on "1 Bar"; the host never sees it.
    static constexpr int barClockStep = 5;
    ParameterRecord barClockDivision { ParameterTable::loopLength.steps };
    std::unique_ptr<ToneLentamo> tone;
    std::unique_ptr<PhaseClock> barClock;
};
