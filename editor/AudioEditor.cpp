#include "editor/AudioEditor.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/Fonts.h"
#include "controls/ImagePanel.h"
#include "controls/KnobFlat.h"
#include "controls/Label.h"
#include "controls/ParamDisplayRastered.h"
#include "controls/RangeSlider.h"
#include "controls/SplashClickArea.h"
#include "controls/ValueFormatters.h"
#include "engine/EngineData.h"
#include "processor/AudioProcessor.h"
#include "processor/EditorFactory.h"
#include "processor/ProductInfo.h"
#include "processor/WebLinks.h"
#include "resources/EmbeddedImages.h"
#include <cmath>

namespace
{
    const juce::Colour trackColour { 0x19ffffff };

    const juce::StringArray fadeTexts { "Instant", "Fast", "1/16", "1/8", "1/4", "1/2",
                                        "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars" };

    const juce::StringArray loopTexts { "1/16", "1/8 T", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" };

    const juce::StringArray modeTexts { "1.5x", "2x", "4x" };

    /** Keeps the buttons of a choice row lit on the parameter's current step. */
    class ParameterListenerWithState : public ParameterListener
    {
    public:
        ParameterListenerWithState (ParameterListenerTable& table, std::vector<juce::Button*> rowButtons)
            : ParameterListener (table), buttons (std::move (rowButtons)) {}

        void parameterChanged (const ParameterValue& value) override
        {
            for (size_t i = 0; i < buttons.size(); ++i)
                buttons[i]->setToggleState ((int) i == value.choice, juce::dontSendNotification);
        }

    private:
        std::vector<juce::Button*> buttons;
    };
}

juce::AudioProcessorEditor* createEditorFor (AudioProcessor& processor)
{
    auto* editor = new AudioEditor (processor);
    processor.sendAllValuesToEditor (*editor);
    return editor;
}

AudioEditor::AudioEditor (AudioProcessor& p)
    : AudioEditorHelpers (p),
      ParameterListenerOwner (getListenerTable())
{
    auto& popupLook = getLayout();
    popupLook.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff999999));
    popupLook.setColour (juce::PopupMenu::textColourId, white);
    popupLook.setColour (juce::PopupMenu::highlightedBackgroundColourId, accentOn);

    // Built in stacking order: each control lies over the ones added before it.
    addOscilloscope (p);
    addBridges();
    addPowerButton();
    addChoiceRow (getEngineData().loopLength, "Loop", loopTexts, 54);
    addChoiceRow (getEngineData().mode, "Mode", modeTexts, 207);
    addFadeControls();
    addKnobs();
    addBandControls();
    addMenuButton();
    addBypassedLabel();

    registerAccentControls();
    colourUpdator = std::make_unique<ColourUpdator> (*this, getEngineData().powerLevel);
    addHelpScreen();

    registerParameterListeners();

    subscribe (EventIds::transportStarted);
    subscribe (EventIds::transportStopped);

    startTimer (timerPeriodMs);
}

AudioEditor::~AudioEditor()
{
    // The processor must not write into an editor that is coming apart.
    detachFromProcessor();
}

Label& AudioEditor::addTitle (const juce::String& text, int x, int y)
{
    auto* title = &makePart<Label> (7, text);
    title->setColour (juce::Label::textColourId, dimText);
    title->setTopLeftPosition (x, y);
    getBackground().addAndMakeVisible (title);
    return *title;
}

void AudioEditor::addOscilloscope (const AudioProcessor& owner)
{
    auto* capture = owner.getCapture();
    auto* traces = capture != nullptr ? capture->getTraceSet (0) : nullptr;

    auto* scope = &makePart<Oscilloscope> (*this, oscilloscopeSettings, traces);
    scope->setBounds (200, 121, 100, 64);
    scope->setColours (juce::Colours::red, juce::Colour (0x1effffff));
    getBackground().addAndMakeVisible (scope);
}

void AudioEditor::addBridges()
{
    leftBridge = &makePart<ColouredRect>();
    leftBridge->setBounds (181, 149, 11, 13);
    getBackground().addAndMakeVisible (leftBridge);

    rightBridge = &makePart<ColouredRect>();
    rightBridge->setBounds (308, 149, 11, 13);
    getBackground().addAndMakeVisible (rightBridge);
}

void AudioEditor::addPowerButton()
{
    const auto picture = EmbeddedImages::powerButton();
    addToggleButton (getBackground(), 181, 104, picture.data, picture.size, getEngineData().powerOn.index, accentOn, 1);
}

void AudioEditor::addChoiceRow (const ParameterRecord& record, const juce::String& title,
                                const juce::StringArray& texts, int rowY)
{
    choiceButtons[record.index] = AudioEditorHelpers::addChoiceRow (record, title, texts, rowY,
                                                                    { dimText, accentOn, white, nextRadioGroupId });
    ++nextRadioGroupId;
}

