#include "clap/ClapPlugin.h"
#include "model/ProductInfo.h"
#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <cstring>

namespace
{
    const char* const features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO, nullptr };

    const clap_plugin_descriptor_t descriptor {
        CLAP_VERSION_INIT,
        LENTAMO_CLAP_ID,
        ProductInfo::name,
        JucePlugin_Manufacturer,
        ProductInfo::webSite,
        "",
        "",
        ProductInfo::version,
        "",
        const_cast<const char**> (features),
    };

    // The one plug-in of this file.
    const clap_plugin_factory_t factory {
        [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
        [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
        [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t* {
            if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0 || ! clap_version_is_compatible (host->clap_version))
                return nullptr;

            return (new ClapPlugin (*host, descriptor))->getClapPlugin();
        },
    };

    // JUCE itself starts with the first instance and ends with the last (each holds JUCE's GUI
    // initialiser), so the file's own entry has nothing to set up.
    bool init (const char*) { return true; }
    void deinit() {}

    const void* getFactory (const char* id)
    {
        return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    }
}

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = { CLAP_VERSION_INIT, init, deinit, getFactory };
