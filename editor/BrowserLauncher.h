#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** Opens web addresses in the user's default browser. Tests replace the launch with a function
    that records the address instead of starting a browser. A launch that fails is ignored.
*/
namespace BrowserLauncher
{
    using LaunchFunction = std::function<void (const juce::URL&)>;

    void open (const juce::URL& address);

    /** Replaces the launch (an empty function restores the default browser). Message thread. */
    void setLaunchFunction (LaunchFunction f);
}
