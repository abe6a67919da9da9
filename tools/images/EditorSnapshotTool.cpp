/*  Writes a picture of Lentamo's editor, as it opens with the default preset.

        LentamoSnapshot <file.png> [scale] [--size PERCENT] [--help | --menu]

    --size shows the editor at one of the sizes of its menu (100, 125, 150 or 200; 100 unless
           given), whatever size the user last chose.
    --help shows the help screen instead of the controls.
    --menu shows the main menu open under the menu button. Menus are windows of their own, so
           this needs a window system (run it under xvfb-run -a on a machine without a screen).
*/

#include "EditorSnapshot.h"
#include "controls/framework/ImagePanel.h"
#include "editor/AudioEditor.h"
#include <dlfcn.h>

namespace
{
    /** JUCE 7.0.5 uses window-manager atoms without checking that they exist, and a bare X
        server has no window manager to create them. They are made before JUCE connects, on a
        connection left open (an X server forgets the atoms when its last client leaves).
    */
    void createWindowManagerAtoms()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

        if (openDisplay != nullptr && internAtom != nullptr)
            if (auto* display = openDisplay (nullptr))
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                    "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                    "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS",
                                    "_MOTIF_WM_HINTS" })
                    internAtom (display, name, 0);
    }

    /** The editor in a window with its main menu open, the menu drawn where it pops up. */
    juce::Image renderWithMenu (AudioEditor& editor, float scale)
    {
        juce::Component window;
        window.setBounds (editor.getLocalBounds().withPosition (100, 100));
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
        window.setVisible (true);

        // The menu's window is built and laid out at once; nothing waits for the window system.
        editor.showMainMenu();

        juce::Component* menu = nullptr;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != &window && c->isVisible())
                menu = c;

        auto area = window.getScreenBounds();
        if (menu != nullptr)
            area = area.getUnion (menu->getScreenBounds());

        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                           juce::roundToInt ((float) area.getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));

            // A menu window draws itself at the size of the editor it belongs to: its desktop
            // scale makes it larger on the screen than its own bounds.
            const auto place = [&] (juce::Component& c) {
                const auto onScreen = c.getScreenBounds();
                const auto ownScale = (float) onScreen.getWidth() / (float) juce::jmax (1, c.getWidth());
                const auto at = onScreen.getPosition() - area.getPosition();
                g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, ownScale), at.x, at.y);
            };

            place (editor);
            if (menu != nullptr)
                place (*menu);
        }

        juce::PopupMenu::dismissAllActiveMenus();
        window.removeChildComponent (&editor);
        return image;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: LentamoSnapshot <file.png> [scale] [--size PERCENT] [--help | --menu]" << std::endl;
        return 2;
    }

    for (int i = 2; i < argc; ++i)
        if (juce::String (argv[i]) == "--menu")
            createWindowManagerAtoms();

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    float scale = 1.0f;
    bool showHelp = false;
    bool showMenu = false;
    int sizePercent = AudioEditor::defaultSizePercent;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--size" && i + 1 < argc)
            sizePercent = juce::String (argv[++i]).getIntValue();
        else if (argument == "--help")
            showHelp = true;
        else if (argument == "--menu")
            showMenu = true;
        else
            scale = juce::jlimit (0.25f, 4.0f, argument.getFloatValue());
    }

    AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    auto* lentamoEditor = dynamic_cast<AudioEditor*> (editor.get());

    if (lentamoEditor != nullptr)
        lentamoEditor->setSizePercent (sizePercent);

    if (showHelp && lentamoEditor != nullptr)
        lentamoEditor->getHelpScreen().setVisible (true);

    if (showMenu && juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "--menu needs a window system (try xvfb-run -a)" << std::endl;
        return 1;
    }

    const auto image = showMenu && lentamoEditor != nullptr
                           ? renderWithMenu (*lentamoEditor, scale)
                           : editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    editor.reset();

    return EditorSnapshot::writePngAndReport (image, file);
}
