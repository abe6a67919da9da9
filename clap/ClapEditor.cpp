/*
 * Puts the processor's editor inside a wrapper component and attaches that component to a native
 * window supplied by the host. Creation comes first: sizing, parenting, showing and hiding all
 * return false until a wrapper exists, while a scale set earlier is kept and applied at creation.
 * Later size changes travel from the editor to the wrapper, then to the host as a resize request.
 */
#include "clap/ClapEditor.h"
#include "clap/ClapPlatform.h"
#include <cmath>
#include <cstring>

/** The desktop component that the host's window holds, with the editor inside it. */
class ClapEditor::Window : public juce::Component
{
public:
    Window (juce::AudioProcessorEditor* e, ClapHost& h, float scale)
        : editor (e), host (h)
    {
        setOpaque (true);
        editor->setScaleFactor (scale);
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        setSize (editorArea().getWidth(), editorArea().getHeight());
    }

    void setScale (float scale)
    {
        editor->setScaleFactor (scale);
        fitEditor();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    void childBoundsChanged (juce::Component*) override
    {
        fitEditor();
    }

private:
    /** Takes the editor's size and, once in the host's window, asks the host for it too (a host
        asks for the size itself before it shows the window).
    */
    void fitEditor()
    {
        const auto area = editorArea();

        // An unchanged size ends here, so the host gets no repeated request for it.
        if (area.getWidth() == getWidth() && area.getHeight() == getHeight())
            return;

        setSize (area.getWidth(), area.getHeight());

        // Before setParent() has put the window on the desktop, only the component's own size
        // changes.
        if (isOnDesktop())
            host.requestResize ((uint32_t) getWidth(), (uint32_t) getHeight());
    }

    /** The editor's bounds as drawn, with its scale. */
    juce::Rectangle<int> editorArea() const
    {
        // The conversion applies the editor's scale transform: a 400 x 300 editor at scale 1.5
        // gives 600 x 450.
        return getLocalArea (editor.get(), editor->getLocalBounds());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ClapHost& host;
};

ClapEditor::ClapEditor (juce::AudioProcessor& p, ClapHost& h)
    : processor (p), host (h)
{
}

ClapEditor::~ClapEditor()
{
    destroy();
}

bool ClapEditor::isApiSupported (const char* api, bool isFloating) const
{
    return api != nullptr && std::strcmp (api, ClapPlatform::windowApi) == 0 && ! isFloating
           && processor.hasEditor() && (host.hasTimers() || ! ClapPlatform::messageLoopNeedsHostTimer);
}

bool ClapEditor::create (const char* api, bool isFloating)
{
    if (! isApiSupported (api, isFloating) || window != nullptr)
        return false;

    // The caller owns the returned editor; Window takes it over in a unique_ptr, so destroy()
    // deletes both.
    auto* editor = processor.createEditorIfNeeded();

    if (editor == nullptr)
        return false;

    window = std::make_unique<Window> (editor, host, scale);
    return true;
}

void ClapEditor::destroy()
{
    window.reset();
}

bool ClapEditor::setScale (double newScale)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (! std::isfinite (newScale) || newScale <= 0.0)
        return false;

    scale = (float) newScale;

    if (window != nullptr)
        window->setScale (scale);

    return true;
}

bool ClapEditor::getSize (uint32_t& width, uint32_t& height) const
{
    if (window == nullptr)
        return false;

    width = (uint32_t) window->getWidth();
    height = (uint32_t) window->getHeight();
    return true;
}

bool ClapEditor::setSize (uint32_t width, uint32_t height) const
{
    // Without a window getSize() fails, so even a request for 0 x 0 is refused.
    uint32_t w = 0, h = 0;
    return getSize (w, h) && w == width && h == height;
}

bool ClapEditor::setParent (const clap_window_t& parent)
{
    if (window == nullptr || parent.api == nullptr || std::strcmp (parent.api, ClapPlatform::windowApi) != 0)
        return false;

    // Style flags of 0 ask for a plain window without a title bar or border.
    window->addToDesktop (0, ClapPlatform::nativeParent (parent));
    window->setVisible (true);
    return true;
}

bool ClapEditor::show()
{
    if (window == nullptr)
        return false;

    window->setVisible (true);
    return true;
}

bool ClapEditor::hide()
{
    if (window == nullptr)
        return false;

    window->setVisible (false);
    return true;
}