void AudioEditor::addFadeControls()
{
    auto& data = getEngineData();
    constexpr int fadeOutX = editorWidth - 187;

    addTitle ("Fade In", 14, 128);
    fadeInSlider = &addFadeSlider (data.fadeIn, true, 7, *leftBridge);
    addFadeDisplay (data.fadeIn, 14, juce::Justification::bottomLeft);

    // Right-aligned with the slider's display, whatever the text's width.
    auto& fadeOutTitle = addTitle ("Fade Out", 0, 128);
    fadeOutTitle.setTopLeftPosition (fadeOutX + 173 - fadeOutTitle.getWidth(), 128);
    fadeOutSlider = &addFadeSlider (data.fadeOut, false, fadeOutX, *rightBridge);
    addFadeDisplay (data.fadeOut, fadeOutX + 123, juce::Justification::bottomRight);
}

FadeSlider& AudioEditor::addFadeSlider (const ParameterRecord& record, bool isFadeIn, int x, ColouredRect& bridge)
{
    auto& data = getEngineData();
    auto* slider = &makePart<FadeSlider> (*this, record.index, record.steps, isFadeIn, data.powerLevel, data.powerOn);
    slider->setColour (FadeSlider::trackColourId, trackColour);
    slider->setBounds (x, 144, 180, 23);
    getBackground().addAndMakeVisible (slider);
    registerPresetDefault (record.index);

    // The bridge lights up with its slider.
    slider->addMouseListener (&bridge, true);
    return *slider;
}

void AudioEditor::addFadeDisplay (const ParameterRecord& record, int x, juce::Justification justification)
{
    auto* display = &makePart<ParamDisplayRastered> (*this, record, fadeTexts);
    display->setFontClass (7);
    display->setColour (0, white);
    display->setJustification (justification);
    display->setBounds (x, 163, 50, 16);

    // The value is set with the slider above; a press here goes to the background.
    display->setInterceptsMouseClicks (false, false);
    getBackground().addAndMakeVisible (display);
}

void AudioEditor::addKnobs()
{
    auto& data = getEngineData();
    smoothKnob = &addKnob (data.smoothLength.index, 77, "Smooth", formatSmooth, true);
    mixKnob = &addKnob (data.mix.index, editorWidth - 56 - 77, "Mix", formatPercent, false);
}

void AudioEditor::addBandControls()
{
    auto& data = getEngineData();

    const auto headphones = EmbeddedImages::headphones();
    auto* solo = &makePart<ButtonToggleParameter> (*this, data.soloBand.index, 1, 1);
    solo->setImages (headphones.data, headphones.size, accentOn, juce::Colour (0xff565656),
                     juce::Colour (hoverBackground), juce::Colour (downBackground), juce::Colour (0xff707070));
    solo->setTopLeftPosition (229, 275);
    getBackground().addAndMakeVisible (solo);

    addTitle ("Band", 245, 273);

    bandSlider = &makePart<RangeSlider> (*this, data.splitLow.index, data.splitHigh.index);
    bandSlider->setColour (RangeSlider::trackColourId, trackColour);
    bandSlider->setBounds (145, 287, 210, 23);
    getBackground().addAndMakeVisible (bandSlider);

    auto& low = addValueDisplay (data.splitLow, getBackground(), 152, formatSplitLow);
    low.setFont (makeFontWithHeight (12.0f));
    low.setTextColour (white);
    low.setInterceptsMouseClicks (false, false);

    auto& high = addValueDisplay (data.splitHigh, getBackground(), 298, formatSplitHigh);
    high.setJustification (juce::Justification::bottomRight);
    high.setFontClass (7);
    high.setTextColour (white);
    high.setInterceptsMouseClicks (false, false);
}

void AudioEditor::addMenuButton()
{
    const auto picture = EmbeddedImages::menuIcon();
    auto* button = &makePart<Button> (*this, 4);
    button->setImages (picture.data, picture.size, accentOn, juce::Colour (0xffa8a8a8), juce::Colour (hoverBackground),
                       juce::Colour (downBackground), juce::Colour (0xffc9c9c9));
    button->setTopLeftPosition (468, 7);

    // The menu opens on the press, as menus do; shift makes no difference.
    button->setTriggeredOnMouseDown (true);
    button->addClickAction ([this] { showMainMenu(); }, [this] { showMainMenu(); });

    getBackground().addAndMakeVisible (button);
    menuButton = button;
}

void AudioEditor::addBypassedLabel()
{
    bypassedLabel = &makePart<Label> (2, "Bypassed while\nplayback is stopped");
    bypassedLabel->setColour (juce::Label::textColourId, dimText);
    bypassedLabel->setBounds (14, 214, 130, 32);

    // The transport events tell only of changes, so an editor opened while stopped reads the
    // state; the block frame stores it before posting its event, and the events keep it right.
    bypassedLabel->setVisible (! getProcessorBase().getEngineContext().globals().playing);
    getBackground().addChildComponent (bypassedLabel);
}

