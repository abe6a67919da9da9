/*
 * Cuts a picture strip into one drawable per button state, keeps a caption's colour in step with
 * that state and runs the stored actions on a click. setImages derives the frame height and hands
 * the strip to installFrames, which gives JUCE the state images. Mouse and state callbacks run
 * JUCE's own handling first and then recolour the caption from the resulting state. Clicks from
 * the mouse, the keyboard and accessibility clients meet in clicked, which picks the action list
 * by the shift key.
 */
#include "controls/Button.h"

namespace
{
    // The counts differ from the enumerators' own numbers: pressFrames is 4 but has three frames,
    // toggleFrames is 6 but has four. The strip's height is divided by the result, so it must
    // never be zero.
    int framesOfKind (Button::ImageKind imageKind) noexcept
    {
        switch (imageKind)
        {
            case Button::ImageKind::pressFrames: return 3;
            case Button::ImageKind::toggleFrames: return 4;
            case Button::ImageKind::tintedMask:
            default: return 1;
        }
    }

    /** A frame's alpha painted in a colour over a ground colour. */
    juce::Image tintedMask (const juce::Image& mask, juce::Colour foreground, juce::Colour background)
    {
        // A JUCE image needs at least one pixel each way, even for an empty mask.
        juce::Image tinted (juce::Image::ARGB, juce::jmax (1, mask.getWidth()), juce::jmax (1, mask.getHeight()), true);
        juce::Graphics g (tinted);
        g.fillAll (background);
        g.setColour (foreground);
        // The last argument makes the mask a stencil: its alpha lays down the current colour, and
        // its own colours are ignored.
        g.drawImageAt (mask, 0, 0, true);
        return tinted;
    }

    std::unique_ptr<juce::Drawable> drawableOf (const DualImage& images)
    {
        const auto& image = images.getNormal();

        if (image.isValid() && ! image.getBounds().isEmpty())
            return std::make_unique<DualDrawableImage> (images);

        // JUCE expects a normal image that is not null, so a missing picture becomes a drawable
        // with nothing in it.
        return std::make_unique<juce::DrawableImage>();
    }

    /** A button for accessibility clients as JUCE describes it (role, checked state, title, "On" or
        "Off"), except that each of its actions is a click.
    */
    class ClickingButtonHandler : public juce::AccessibilityHandler
    {
    public:
        // The role, the actions and the value interface are chosen once, here, from the button's
        // settings at that moment; the checked state and the "On" or "Off" text are read afresh at
        // each query.
        explicit ClickingButtonHandler (juce::Button& b)
            : juce::AccessibilityHandler (b,
                                          b.getRadioGroupId() != 0 ? juce::AccessibilityRole::radioButton
                                                                   : juce::AccessibilityRole::button,
                                          actionsOf (b),
                                          interfacesOf (b)),
              button (b)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState();

            if (button.isToggleable())
                state = button.getToggleState() ? state.withCheckable().withChecked() : state.withCheckable();

            return state;
        }

        juce::String getTitle() const override
        {
            const auto title = juce::AccessibilityHandler::getTitle();
            // The fallback is JUCE's button text, which the constructor sets to "Button"; the
            // caption given to setText is a separate label and does not change it.
            return title.isNotEmpty() ? title : button.getButtonText();
        }

        juce::String getHelp() const override { return button.getTooltip(); }

    private:
        class OnOffValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit OnOffValue (juce::Button& b) : button (b) {}

            // Clients can read the value but not set it, so a change of state has to go through
            // the click actions below.
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "On" : "Off"; }
            void setValueAsString (const juce::String&) override {}

        private:
            juce::Button& button;
        };

        static juce::AccessibilityActions actionsOf (juce::Button& b)
        {
            // triggerClick posts a message, so the click happens later on the message loop. It
            // toggles the button and reaches clicked as a user's click does, whereas setting the
            // toggle state here could leave the actions out.
            auto click = [&b] { b.triggerClick(); };
            auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, click);

            if (b.isToggleable())
                actions.addAction (juce::AccessibilityActionType::toggle, click);

            return actions;
        }

        static Interfaces interfacesOf (juce::Button& b)
        {
            if (b.isToggleable())
                return { std::make_unique<OnOffValue> (b) };

            return {};
        }

        juce::Button& button;
    };
}

