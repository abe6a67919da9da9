#pragma once

#include "controls/Oscilloscope.h"
#include "editor/AudioEditorHelpers.h"
#include "editor/ParameterListenerOwner.h"
#include "editor/TimerSlave.h"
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
        checkForUpdatesItem = 4
    };

    /** The main menu, built anew each time it opens, in the popup look of the editor. */
    juce::PopupMenu createMainMenu();

    /** Opens the main menu next to the menu button (or at the pointer) and acts on the choice
        when it closes. Returns at once: the menu runs asynchronously.
    */
    void showMainMenu();

    /** What a chosen item does; anything but the four items does nothing. */
    void handleMenuResult (int itemId);

    /** Recolours the accent controls as the effect fades in and out: the first and second
        accent colours go from the "off" greys to the "on" greens with the power-fade level.
    */
    class ColourUpdator : public TimerSlave
    {
    public:
        ColourUpdator (AudioEditor& editor, const std::atomic<float>& powerLevel);

        void onTimer() override;
        void recolour();

        juce::Colour getFirstAccent() const noexcept    { return firstAccent; }
        juce::Colour getSecondAccent() const noexcept   { return secondAccent; }

    private:
        float readLevel() const noexcept;

        AudioEditor& editor;
        const std::atomic<float>* powerLevel;
        float lastLevel = -1.0f;
        juce::Colour firstAccent, secondAccent;
    };

    /** The editor's width, from which the right-hand controls are placed. */
    static constexpr int editorWidth = 500;

    /** A control whose two colour ids take the first and second accent colour. */
    void addAccentControl (juce::Component& control, int firstAccentColourId, int secondAccentColourId);

    ColourUpdator& getColourUpdator() const noexcept   { return *colourUpdator; }
    Label& getBypassedLabel() const noexcept           { return *bypassedLabel; }
    Splash& getHelpScreen() const noexcept             { return *helpScreen; }
    juce::Button& getMenuButton() const noexcept       { return *menuButton; }

    /** The buttons of each choice row by parameter index, in step order. */
    const std::map<int, std::vector<juce::Button*>>& getChoiceButtons() const noexcept   { return choiceButtons; }

    const juce::Colour dimText { 0x51ffffff };
    const juce::Colour softText { 0x66ffffff };
    const juce::Colour white { 0xffffffff };
    const juce::Colour brightText { 0xe6ffffff };
    const juce::Colour accentOn { 0xff7fcb4b };
    const juce::Colour accentOn2 { 0xff8ce053 };
    const juce::Colour accentOff { 0xffa3a3a3 };
    const juce::Colour accentOff2 { 0xffb8b8b8 };

private:
    struct AccentControl
    {
        juce::Component::SafePointer<juce::Component> control;
        int firstColourId, secondColourId;
    };

    Label& addTitle (const juce::String& text, int x, int y);
    void addOscilloscope (const AudioProcessor& owner);
    void addBridges();
    void addPowerButton();
    void addChoiceRow (const ParameterRecord& record, const juce::String& title, const juce::StringArray& texts, int rowY);
    void addFadeControls();
    FadeSlider& addFadeSlider (const ParameterRecord& record, bool isFadeIn, int x, ColouredRect& bridge);
    void addFadeDisplay (const ParameterRecord& record, int x, juce::Justification justification);
    void addKnobs();
    void addBandControls();
    void addMenuButton();
    void addBypassedLabel();
    void registerAccentControls();
    void addHelpScreen();
    void registerParameterListeners();

    std::unique_ptr<ColourUpdator> colourUpdator;
    int nextRadioGroupId = 1;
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