void AudioEditor::addHelpScreen()
{
    const auto help = EmbeddedImages::helpScreen();
    helpScreen = &makePart<Splash> (*this, help.data, help.size);
    helpScreen->setTopLeftPosition (0, 0);
    addChildComponent (helpScreen);

    const auto productLogo = EmbeddedImages::productLogo();
    auto* productLogoArea = &makePart<SplashClickArea> (*this, productLogo.data, productLogo.size, helpScreen);
    productLogoArea->setTopLeftPosition (170, 15);
    getBackground().addAndMakeVisible (productLogoArea);

    const auto makerLogo = EmbeddedImages::makerLogo();
    auto* cornerLogoArea = &makePart<SplashClickArea> (*this, makerLogo.data, makerLogo.size, helpScreen);
    cornerLogoArea->setTopLeftPosition (0, 0);
    getBackground().addAndMakeVisible (cornerLogoArea);
}

void AudioEditor::registerAccentControls()
{
    addAccentControl (*leftBridge, ColouredRect::fillColourId, ColouredRect::hoverColourId);
    addAccentControl (*rightBridge, ColouredRect::fillColourId, ColouredRect::hoverColourId);
    addAccentControl (*fadeInSlider, FadeSlider::rampColourId, FadeSlider::hotRampColourId);
    addAccentControl (*fadeOutSlider, FadeSlider::rampColourId, FadeSlider::hotRampColourId);
    addAccentControl (*smoothKnob, KnobFlat::arcColourId, KnobFlat::arcHotColourId);
    addAccentControl (*mixKnob, KnobFlat::arcColourId, KnobFlat::arcHotColourId);
    addAccentControl (*bandSlider, RangeSlider::bandColourId, RangeSlider::hotBandColourId);
}

void AudioEditor::registerParameterListeners()
{
    for (const auto& [index, buttons] : choiceButtons)
        addOwnedListener (std::make_unique<ParameterListenerWithState> (getListenerTable(), buttons), index);
}

void AudioEditor::handleEvent (const Event& e)
{
    if (e.id == EventIds::transportStopped)
        bypassedLabel->setVisible (true);
    else if (e.id == EventIds::transportStarted)
        bypassedLabel->setVisible (false);
}

//==============================================================================
juce::PopupMenu AudioEditor::createMainMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLayout());

    menu.addSectionHeader ("Preset");
    menu.addItem (loadDefaultPresetItem, "Load Default Preset");
    menu.addSectionHeader ("Help");
    menu.addItem (showHelpScreenItem, "Show Help Screen");
    menu.addItem (openManualItem, "Open Web Manual and Tutorials");
    menu.addItem (checkForUpdatesItem, "Check for Updates (" + juce::String (ProductInfo::version) + ")");
    return menu;
}

void AudioEditor::showMainMenu()
{
    auto options = juce::PopupMenu::Options();

    if (menuButton != nullptr)
    {
        options = options.withTargetComponent (menuButton)
                         .withTargetScreenArea (menuButton->getScreenBounds());
    }
    else
    {
        const auto mouse = juce::Desktop::getMousePosition();
        options = options.withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    }

    // The host may close the window while the menu is open; the choice then goes nowhere.
    createMainMenu().showMenuAsync (options, [editor = juce::Component::SafePointer<AudioEditor> (this)] (int itemId)
    {
        if (editor != nullptr)
            editor->handleMenuResult (itemId);
    });
}

void AudioEditor::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case loadDefaultPresetItem:   post (ActionEvent (EventIds::loadDefaultPreset)); break;
        case showHelpScreenItem:      helpScreen->setVisible (true); break;
        case openManualItem:          WebLinks::openManualPage(); break;
        case checkForUpdatesItem:     WebLinks::openUpdatePage(); break;
        default:                      break;
    }
}

//==============================================================================
void AudioEditor::addAccentControl (juce::Component& control, int firstAccentColourId, int secondAccentColourId)
{
    accentControls.push_back ({ &control, firstAccentColourId, secondAccentColourId });

    if (colourUpdator != nullptr)
        colourUpdator->recolour();
}

//==============================================================================
AudioEditor::ColourUpdator::ColourUpdator (AudioEditor& e, const std::atomic<float>& level)
    : TimerSlave (e), editor (e), powerLevel (&level)
{
    recolour();
}

float AudioEditor::ColourUpdator::readLevel() const noexcept
{
    // The audio thread publishes the level once per block; a value one block old is fine.
    return powerLevel->load (std::memory_order_relaxed);
}

void AudioEditor::ColourUpdator::onTimer()
{
    const auto level = readLevel();

    if (level != lastLevel || std::isnan (level) || std::isnan (lastLevel))
        recolour();
}

void AudioEditor::ColourUpdator::recolour()
{
    const auto level = readLevel();

    // A level that is not a number would make no colour; it shows as the effect being off.
    const auto proportion = std::isfinite (level) ? level : 0.0f;

    firstAccent = editor.accentOff.interpolatedWith (editor.accentOn, proportion);
    secondAccent = editor.accentOff2.interpolatedWith (editor.accentOn2, proportion);

    for (auto& accent : editor.accentControls)
    {
        if (auto* control = accent.control.getComponent())
        {
            control->setColour (accent.firstColourId, firstAccent);
            control->setColour (accent.secondColourId, secondAccent);
        }
    }

    lastLevel = level;
}
