#pragma once

#include "controls/Label.h"
#include "controls/framework/Control.h"
#include "controls/framework/DualImage.h"
#include "controls/framework/Palette.h"
#include <functional>
#include <memory>
#include <vector>

/** Every clickable button of the editor: its look comes from one picture strip cut into frames,
    it may carry a caption whose colour follows the button's state, and it runs lists of actions
    when clicked (one list for plain clicks, one for clicks with shift).
*/
class Button : public juce::DrawableButton,
               public Control
{
public:
    using Action = std::function<void()>;

    /** How the picture strip is cut and which frame each state shows. The numbers are part of
        the design and stay as they are.
    */
    enum class ImageKind
    {
        tintedMask = 1,    // one frame, a mask tinted in the colours given to setImages (normal,
                           // over, down, and the same three again in the on colour); a toggle
        pressFrames = 4,   // three frames: normal, over, down; a plain push button
        toggleFrames = 6   // four frames: normal, over, on, on + over; a toggle
    };

    Button (ControlEditor& editor, ImageKind imageKind);
    ~Button() override;

    /** Decodes the picture strip (and its twin, for dense screens), installs the state images of
        the button's kind and sizes the button to one frame, keeping its position. The colours only matter for a tinted mask, whose mask
        is painted in normalColour, hoverColour (over and down) or onColour (all on states) over a
        transparent, hoverBackground (over) or downBackground (down) ground. A picture that cannot
        be decoded leaves the button empty and 0 x 0.
    */
    void setImages (const void* imageData, int imageSize,
                    juce::Colour onColour, juce::Colour normalColour,
                    juce::Colour hoverBackground, juce::Colour downBackground,
                    juce::Colour hoverColour);

    /** Gives the button a caption in the caption font at (4, 1); onColour is its colour while the
        button is on (off, it is grey, lighter under the pointer).
    */
    void setText (const juce::String& caption, juce::Colour onColour);

    /** Label of the caption, or null before setText. */
    Label* getLabel() const noexcept { return label.get(); }

    /** Appends to both action lists; without a shift action, the plain one runs for shift-clicks too. */
    void addClickAction (Action plain, Action shift = nullptr);

    /** While set, releasing the mouse on the button when it is on does nothing at all, so the
        lit choice of a row cannot be switched off or clicked again.
    */
    void setLockedWhenOn (bool shouldLock) noexcept { lockedWhenOn = shouldLock; }
    bool isLockedWhenOn() const noexcept { return lockedWhenOn; }

    ImageKind getImageKind() const noexcept { return imageKind; }

    /** Grey of an off caption; brighter (by 1.4) while the pointer is over the button. */
    static juce::Colour inactiveTextColour() noexcept;
    static juce::Colour inactiveHoverTextColour() noexcept;

    void refreshLabelColour();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void buttonStateChanged() override;

protected:
    using juce::DrawableButton::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    /** Replaces JUCE's handler, whose "toggle" action sets the state directly: past a row's lock
        and without the click that writes a parameter. Here "press" and "toggle" both click.
    */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void installFrames (const DualImage& strip, int frameHeight, juce::Colour onColour,
                        juce::Colour normalColour, juce::Colour hoverBackground,
                        juce::Colour downBackground, juce::Colour hoverColour);

    ImageKind imageKind;
    std::vector<Action> clickActions;
    std::vector<Action> shiftClickActions;
    bool lockedWhenOn = false;
    std::unique_ptr<Label> label;
    juce::Colour labelColour { Palette::accentOn };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
};
