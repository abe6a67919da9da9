/*
 * Shares loaded CLAP binaries by full path. open keeps weak references under a lock and runs load
 * only when it finds no live library; load opens the binary, initialises its entry and fetches the
 * factory, stopping at the first failure. An entry that is still set after load is owed a deinit,
 * which the destructor relies on.
 */
#include "ClapLibrary.h"
#include <map>
#include <mutex>

std::shared_ptr<ClapLibrary> ClapLibrary::open (const juce::File& binary, juce::String& error)
{
    static std::mutex lock;
    static std::map<juce::String, std::weak_ptr<ClapLibrary>> opened;

    const std::lock_guard<std::mutex> guard (lock);
    const auto key = binary.getFullPathName();

    if (auto existing = opened[key].lock())
        return existing;

    std::shared_ptr<ClapLibrary> library (new ClapLibrary());

    if (! library->load (binary, error))
        return {};

    opened[key] = library;
    return library;
}

bool ClapLibrary::load (const juce::File& file, juce::String& error)
{
    binary = file;

    if (! library.open (file.getFullPathName()))
    {
        error = "The CLAP binary " + file.getFullPathName() + " could not be opened.";
        return false;
    }

    entry = static_cast<const clap_plugin_entry_t*> (library.getFunction ("clap_entry"));

    if (entry == nullptr || ! clap_version_is_compatible (entry->clap_version))
    {
        error = file.getFullPathName() + " has no clap_entry of a CLAP version this host knows.";
        entry = nullptr;
        return false;
    }

    if (! entry->init (file.getFullPathName().toRawUTF8()))
    {
        error = "The CLAP entry of " + file.getFullPathName() + " refused to initialise.";
        // Cleared so that the destructor does not deinitialise an entry whose init failed.
        entry = nullptr;
        return false;
    }

    pluginFactory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (pluginFactory == nullptr)
    {
        // The entry stays set here: its init succeeded, so the destructor must still call deinit.
        error = file.getFullPathName() + " has no plug-in factory.";
        return false;
    }

    return true;
}

ClapLibrary::~ClapLibrary()
{
    if (entry != nullptr)
        entry->deinit();
}
