/*
 * Builds the editor from the list of placements: the constructor hands each entry to addPart,
 * which creates the matching control and keeps pointers to the ones needed later. Accent colours,
 * choice-row listeners, transport events and the timer are connected next, and the size is applied
 * last because it scales children that must already exist. From then on control comes in through
 * parameter listeners, transport events, the menu's asynchronous result and the timer, whose tick
 * recolours the accent controls when the power level has changed.
 */
#include "editor/AudioEditor.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/KnobFlat.h"
#include "controls/Label.h"
#include "controls/ParamDisplayRastered.h"
#include "controls/RangeSlider.h"
#include "controls/SplashClickArea.h"
#include "controls/ValueFormatters.h"
#include "controls/framework/Fonts.h"
#include "controls/framework/ImagePanel.h"
#include "controls/framework/Palette.h"
#include "editor/EditorSettings.h"
#include "editor/WebLinks.h"
#include "engine/EngineData.h"
#include "model/ParameterTable.h"
#include "model/ProductInfo.h"
#include "processor/AudioProcessor.h"
#include "processor/EditorFactory.h"
#include "resources/EmbeddedImages.h"
#include <algorithm>
#include <cmath>

namespace
{
    juce::StringArray choiceTexts (const ParameterTable::Parameter& parameter)
    {
        // Copies as many strings as the parameter has steps, so its choices array must hold at
        // least that many.
        return juce::StringArray (parameter.choices, parameter.steps);
    }

    const juce::StringArray fadeTexts = choiceTexts (ParameterTable::fadeIn);   // the same for both fades
    const juce::StringArray loopTexts = choiceTexts (ParameterTable::loopLength);
    const juce::StringArray modeTexts = choiceTexts (ParameterTable::mode);

    /** Keeps the buttons of a choice row lit on the parameter's current step. */
    class ParameterListenerWithState : public ParameterListener
    {
    public:
        // The buttons are not owned; they must still exist whenever a value arrives.
        ParameterListenerWithState (ParameterListenerTable& table, std::vector<juce::Button*> rowButtons)
            : ParameterListener (table), buttons (std::move (rowButtons)) {}

