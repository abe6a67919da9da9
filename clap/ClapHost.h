#pragma once

#include <atomic>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

/** The host as the plug-in calls it: its callbacks and the extensions it offers, each one
    optional. The extensions are looked up once, in the plug-in's init, as hosts expect.
*/
class ClapHost
{
public:
    explicit ClapHost (const clap_host_t& clapHost) noexcept : host (clapHost) {}

    /** [main-thread] */
    void findExtensions() noexcept;

    /** Without the host's thread check, the main thread is JUCE's message thread, and the audio
        thread is the one inside the plug-in's process or flush (hosts that render offline may
        call them from their main thread).
    */
    bool isMainThread() const;
    bool isAudioThread() const;

    /** Marks the calling thread as inside process or flush, for the whole of the object's life
        (a flush inside a process leaves the mark as it was).
    */
    class AudioThreadScope
    {
    public:
        explicit AudioThreadScope (ClapHost& h) noexcept;
        ~AudioThreadScope();

    private:
        ClapHost& host;
        const uint64_t previous;
    };

    /** Asks for on_main_thread (any thread). */
    void requestCallback() const noexcept { host.request_callback (&host); }

    /** Asks for a parameter flush or a block; never from the audio thread, which is already in one. */
    void requestFlush() const noexcept;

    /** [main-thread] The host reads every value and text again. */
    void rescanParameterValues() const noexcept;

    /** [main-thread] */
    bool requestResize (uint32_t width, uint32_t height) const noexcept;

    /** [main-thread] False when the host has no timers. */
    bool registerTimer (uint32_t periodMs, clap_id& id) const noexcept;
    void unregisterTimer (clap_id id) const noexcept;
    bool hasTimers() const noexcept { return timers != nullptr; }

private:
    template <typename Extension>
    const Extension* find (const char* id) const noexcept
    {
        return static_cast<const Extension*> (host.get_extension (&host, id));
    }

    const clap_host_t& host;
    const clap_host_params_t* params = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    std::atomic<uint64_t> audioThread { 0 };   // 0 outside process and flush
};
