/*
 * Records the addresses that the two link functions open, through a replaced launch function, and
 * compares their endings.
 */
#include "editor/BrowserLauncher.h"
#include "editor/WebLinks.h"
#include <gtest/gtest.h>
#include <vector>

TEST (WebLinks, AddressesCarryTheProductAndVersion)
{
    EXPECT_EQ (WebLinks::productQuery(), "product=Lentamo&version=1.0.1&system=win");

    std::vector<juce::String> opened;
    BrowserLauncher::setLaunchFunction ([&] (const juce::URL& url) { opened.push_back (url.toString (true)); });
    WebLinks::openManualPage();
    WebLinks::openUpdatePage();
    // The recorder refers to the local vector, so it must be taken out before the test returns.
    BrowserLauncher::setLaunchFunction ({});

    ASSERT_EQ (opened.size(), 2u);
    EXPECT_TRUE (opened[0].endsWith ("/lentamo-tutorials.html?product=Lentamo&version=1.0.1&system=win")) << opened[0];
    EXPECT_TRUE (opened[1].endsWith ("/web_app.py?page_name=update&product=lentamo&version=1.0.1")) << opened[1];
}