        void parameterChanged (const ParameterValue& value) override
        {
            // Choice 1 lights the second button and turns the others off; a choice outside the row
            // turns them all off. Without a notification, showing a value does not act like a
            // click on the button.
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
    // The values are sent once the constructor has finished, because the controls and row
    // listeners that show them must exist first. The new editor then belongs to the caller.
    processor.sendAllValuesToEditor (*editor);
    return editor;
}

AudioEditor::AudioEditor (AudioProcessor& p)
    : AudioEditorHelpers (p),
      ParameterListenerOwner (getListenerTable())
{
    // The logo areas on the background open the help screen, which lies over the background.
    addHelpScreen();

    for (const auto& placement : Placements::all())
        addPart (placement, p);

    registerAccentControls();
    // Created after the accent controls are registered, so the pass its constructor makes reaches
    // all of them.
    colourUpdator = std::make_unique<ColourUpdator> (*this, getEngineData().powerLevel);

    registerParameterListeners();

    subscribe (EventIds::transportStarted);
    subscribe (EventIds::transportStopped);

    startTimer (timerPeriodMs);

    setSizePercent (EditorSettings::loadSizePercent (defaultSizePercent));
}

AudioEditor::~AudioEditor()
{
    // The processor must not write into an editor that is coming apart.
    detachFromProcessor();
}

// Parts that share a helper differ only in what their placement says. The pointers kept here are
// the ones that the accent registration or a later part needs.
void AudioEditor::addPart (const Placement& placement, const AudioProcessor& owner)
{
    using Part = Placements::Part;

    switch (placement.part)
    {
        case Part::oscilloscope: addOscilloscope (owner, placement); break;
        case Part::leftBridge: leftBridge = &addBridge (placement); break;
        case Part::rightBridge: rightBridge = &addBridge (placement); break;
        case Part::powerButton:
        case Part::soloButton: addToggleButton (placement, placement.bounds.getPosition(), 1); break;
        case Part::loopRow: addChoiceRow (placement, loopTexts); break;
        case Part::modeRow: addChoiceRow (placement, modeTexts); break;
        case Part::fadeInTitle:
        case Part::fadeOutTitle:
        case Part::bandTitle: addTitle (placement); break;
        // The left bridge must come earlier in the placements than this slider, since its pointer
        // is dereferenced here; the same holds for the right bridge and the fade-out slider.
        case Part::fadeInSlider: fadeInSlider = &addFadeSlider (placement, true, *leftBridge); break;
        case Part::fadeOutSlider: fadeOutSlider = &addFadeSlider (placement, false, *rightBridge); break;
        case Part::fadeInDisplay:
        case Part::fadeOutDisplay: addFadeDisplay (placement); break;
        case Part::smoothKnob: smoothKnob = &addKnob (placement, formatSmooth, true); break;
        case Part::mixKnob: mixKnob = &addKnob (placement, formatPercent, false); break;
        case Part::bandSlider: addBandSlider (placement); break;
        case Part::lowDisplay: addValueDisplay (placement, formatSplitLow); break;
        case Part::highDisplay: addValueDisplay (placement, formatSplitHigh); break;
        case Part::menuButton: addMenuButton (placement); break;
        case Part::bypassedNote: addBypassedLabel (placement); break;
        case Part::productLogoArea:
        case Part::makerLogoArea: addLogoArea (placement); break;
        // A part without a case stops a debug build and adds nothing.
        default: jassertfalse; break;
    }
}

void AudioEditor::addTitle (const Placement& placement)
{
    // The label's width is read below without any bounds being set, so it has to come out of its
    // construction with its final size.
    auto* title = &makePart<Label> (placement.font, placement.text);
    title->setColour (juce::Label::textColourId, placement.textColour);

    // A right-aligned title ends at the right of its placement, whatever the text's width.
    const auto x = placement.justification.testFlags (juce::Justification::right)
                       ? placement.bounds.getRight() - title->getWidth()
                       : placement.bounds.getX();
    // For a placement from 100 to 200 and a title 60 wide, a right-aligned title starts at 140 and
    // any other at 100.
    title->setTopLeftPosition (x, placement.bounds.getY());
    getBackground().addAndMakeVisible (title);
}

void AudioEditor::addOscilloscope (const AudioProcessor& owner, const Placement& placement)
{
    auto* capture = owner.getCapture();
    // Without a capture the oscilloscope is still created and placed, with null in place of its
    // traces.
    auto* traces = capture != nullptr ? capture->getTraceSet (0) : nullptr;

    auto* scope = &makePart<Oscilloscope> (*this, oscilloscopeSettings, traces);
    scope->setBounds (placement.bounds);
    scope->setColours (Palette::scopeInput, placement.fillColour);
    getBackground().addAndMakeVisible (scope);
}

ColouredRect& AudioEditor::addBridge (const Placement& placement)
{
    // No colour is set here: the bridge gets its resting and hover colours from the accent pair.
    auto* bridge = &makePart<ColouredRect>();
    bridge->setBounds (placement.bounds);
    getBackground().addAndMakeVisible (bridge);
    return *bridge;
}

void AudioEditor::addChoiceRow (const Placement& row, const juce::StringArray& texts)
{
    // Stored under the parameter's index, where registerParameterListeners picks the buttons up. A
    // second row for the same parameter would replace the first row's entry.
    choiceButtons[recordOf (row.slot).index] = AudioEditorHelpers::addChoiceRow (row, texts, nextRadioGroupId);
    // JUCE keeps one button lit per radio group among siblings, so two rows with the same id under
    // one parent would switch each other off.
    ++nextRadioGroupId;
}

FadeSlider& AudioEditor::addFadeSlider (const Placement& placement, bool isFadeIn, ColouredRect& bridge)
{
    auto& data = getEngineData();
    const auto& record = recordOf (placement.slot);
    auto* slider = &makePart<FadeSlider> (*this, record.index, record.steps, isFadeIn, data.powerLevel, data.powerOn);
    // Only the track has a fixed colour from the placement; the ramp colours follow the power fade
    // and are set by the colour updater.
    slider->setColour (FadeSlider::trackColourId, placement.fillColour);
    slider->setBounds (placement.bounds);
    getBackground().addAndMakeVisible (slider);
    registerPresetDefault (record.index);

    // The bridge lights up with its slider.
    slider->addMouseListener (&bridge, true);
    return *slider;
}

void AudioEditor::addFadeDisplay (const Placement& placement)
{
    auto* display = &makePart<ParamDisplayRastered> (*this, recordOf (placement.slot), fadeTexts);
    display->setFontClass (placement.font);
    display->setColour (0, placement.textColour);
    display->setJustification (placement.justification);
    display->setBounds (placement.bounds);

    // The value is set with the slider above; a press here goes to the background.
    display->setInterceptsMouseClicks (false, false);
    getBackground().addAndMakeVisible (display);
}

void AudioEditor::addBandSlider (const Placement& placement)
{
    // One slider edits two parameters, so its placement must name both slots.
    bandSlider = &makePart<RangeSlider> (*this, recordOf (placement.slot).index, recordOf (placement.secondSlot).index);
    bandSlider->setColour (RangeSlider::trackColourId, placement.fillColour);
    bandSlider->setBounds (placement.bounds);
    getBackground().addAndMakeVisible (bandSlider);
}

void AudioEditor::addMenuButton (const Placement& placement)
{
    auto* button = &makePart<Button> (*this, placement.picture.kind);
    setPictures (*button, placement);
    button->setTopLeftPosition (placement.bounds.getPosition());

    // The menu opens on the press, as menus do; shift makes no difference.
    button->setTriggeredOnMouseDown (true);
    button->addClickAction ([this] { showMainMenu(); }, [this] { showMainMenu(); });

    getBackground().addAndMakeVisible (button);
    // Kept so that showMainMenu can attach the menu to the button.
    menuButton = button;
}

void AudioEditor::addBypassedLabel (const Placement& placement)
{
    bypassedLabel = &makePart<Label> (placement.font, placement.text);
    bypassedLabel->setColour (juce::Label::textColourId, placement.textColour);
    bypassedLabel->setBounds (placement.bounds);

    // The transport events tell only of changes, so an editor opened while stopped reads the
    // state; the block frame stores it before posting its event, and the events keep it right.
    bypassedLabel->setVisible (! getProcessorBase().getEngineContext().globals().playing);
    // Added without being made visible, because addAndMakeVisible would undo the line above and
    // show the note while the transport runs.
    getBackground().addChildComponent (bypassedLabel);
}

void AudioEditor::addHelpScreen()
{
    const auto help = EmbeddedImages::helpScreen();
    helpScreen = &makePart<Splash> (*this, help.data, help.size);
    helpScreen->setTopLeftPosition (0, 0);
    // A child of the editor rather than of the background, and hidden until it is asked for. As a
    // direct child it gets the size transform of its own.
    addChildComponent (helpScreen);
}

void AudioEditor::addLogoArea (const Placement& placement)
{
    const auto logo = placement.picture.data();
    // The help screen's pointer is handed over at construction, which is why that screen is
    // created before the placements are walked.
    auto* area = &makePart<SplashClickArea> (*this, logo.data, logo.size, helpScreen);
    area->setTopLeftPosition (placement.bounds.getPosition());
    getBackground().addAndMakeVisible (area);
}

// Each of these pointers must have been set by a placement before this runs. The resting colour's
// id comes first and the id for the colour under the pointer second, the order in which recolour
// fills them.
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
    // Makes one listener per row, with its own copy of the button list. The listener base class
    // owns them and deletes them with the editor.
    for (const auto& [index, buttons] : choiceButtons)
        addOwnedListener (std::make_unique<ParameterListenerWithState> (getListenerTable(), buttons), index);
}

// Only the two events subscribed to in the constructor have an effect; the note shows while the
// transport is stopped.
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
    menu.addSectionHeader ("Size");

