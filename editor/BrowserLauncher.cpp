/*
 * Sends each address to a replacement function held in a local static, or to the default browser
 * when that is empty.
 */
#include "editor/BrowserLauncher.h"

namespace BrowserLauncher
{
    static LaunchFunction& replacement()
    {
        static LaunchFunction f;
        return f;
    }

    void open (const juce::URL& address)
    {
        if (auto& f = replacement())
            f (address);
        else
            address.launchInDefaultBrowser();
    }

    void setLaunchFunction (LaunchFunction f)
    {
        replacement() = std::move (f);
    }
}
