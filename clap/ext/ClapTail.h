#pragma once

#include <clap/host.h>
#include <clap/plugin.h>

/** The tail extension, which the CLAP headers that Debian ships do not carry yet: the plug-in
    tells how many samples of output follow the end of its input, and the host hears when that
    changes. The plug-in and the test host both use this one declaration.
*/
static const CLAP_CONSTEXPR char CLAP_EXT_TAIL[] = "clap.tail";

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct clap_plugin_tail
    {
        // The tail in samples; INT32_MAX for an endless one. [main-thread, audio-thread]
        uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
    } clap_plugin_tail_t;

    typedef struct clap_host_tail
    {
        // The plug-in's tail changed. [audio-thread]
        void (CLAP_ABI* changed) (const clap_host_t* host);
    } clap_host_tail_t;

#ifdef __cplusplus
}
#endif
