#pragma once

#include <clap/plugin.h>

/** The render extension, which the CLAP headers that Debian ships do not carry yet: the host
    tells the plug-in whether it renders in real time or offline, as in a bounce.
*/
static const CLAP_CONSTEXPR char CLAP_EXT_RENDER[] = "clap.render";

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        CLAP_RENDER_REALTIME = 0,
        CLAP_RENDER_OFFLINE = 1,
    };
    typedef int32_t clap_plugin_render_mode;

    typedef struct clap_plugin_render
    {
        // True for a plug-in that can only ever run in real time (a proxy of hardware). [main-thread]
        bool (CLAP_ABI* has_hard_realtime_requirement) (const clap_plugin_t* plugin);

        // False when the mode could not be applied. [main-thread]
        bool (CLAP_ABI* set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
    } clap_plugin_render_t;

#ifdef __cplusplus
}
#endif
