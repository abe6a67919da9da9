#pragma once

#include "controls/Oscilloscope.h"
#include "controls/framework/ParameterListenerOwner.h"
#include "controls/framework/TimerSlave.h"
#include "editor/AudioEditorHelpers.h"
#include <atomic>
#include <map>
#include <vector>

class AudioProcessor;
class ColouredRect;
class FadeSlider;
class KnobFlat;
class Label;
class RangeSlider;
class Splash;

/** Lentamo's editor: its colours, the label that reports a stopped transport, the main menu,
    the help screen with the two logo areas that open it, and the colour updater that follows
    the power fade.
*/
class AudioEditor : public AudioEditorHelpers,
                    public ParameterListenerOwner
{
public:
    explicit AudioEditor (AudioProcessor& processor);
    ~AudioEditor() override;

    void handleEvent (const Event& e) override;

    /** Ids of the main menu's items; 0 is a dismissed menu. */
    enum MainMenuItem
    {
        loadDefaultPresetItem = 1,
        showHelpScreenItem = 2,
        openManualItem = 3,
        checkForUpdatesItem = 4,
        firstSizeItem = 5   // one item for each of the sizes, in their order
    };

    /** The sizes the editor offers, in percent of its design; 100 % draws it pixel for pixel. */
    static constexpr int sizePercents[] = { 100, 125, 150, 200 };
    static constexpr int defaultSizePercent = 100;

    /** The main menu, built anew each time it opens, in the popup look of the editor. */
    juce::PopupMenu createMainMenu();

    /** Opens the main menu next to the menu button (or at the pointer) and acts on the choice
        when it closes. Returns at once: the menu runs asynchronously.
    */
    void showMainMenu();

    /** What a chosen item does; anything but the menu's items does nothing. */
    void handleMenuResult (int itemId);

    /** Shows the editor at one of its sizes (any other percentage shows the default): the parts
        keep their places in the design's units and the editor's children scale them, so the
        window grows and the host follows. The host's own display scale, the editor's transform,
        multiplies it.
    */
    void setSizePercent (int percent);
    int getSizePercent() const noexcept { return sizePercent; }

    /** The user's choice from the menu: shown at once and remembered for new editor windows. */
    void chooseSizePercent (int percent);

    /** Recolours the accent controls as the effect fades in and out: the first and second
        accent colours go from the "off" greys to the "on" greens with the power-fade level.
    */
    class ColourUpdator : public TimerSlave
    {
    public:
        ColourUpdator (AudioEditor& editor, const std::atomic<float>& powerLevel);

        void onTimer() override;
        void recolour();

        juce::Colour getFirstAccent() const noexcept { return firstAccent; }
        juce::Colour getSecondAccent() const noexcept { return secondAccent; }

    private:
        float readLevel() const noexcept;

        AudioEditor& editor;
        const std::atomic<float>* powerLevel;
        float lastLevel = -1.0f;
        juce::Colour firstAccent, secondAccent;
    };

    /** A control whose two colour ids take the first and second accent colour. */
    void addAccentControl (juce::Component& control, int firstAccentColourId, int secondAccentColourId);

    ColourUpdator& getColourUpdator() const noexcept { return *colourUpdator; }
    Label& getBypassedLabel() const noexcept { return *bypassedLabel; }
    Splash& getHelpScreen() const noexcept { return *helpScreen; }
    juce::Button& getMenuButton() const noexcept { return *menuButton; }

    /** The buttons of each choice row by parameter index, in step order. */
    const std::map<int, std::vector<juce::Button*>>& getChoiceButtons() const noexcept { return choiceButtons; }

private:
    struct AccentControl
    {
        juce::Component::SafePointer<juce::Component> control;
        int firstColourId, secondColourId;
    };

    using Placement = Placements::Placement;

    /** Makes the part of a placement and puts it on the background, over the parts before it. */
    void addPart (const Placement& placement, const AudioProcessor& processor);
    void addTitle (const Placement& placement);
    void addOscilloscope (const AudioProcessor& processor, const Placement& placement);
    ColouredRect& addBridge (const Placement& placement);
    void addChoiceRow (const Placement& row, const juce::StringArray& texts);
    FadeSlider& addFadeSlider (const Placement& placement, bool isFadeIn, ColouredRect& bridge);
    void addFadeDisplay (const Placement& placement);
    void addBandSlider (const Placement& placement);
    void addMenuButton (const Placement& placement);
    void addBypassedLabel (const Placement& placement);
    void addLogoArea (const Placement& placement);
    void registerAccentControls();
    void addHelpScreen();
    void registerParameterListeners();

    std::unique_ptr<ColourUpdator> colourUpdator;
    int nextRadioGroupId = 1;
    int sizePercent = defaultSizePercent;
    std::map<int, std::vector<juce::Button*>> choiceButtons;
    std::vector<AccentControl> accentControls;
    OscilloscopeSettings oscilloscopeSettings;   // the output of both channels, scrolling
    FadeSlider* fadeInSlider = nullptr;
    ColouredRect* leftBridge = nullptr;
    FadeSlider* fadeOutSlider = nullptr;
    ColouredRect* rightBridge = nullptr;
    RangeSlider* bandSlider = nullptr;
    KnobFlat* smoothKnob = nullptr;
    KnobFlat* mixKnob = nullptr;
    juce::Button* menuButton = nullptr;
    Label* bypassedLabel = nullptr;
    Splash* helpScreen = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEditor)
};