    // Size items take consecutive ids from firstSizeItem, and handleMenuResult subtracts the same
    // base to get the array index back. No other item may use an id in that range. The tick marks
    // the size in use.
    for (int i = 0; i < (int) std::size (sizePercents); ++i)
        menu.addItem (firstSizeItem + i, juce::String (sizePercents[i]) + " %", true, sizePercents[i] == sizePercent);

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
        // Without a button to attach to, the menu opens at an empty area under the pointer.
        const auto mouse = juce::Desktop::getMousePosition();
        options = options.withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    }

    // The host may close the window while the menu is open; the choice then goes nowhere.
    createMainMenu().showMenuAsync (options, [editor = juce::Component::SafePointer<AudioEditor> (this)] (int itemId) {
        if (editor != nullptr)
            editor->handleMenuResult (itemId);
    });
}

void AudioEditor::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case loadDefaultPresetItem: post (ActionEvent (EventIds::loadDefaultPreset)); break;
        case showHelpScreenItem: helpScreen->setVisible (true); break;
        case openManualItem: WebLinks::openManualPage(); break;
        case checkForUpdatesItem: WebLinks::openUpdatePage(); break;
        // JUCE reports 0 for a menu closed without a choice, so no item may use that id. The range
        // check turns firstSizeItem into index 0 and drops whatever falls before or after the
        // sizes, so the array is not read outside its bounds.
        default:
            if (juce::isPositiveAndBelow (itemId - firstSizeItem, (int) std::size (sizePercents)))
                chooseSizePercent (sizePercents[itemId - firstSizeItem]);
            break;
    }
}

