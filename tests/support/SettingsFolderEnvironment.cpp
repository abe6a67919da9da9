#include "tests/support/ScopedSettingsFolder.h"
#include <gtest/gtest.h>

namespace
{
    /** Every editor of this program keeps its settings in a folder of its own that goes when the
        program ends; tests that choose sizes use a folder of their own inside that.
    */
    class SettingsFolderEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { folder = std::make_unique<ScopedSettingsFolder>(); }
        void TearDown() override { folder.reset(); }

    private:
        std::unique_ptr<ScopedSettingsFolder> folder;
    };

    [[maybe_unused]] const auto* const settingsFolder = ::testing::AddGlobalTestEnvironment (new SettingsFolderEnvironment());
}
