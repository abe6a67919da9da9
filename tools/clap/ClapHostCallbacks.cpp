/*
 * Answers what a CLAP plug-in asks of its host. The callbacks that need the object find it through
 * host_data, then answer at once, count the request or hand it to the client. Requests for a
 * main-thread call or a parameter flush are put off instead: each raises its own flag and triggers
 * the one asynchronous update they share, which serves both on the message thread. The timers call
 * the attached plug-in directly, so it has to be detached before it is destroyed.
 */
#include "ClapHostCallbacks.h"
#include "clap/ext/ClapTail.h"
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <cstring>
#include <iostream>

namespace
{
    // The log interface, which Debian's copy of the CLAP headers does not carry.
    constexpr const char* logExtensionId = "clap.log";

    // The plug-in reads this through a plain pointer, so the layout has to match the interface's C
    // struct: one function pointer and nothing before it.
    struct HostLog
    {
        void (*log) (const clap_host_t* host, int32_t severity, const char* message);
    };

    // Severities from "error" up are worth a line on the test's or tool's error output.
    constexpr int32_t firstReportedSeverity = 3;
}

class ClapHostCallbacks::PeriodicTimer : public juce::Timer
{
public:
    PeriodicTimer (ClapHostCallbacks& h, clap_id timerId) : host (h), id (timerId) {}
    // A plug-in may unregister the timer from inside this call, which deletes this object, so
    // nothing here may touch a member after runTimer returns.
    void timerCallback() override { host.runTimer (id); }

private:
    ClapHostCallbacks& host;
    const clap_id id;
};

ClapHostCallbacks::ClapHostCallbacks (bool withTimerSupport)
    : offersTimers (withTimerSupport)
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Lentamo test host";
    host.vendor = "Vornlake";
    host.url = "";
    host.version = "1.0";
    host.get_extension = &ClapHostCallbacks::getExtension;
    // Only counted; nothing here restarts the plug-in.
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restarts; };
    host.request_process = [] (const clap_host_t*) {};   // whoever holds the instance drives its blocks
    host.request_callback = [] (const clap_host_t* h) {
        // The flag goes up before the update is triggered. In the other order the handler could
        // run first, find the flag down and leave the request waiting.
        from (h).callbackPending = true;
        from (h).triggerAsyncUpdate();
    };
}

ClapHostCallbacks::~ClapHostCallbacks()
{
    // JUCE expects no update to be pending when an AsyncUpdater is destroyed.
    cancelPendingUpdate();
}

void ClapHostCallbacks::attach (const clap_plugin_t* newPlugin)
{
    // Clearing the timers stops their calls before the plug-in goes. Attaching a plug-in keeps the
    // timers that are already registered.
    if (newPlugin == nullptr)
        timers.clear();

    plugin = newPlugin;
}

bool ClapHostCallbacks::isAudioThread() const noexcept
{
    return audioThread.load() == juce::Thread::getCurrentThreadId();
}

bool ClapHostCallbacks::isMainThread() const noexcept
{
    // Inside an AudioThreadScope the message thread counts as the audio thread only, so the two
    // roles never overlap and timer registration is refused there.
    return juce::MessageManager::existsAndIsCurrentThread() && ! isAudioThread();
}

void ClapHostCallbacks::handleAsyncUpdate()
{
    // exchange lowers the flag before the call, so a request made during on_main_thread raises it
    // again and gets its own update. Several requests before one update lead to a single call.
    // With no plug-in attached the flag is left up.
    if (plugin != nullptr && callbackPending.exchange (false))
        plugin->on_main_thread (plugin);

    if (client != nullptr && flushPending.exchange (false))
        client->flushRequested();
}

void ClapHostCallbacks::runTimer (clap_id timer)
{
    if (plugin == nullptr)
        return;

    if (const auto* timerSupport = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT)))
        timerSupport->on_timer (plugin, timer);
}

bool ClapHostCallbacks::registerTimer (uint32_t periodMs, clap_id* timer)
{
    if (timer == nullptr || ! isMainThread())
        return false;

    // Ids count up and are not handed out again after unregistering, so an old id does not reach a
    // newer timer.
    const auto id = nextTimer++;
    auto periodic = std::make_unique<PeriodicTimer> (*this, id);
    // A period of 0 becomes 1 ms and one of 5000 becomes 1000 ms.
    periodic->startTimer ((int) juce::jlimit (1u, 1000u, periodMs));
    timers[id] = std::move (periodic);
    *timer = id;
    return true;
}

bool ClapHostCallbacks::unregisterTimer (clap_id timer)
{
    return isMainThread() && timers.erase (timer) > 0;
}

// The tables are static and shared by all instances, so the pointers returned stay valid and each
// callback has to work out its object from the host it is given.
const void* ClapHostCallbacks::getExtension (const clap_host_t* asking, const char* id)
{
    static const clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags flags) {
            if (auto* c = from (h).client)
                c->parametersChanged (flags);
        },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) {
            from (h).flushPending = true;
            from (h).triggerAsyncUpdate();
        }
    };

    static const clap_host_latency_t latency { [] (const clap_host_t* h) {
        if (auto* c = from (h).client)
            c->latencyChanged();
    } };

    static const clap_host_tail_t tail { [] (const clap_host_t* h) {
        if (auto* c = from (h).client)
            c->tailChanged();
    } };

    static const clap_host_state_t state { [] (const clap_host_t* h) { ++from (h).dirtyMarks; } };

    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t width, uint32_t height) {
            // Without a client there is no window to resize, so the request is refused.
            auto* c = from (h).client;
            return c != nullptr && c->resizeRequested (width, height);
        },
        [] (const clap_host_t*) { return false; },   // the host shows and hides its windows itself
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {}
    };

    static const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return from (h).isMainThread(); },
        [] (const clap_host_t* h) { return from (h).isAudioThread(); }
    };

    static const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* h, uint32_t periodMs, clap_id* timer) { return from (h).registerTimer (periodMs, timer); },
        [] (const clap_host_t* h, clap_id timer) { return from (h).unregisterTimer (timer); }
    };

    static const HostLog log { [] (const clap_host_t*, int32_t severity, const char* message) {
        if (severity >= firstReportedSeverity && message != nullptr)
            std::cerr << "CLAP plug-in: " << message << std::endl;
    } };

    const std::pair<const char*, const void*> extensions[] = {
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_THREAD_CHECK, &threadCheck },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
        { logExtensionId, &log },
    };

    // Timer support is recognised by its table's address. When it is not offered, the plug-in gets
    // nullptr, just as for a null or unknown id.
    for (const auto& [name, extension] : extensions)
        if (id != nullptr && std::strcmp (id, name) == 0)
            return extension != &timerSupport || from (asking).offersTimers ? extension : nullptr;

    return nullptr;
}
