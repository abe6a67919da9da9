#pragma once

#include <atomic>
#include <clap/plugin.h>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>

/** The host's side of the CLAP interfaces for one plug-in instance: the clap_host_t that the
    plug-in is created with, and the host extensions it may ask for (parameters, latency, state,
    editor, thread check, timers, tail, log).

    Timers and main-thread callbacks go straight to the plug-in; what concerns the host's view of
    the plug-in (parameter values, latency, tail, the editor's size, unsaved changes) goes to a
    Client, which the test programs may leave out.
*/
class ClapHostCallbacks : private juce::AsyncUpdater
{
public:
    /** The host's view of the plug-in, told what the plug-in reports. Called on the message thread. */
    struct Client
    {
        virtual ~Client() = default;
        virtual void parametersChanged (uint32_t /*rescanFlags*/) {}
        virtual void flushRequested() {}
        virtual void latencyChanged() {}
        virtual void tailChanged() {}
        virtual bool resizeRequested (uint32_t /*width*/, uint32_t /*height*/) { return false; }
    };

    /** With offersTimers false the host lacks timer support, as some hosts do: the plug-in then
        gets no periodic call on the main thread at all.
    */
    explicit ClapHostCallbacks (bool offersTimers = true);
    ~ClapHostCallbacks() override;

    const clap_host_t* get() const noexcept { return &host; }

    /** The plug-in that the timers and main-thread callbacks are for; nullptr before it is destroyed. */
    void attach (const clap_plugin_t* plugin);
    void setClient (Client* newClient) noexcept { client = newClient; }

    /** While one lives, its thread is the audio thread, as the plug-in's process() needs to know
        even when a test processes on the message thread.
    */
    class AudioThreadScope
    {
    public:
        explicit AudioThreadScope (ClapHostCallbacks& h) noexcept : host (h) { host.audioThread = juce::Thread::getCurrentThreadId(); }
        ~AudioThreadScope() { host.audioThread = nullptr; }

    private:
        ClapHostCallbacks& host;
        JUCE_DECLARE_NON_COPYABLE (AudioThreadScope)
    };

    bool isAudioThread() const noexcept;
    bool isMainThread() const noexcept;

    /** What the plug-in asked for so far, for the tests. */
    int numRegisteredTimers() const noexcept { return (int) timers.size(); }
    int timesMarkedDirty() const noexcept { return dirtyMarks; }
    int restartsRequested() const noexcept { return restarts; }

private:
    class PeriodicTimer;

    void handleAsyncUpdate() override;
    void runTimer (clap_id timer);
    bool registerTimer (uint32_t periodMs, clap_id* timer);
    bool unregisterTimer (clap_id timer);

    static ClapHostCallbacks& from (const clap_host_t* host) noexcept { return *static_cast<ClapHostCallbacks*> (host->host_data); }
    static const void* getExtension (const clap_host_t* host, const char* id);

    clap_host_t host;
    const bool offersTimers;
    const clap_plugin_t* plugin = nullptr;
    Client* client = nullptr;

    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    std::atomic<bool> callbackPending { false }, flushPending { false };
    std::map<clap_id, std::unique_ptr<PeriodicTimer>> timers;
    clap_id nextTimer = 1;
    std::atomic<int> dirtyMarks { 0 }, restarts { 0 };

    JUCE_DECLARE_NON_COPYABLE (ClapHostCallbacks)
};