Button::Button (ControlEditor& editor, ImageKind kind)
    : juce::DrawableButton ("Button", juce::DrawableButton::ImageRaw),
      Control (editor),
      imageKind (kind)
{
    // Only the kinds that have pictures for an on state toggle; a pressFrames button stays off
    // however often it is clicked.
    setClickingTogglesState (imageKind == ImageKind::tintedMask || imageKind == ImageKind::toggleFrames);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

Button::~Button()
{
    label.reset();
    clickActions.clear();
    shiftClickActions.clear();
}

void Button::setImages (const void* imageData, int imageSize,
                        juce::Colour onColour, juce::Colour normalColour,
                        juce::Colour hoverBackground, juce::Colour downBackground,
                        juce::Colour hoverColour)
{
    const DualImage strip (imageData, imageSize);
    const auto& normal = strip.getNormal();
    // The division drops any remainder: a strip 62 pixels high with three frames gives frames of
    // 20, and its last two rows are never shown. An invalid picture gives 0, which installFrames
    // takes as no frames.
    const auto frameHeight = normal.isValid() ? normal.getHeight() / framesOfKind (imageKind) : 0;

    installFrames (strip, frameHeight, onColour, normalColour, hoverBackground, downBackground, hoverColour);
    setSize (normal.isValid() ? normal.getWidth() : 0, frameHeight);
}

void Button::installFrames (const DualImage& strip, int frameHeight, juce::Colour onColour,
                            juce::Colour normalColour, juce::Colour hoverBackground,
                            juce::Colour downBackground, juce::Colour hoverColour)
{
    auto frame = [&] (int i) {
        if (! strip.getNormal().isValid() || frameHeight <= 0)
            return DualImage();

        // Frames are stacked from the top: with a height of 20, frame 2 covers rows 40 to 59.
        return strip.getClipped ({ 0, i * frameHeight, strip.getNormal().getWidth(), frameHeight });
    };

    if (imageKind == ImageKind::pressFrames)
    {
        // JUCE copies the drawables it is given, so these pointers may end with the block.
        const auto normal = drawableOf (frame (0)), over = drawableOf (frame (1)), down = drawableOf (frame (2));
        juce::DrawableButton::setImages (normal.get(), over.get(), down.get());
    }
    else if (imageKind == ImageKind::toggleFrames)
    {
        const auto normal = drawableOf (frame (0)), over = drawableOf (frame (1));
        const auto on = drawableOf (frame (2)), overOn = drawableOf (frame (3));
        // There is no down frame, so the third argument is null and JUCE shows the over picture
        // while the button is pressed, on or off.
        juce::DrawableButton::setImages (normal.get(), over.get(), nullptr, nullptr, on.get(), overOn.get());
    }
    else if (imageKind == ImageKind::tintedMask)
    {
        const auto mask = frame (0);

        // An undecodable picture gives empty images rather than tinted 1 x 1 squares.
        auto tinted = [&mask] (juce::Colour foreground, juce::Colour background) {
            if (! mask.getNormal().isValid())
                return drawableOf ({});

            return drawableOf (mask.transformed ([&] (const juce::Image& m) { return tintedMask (m, foreground, background); }));
        };

        const auto normal = tinted (normalColour, juce::Colours::transparentBlack);
        const auto over = tinted (hoverColour, hoverBackground);
        const auto down = tinted (hoverColour, downBackground);
        const auto on = tinted (onColour, juce::Colours::transparentBlack);
        const auto overOn = tinted (onColour, hoverBackground);
        const auto downOn = tinted (onColour, downBackground);
        juce::DrawableButton::setImages (normal.get(), over.get(), down.get(), nullptr, on.get(), overOn.get(), downOn.get());
    }
    else
    {
        // A kind outside the enumeration counts as a single frame, in line with the default in
        // framesOfKind.
        const auto normal = drawableOf (frame (0));
        juce::DrawableButton::setImages (normal.get());
    }
}

void Button::setText (const juce::String& caption, juce::Colour onColour)
{
    labelColour = onColour;
    label = std::make_unique<Label> (FontClass::caption, caption);
    label->setBounds (4, 1, label->textWidth(), 13);
    // The label lies over the button, so without this it would take the hover and the clicks that
    // fall on the caption.
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);
    refreshLabelColour();
}

void Button::addClickAction (Action plain, Action shift)
{
    // The order matters: plain is copied here when there is no shift action, and the next line
    // moves it away. Both lists grow by one entry per call.
    shiftClickActions.push_back (shift != nullptr ? std::move (shift) : plain);
    clickActions.push_back (std::move (plain));
}

juce::Colour Button::inactiveTextColour() noexcept
{
    return juce::Colours::white.withBrightness (0.6f);
}

juce::Colour Button::inactiveHoverTextColour() noexcept
{
    // The brightness comes to 0.6 x 1.4 = 0.84, still short of white.
    return inactiveTextColour().withMultipliedBrightness (1.4f);
}

void Button::refreshLabelColour()
{
    // State changes and clicks also arrive while there is no caption.
    if (label == nullptr)
        return;

    // The on colour wins over the hover, so a lit caption looks the same with the pointer over it.
    const auto colour = getToggleState() ? labelColour
                                         : (isOver() ? inactiveHoverTextColour() : inactiveTextColour());
    label->setColour (juce::Label::textColourId, colour);
}

void Button::mouseEnter (const juce::MouseEvent& e)
{
    // JUCE's handler updates the over state that refreshLabelColour reads, so it has to run first.
    juce::DrawableButton::mouseEnter (e);
    refreshLabelColour();
}

void Button::mouseExit (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseExit (e);
    refreshLabelColour();
}

void Button::mouseUp (const juce::MouseEvent& e)
{
    // This tests the state before the release takes effect: an off button still gets through and
    // is switched on, and only the next release is held back.
    if (lockedWhenOn && getToggleState())
        return;

    juce::DrawableButton::mouseUp (e);
}

void Button::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();

    // The state image is a child that JUCE adds anew on every change; the caption stays above it.
    if (label != nullptr)
        label->toFront (false);

    refreshLabelColour();
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<ClickingButtonHandler> (*this);
}

void Button::clicked (const juce::ModifierKeys& modifiers)
{
    // This comes before the early return so that a button switched off by its group turns its
    // caption grey as well.
    refreshLabelColour();

    // Switching on one button of a group switches the others off, which arrives here as a click too.
    if (getRadioGroupId() > 0 && ! getToggleState())
        return;

    // The chosen list is walked in place, so an action must not call addClickAction on this same
    // button: growing the vector would invalidate the loop.
    for (auto& action : modifiers.isShiftDown() ? shiftClickActions : clickActions)
        if (action != nullptr)
            action();
}
