/*
 * Answers a host's query for an extension by name with a constant table of C callbacks. Each
 * callback that needs an instance recovers the C++ object from the clap_plugin_t it is given and
 * forwards to that object's parameters, processor or editor. The tables hold no instance data, so
 * all instances share them. The lambdas capture nothing, which lets them convert to plain function
 * pointers, and they are matched to the table's fields by position alone.
 */
#include "clap/ClapExtensions.h"
#include "clap/ClapPlatform.h"
#include "clap/ClapPlugin.h"
#include "clap/ClapState.h"
#include "clap/ext/ClapRender.h"
#include "clap/ext/ClapTail.h"
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/state.h>
#include <cstring>

namespace
{
    // The tables are C structs, so the plug-in pointer is the only route from a callback back to
    // its object.
    ClapPlugin& instance (const clap_plugin_t* p) noexcept
    {
        return ClapPlugin::from (p);
    }

    // One stereo input and one stereo output, processed in place.
    const clap_plugin_audio_ports_t audioPorts {
        [] (const clap_plugin_t*, bool) -> uint32_t { return 1; },
        [] (const clap_plugin_t*, uint32_t index, bool, clap_audio_port_info_t* info) {
            // The direction flag is ignored because both directions have the same single port;
            // index 1 is refused for either.
            if (index != 0 || info == nullptr)
                return false;

            *info = {};
            info->id = 0;
            // Copies at most one byte less than the array holds; the zeroed struct supplies the
            // terminator.
            std::strncpy (info->name, "main", sizeof (info->name) - 1);
            info->flags = CLAP_AUDIO_PORT_IS_MAIN;
            info->channel_count = 2;
            info->port_type = CLAP_PORT_STEREO;
            // Names the id of the port in the other direction that may share this one's buffers.
            // Both ports have id 0, so each points at the other, and changing one id means
            // changing this too.
            info->in_place_pair = 0;
            return true;
        },
    };

    // The parameter object takes its results by reference, so null output pointers are turned away
    // before they are dereferenced. The && keeps that order.
    const clap_plugin_params_t params {
        [] (const clap_plugin_t* p) { return instance (p).getParameters().count(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
            return info != nullptr && instance (p).getParameters().getInfo (index, *info);
        },
        [] (const clap_plugin_t* p, clap_id id, double* value) {
            return value != nullptr && instance (p).getParameters().getValue (id, *value);
        },
        [] (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size) {
            return instance (p).getParameters().valueToText (id, value, display, size);
        },
        [] (const clap_plugin_t* p, clap_id id, const char* display, double* value) {
            return value != nullptr && instance (p).getParameters().textToValue (id, display, *value);
        },
        [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
            instance (p).flush (in, out);
        },
    };

    // Both directions report failure for a null stream without touching the processor.
    const clap_plugin_state_t state {
        [] (const clap_plugin_t* p, const clap_ostream_t* stream) {
            return stream != nullptr && ClapState::save (instance (p).getProcessor(), *stream);
        },
        [] (const clap_plugin_t* p, const clap_istream_t* stream) {
            return stream != nullptr && ClapState::load (instance (p).getProcessor(), *stream);
        },
    };

    // The result is unsigned: without the clamp, a latency of -1 would reach the host as
    // 4294967295.
    const clap_plugin_latency_t latency {
        [] (const clap_plugin_t* p) { return (uint32_t) juce::jmax (0, instance (p).getProcessor().getLatencySamples()); },
    };

    const clap_plugin_tail_t tail {
        [] (const clap_plugin_t* p) { return instance (p).getTailSamples(); },
    };

    // Offline, as in a bounce, host values apply at once instead of through the processor's queue.
    const clap_plugin_render_t render {
        [] (const clap_plugin_t*) { return false; },
        [] (const clap_plugin_t* p, clap_plugin_render_mode mode) {
            // An unknown mode is refused before anything changes, so the instance keeps the mode
            // it had.
            if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
                return false;

            instance (p).setOffline (mode == CLAP_RENDER_OFFLINE);
            return true;
        },
    };

    // Several of these slots have the same signature, such as show and hide, so swapping two would
    // still compile. Keep them in the order of the CLAP struct.
    const clap_plugin_gui_t gui {
        [] (const clap_plugin_t* p, const char* api, bool isFloating) { return instance (p).getEditor().isApiSupported (api, isFloating); },
        [] (const clap_plugin_t* p, const char** api, bool* isFloating) {
            // Offers the platform's embedded window only if the editor would accept it, so the
            // preferred choice agrees with the support query. On refusal the outputs stay
            // unwritten.
            if (api == nullptr || isFloating == nullptr || ! instance (p).getEditor().isApiSupported (ClapPlatform::windowApi, false))
                return false;

            *api = ClapPlatform::windowApi;
            *isFloating = false;
            return true;
        },
        [] (const clap_plugin_t* p, const char* api, bool isFloating) { return instance (p).getEditor().create (api, isFloating); },
        [] (const clap_plugin_t* p) { instance (p).getEditor().destroy(); },
        [] (const clap_plugin_t* p, double scale) { return instance (p).getEditor().setScale (scale); },
        [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
            return width != nullptr && height != nullptr && instance (p).getEditor().getSize (*width, *height);
        },
        [] (const clap_plugin_t*) { return false; },                             // can_resize
        [] (const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; },   // get_resize_hints
        [] (const clap_plugin_t*, uint32_t*, uint32_t*) { return false; },       // adjust_size
        [] (const clap_plugin_t* p, uint32_t width, uint32_t height) { return instance (p).getEditor().setSize (width, height); },
        [] (const clap_plugin_t* p, const clap_window_t* window) {
            // The window arrives as a pointer but is passed on by reference, hence the null test
            // first.
            return window != nullptr && instance (p).getEditor().setParent (*window);
        },
        [] (const clap_plugin_t*, const clap_window_t*) { return false; },   // set_transient: embedded only
        [] (const clap_plugin_t*, const char*) {},                           // suggest_title: embedded only
        [] (const clap_plugin_t* p) { return instance (p).getEditor().show(); },
        [] (const clap_plugin_t* p) { return instance (p).getEditor().hide(); },
    };

    const clap_plugin_timer_support_t timerSupport {
        [] (const clap_plugin_t* p, clap_id id) { instance (p).onTimer (id); },
    };

    // The table pointer is untyped because each extension has its own struct; the host casts it
    // back according to the id, so each id must be paired with its matching table.
    struct Extension
    {
        const char* id;
        const void* table;
    };

    // A table is reachable by the host only through its row here.
    const Extension extensions[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_RENDER, &render },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
    };
}

const void* ClapExtensions::find (const char* id) noexcept
{
    // Compares the text, not the addresses, since the host's string is a different object from the
    // constant here. The tables have static storage, so a returned pointer outlives any single
    // instance.
    if (id != nullptr)
        for (const auto& extension : extensions)
            if (std::strcmp (id, extension.id) == 0)
                return extension.table;

    // Null tells the host that the extension isn't supported, and covers a null id as well.
    return nullptr;
}
