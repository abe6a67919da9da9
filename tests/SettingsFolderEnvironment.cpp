#include "editor/EditorSettings.h"
#include <gtest/gtest.h>

namespace
{
    /** Every editor of this program keeps its settings in a folder of its own that goes when the
        program ends, so no test reads or writes the user's own settings.
    */
    class SettingsFolderEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("lentamo-settings");
            folder.createDirectory();
            setenv (EditorSettings::folderVariable, folder.getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override { folder.deleteRecursively(); }

    private:
        juce::File folder;
    };

    [[maybe_unused]] const auto* const settingsFolder = ::testing::AddGlobalTestEnvironment (new SettingsFolderEnvironment());
}