// Applies a size to every direct child and then to the editor. A child added to the editor
// afterwards stays unscaled until the next call.
void AudioEditor::setSizePercent (int percent)
{
    const auto offered = std::find (std::begin (sizePercents), std::end (sizePercents), percent) != std::end (sizePercents);
    // A percentage that the menu does not offer, for example from the stored settings, becomes the
    // default, so one menu item is always ticked.
    sizePercent = offered ? percent : defaultSizePercent;
    const auto scale = (float) sizePercent / 100.0f;

    // The children carry the size, not the editor: its own transform is the host's display scale.
    // At 100 % the transform is the identity, so the editor draws exactly as it always has.
    for (auto* child : getChildren())
        child->setTransform (juce::AffineTransform::scale (scale));

    // Rounded down: at 125 % and 150 % a fraction of a pixel of the background's last row is
    // cut, where rounding up would leave a strip that nothing paints.
    const auto design = getBackground().getBounds();
    // A child's bounds leave out its transform, so repeated calls start from the same design size
    // and do not add up. A background 501 wide at 125 % gives 626.25 and the editor becomes 626
    // wide.
    setSize ((int) ((float) design.getWidth() * scale), (int) ((float) design.getHeight() * scale));
}

void AudioEditor::chooseSizePercent (int percent)
{
    setSizePercent (percent);
    // Saves the size that was accepted, which may differ from the one passed in. The constructor
    // calls setSizePercent directly, so opening an editor writes nothing to the settings.
    EditorSettings::saveSizePercent (sizePercent);
}

//==============================================================================
void AudioEditor::addAccentControl (juce::Component& control, int firstAccentColourId, int secondAccentColourId)
{
    accentControls.push_back ({ &control, firstAccentColourId, secondAccentColourId });

    // There is no updater yet while the constructor registers its controls; a control added later
    // gets the current colours at once.
    if (colourUpdator != nullptr)
        colourUpdator->recolour();
}

//==============================================================================
AudioEditor::ColourUpdator::ColourUpdator (AudioEditor& e, const std::atomic<float>& level)
    : TimerSlave (e), editor (e), powerLevel (&level)
{
    // Gives the controls their colours before the first timer tick and sets the lastLevel that
    // onTimer compares with.
    recolour();
}

// Relaxed order is enough because the level stands alone: no other data is read on the strength of
// it.
float AudioEditor::ColourUpdator::readLevel() const noexcept
{
    // The audio thread publishes the level once per block; a value one block old is fine.
    return powerLevel->load (std::memory_order_relaxed);
}

void AudioEditor::ColourUpdator::onTimer()
{
    const auto level = readLevel();

    // A steady level costs only this comparison. A level that is not a number, now or at the last
    // pass, always leads to a new pass.
    if (level != lastLevel || std::isnan (level) || std::isnan (lastLevel))
        recolour();
}

void AudioEditor::ColourUpdator::recolour()
{
    const auto level = readLevel();

    // A level that is not a number would make no colour; it shows as the effect being off.
    const auto proportion = std::isfinite (level) ? level : 0.0f;

    // At level 0.5 the first accent lies halfway between grey and green: its red part, 163 when
    // off and 127 when on, is then about 145.
    firstAccent = Palette::accentAt (proportion);
    secondAccent = Palette::accentHotAt (proportion);

    for (auto& accent : editor.accentControls)
    {
        // The pointer is null once its control has been deleted, and the entry is then passed
        // over.
        if (auto* control = accent.control.getComponent())
        {
            control->setColour (accent.firstColourId, firstAccent);
            control->setColour (accent.secondColourId, secondAccent);
        }
    }

    // Keeps the level read in this pass, since the audio thread may have changed it after onTimer
    // looked. It is the raw level, not the replacement, so a lasting infinity compares equal and
    // is not painted again on every tick.
    lastLevel = level;
}
