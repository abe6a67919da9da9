#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** What the editor remembers for the user, whatever the project: the size of its window. It lies
    in a file of the user's settings folder, not in a project's saved state, so every new editor
    window opens at the size last chosen. Message thread only: it reads and writes a file.
*/
namespace EditorSettings
{
    /** An environment variable naming another folder for the file; the tests point it at a
        temporary folder so they never touch the user's own settings.
    */
    constexpr const char* folderVariable = "LENTAMO_SETTINGS_FOLDER";

    /** "Lentamo.settings" in the maker's folder of the user's settings, or in the folder that
        the environment variable names.
    */
    juce::File file();

    /** The size last chosen, in percent; fallback when none was stored. */
    int loadSizePercent (int fallback);

    void saveSizePercent (int percent);
}
