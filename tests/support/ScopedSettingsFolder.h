#pragma once

#include "editor/EditorSettings.h"
#include <cstdlib>

/** Points the editor's settings (the size it remembers) at a new empty folder for as long as it
    lives, so no test reads or writes the user's own settings; the editors of built plug-ins
    loaded into the test program follow it too. Afterwards the earlier folder is restored and the
    new one goes.
*/
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
    {
        folder.createDirectory();
        setenv (EditorSettings::folderVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsFolder()
    {
        if (previous.isEmpty())
            unsetenv (EditorSettings::folderVariable);
        else
            setenv (EditorSettings::folderVariable, previous.toRawUTF8(), 1);

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    const juce::String previous = juce::SystemStats::getEnvironmentVariable (EditorSettings::folderVariable, {});
    const juce::File folder = juce::File::createTempFile ("lentamo-settings");

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsFolder)
};
