#pragma once

/** The product's constants, kept in one place. */
namespace ProductInfo
{
    constexpr const char* name = "Lentamo";
    constexpr const char* nameLowerCase = "lentamo";
    /** The project's version (CMake's project()), which the plug-in formats report too. */
    constexpr const char* version = LENTAMO_VERSION;

    /** Scheme and host of the maker's web site and web service; set when the project is built. */
    constexpr const char* webSite = LENTAMO_WEB_SITE;
    constexpr const char* webService = LENTAMO_WEB_SERVICE;
}
