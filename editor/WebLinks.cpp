/*
 * Builds the addresses of two web pages from the product constants and hands them to
 * BrowserLauncher. The manual's address takes its query from productQuery; the update page's is
 * joined here, with its own page_name and no system entry.
 */
#include "editor/WebLinks.h"
#include "editor/BrowserLauncher.h"
#include "model/ProductInfo.h"

namespace WebLinks
{
    juce::String productQuery()
    {
        // With no address in the URL, its text is just the escaped parameters after the question
        // mark.
        const auto query = juce::URL()
                               .withParameter ("product", ProductInfo::name)
                               .withParameter ("version", ProductInfo::version)
                               .withParameter ("system", "win")
                               .toString (true);

        return query.substring (1);   // without the leading "?"
    }

    juce::URL manualPageAddress()
    {
        return juce::URL (juce::String (ProductInfo::webSite) + "/lentamo-tutorials.html?" + productQuery());
    }

    juce::URL updatePageAddress()
    {
        return juce::URL (juce::String (ProductInfo::webService) + "/web_app.py?page_name=update&product="
                          + ProductInfo::nameLowerCase + "&version=" + ProductInfo::version);
    }

    void openManualPage() { BrowserLauncher::open (manualPageAddress()); }
    void openUpdatePage() { BrowserLauncher::open (updatePageAddress()); }
}
