#pragma once

#include <juce_core/juce_core.h>

/** The two pages that the editor's menu opens: the web manual and the update check. The plug-in
    only opens them in the browser; it makes no connection of its own.
*/
namespace WebLinks
{
    /** "product=Lentamo&version=1.0.1&system=win", built and escaped by juce::URL. */
    juce::String productQuery();

    juce::URL manualPageAddress();
    juce::URL updatePageAddress();

    void openManualPage();
    void openUpdatePage();
}
