#pragma once

#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <juce_core/juce_core.h>
#include <memory>

/** A loaded .clap binary: its entry point initialised with the binary's path, and its plug-in
    factory. The entry may be initialised only once however many instances a host makes, so every
    user of the same file shares one ClapLibrary, and the last one to let go deinitialises it.
*/
class ClapLibrary
{
public:
    /** The shared library for a file, or nullptr with the reason in error. */
    static std::shared_ptr<ClapLibrary> open (const juce::File& binary, juce::String& error);

    ~ClapLibrary();

    const clap_plugin_factory_t& factory() const noexcept { return *pluginFactory; }
    const juce::File& file() const noexcept { return binary; }

private:
    ClapLibrary() = default;
    bool load (const juce::File& file, juce::String& error);

    juce::File binary;
    juce::DynamicLibrary library;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
};
