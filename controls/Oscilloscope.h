#pragma once

#include "controls/framework/TimerSlave.h"
#include "engine/ScopeTrace.h"
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

/** What the oscilloscope view draws; owned by the editor. The defaults are the editor's: the
    output of both channels, scrolling with the song.
*/
struct OscilloscopeSettings
{
    uint8_t showInput = 0;
    uint8_t showOutput = 1;
    uint8_t showLeft = 1;
    uint8_t showRight = 1;
    uint8_t unused = 0;
    uint8_t fixedColumns = 0;   // 1: trace column i at pixel column i; 0: the write position at the left edge
};

/** A small view of the captured signal of one bar: each pixel column spans the smallest to the
    largest sample of one capture column, so the picture scrolls with the song position. The two
    channels of a pair are drawn over each other at half alpha, so where they agree the colour
    adds up.

    The audio thread writes the traces while the view reads them without locks; a torn column only
    spoils one frame. The view repaints on every editor tick into its cached image.
*/
class Oscilloscope : public TimerSlave,
                     public juce::Component
{
public:
    /** traces may be null (no capture): the view then stays empty. */
    Oscilloscope (ControlEditor& editor, const OscilloscopeSettings& settings, ScopeTraceSet* traces);

    void setColours (juce::Colour input, juce::Colour output);
    juce::Colour getInputColour() const noexcept { return inputColour; }
    juce::Colour getOutputColour() const noexcept { return outputColour; }
    bool isActive() const noexcept { return active; }

    void onTimer() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void drawPair (juce::Graphics& g, int leftTrace, juce::Colour colour, float centre, float amplitude) const;
    void drawTrace (juce::Graphics& g, const ScopeTrace& trace, float centre, float amplitude) const;

    const OscilloscopeSettings* settings;
    ScopeTraceSet* traces;
    bool active = false;
    juce::Colour inputColour { juce::Colours::white.withAlpha ((juce::uint8) 15) };
    juce::Colour outputColour { juce::Colours::white.withAlpha ((juce::uint8) 38) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oscilloscope)
};
