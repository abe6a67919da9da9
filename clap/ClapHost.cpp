/*
 * Puts the host's optional extensions behind calls that can be made whether or not the host has
 * them. findExtensions fills the table pointers; while one is null, the requests that need it do
 * nothing or return false. The two thread questions go to the host's own check if it has one,
 * otherwise to JUCE's message thread and to audioThread, the mark that AudioThreadScope sets and
 * restores.
 */
#include "clap/ClapHost.h"
#include <juce_events/juce_events.h>

void ClapHost::findExtensions() noexcept
{
    params = find<clap_host_params_t> (CLAP_EXT_PARAMS);
    gui = find<clap_host_gui_t> (CLAP_EXT_GUI);
    timers = find<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    threadCheck = find<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);

    // A host that offers an extension without its functions is treated as one without it.
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;

    // Both functions must be there, because isMainThread and isAudioThread test only the table
    // before they call.
    if (threadCheck != nullptr && (threadCheck->is_main_thread == nullptr || threadCheck->is_audio_thread == nullptr))
        threadCheck = nullptr;
}

bool ClapHost::isMainThread() const
{
    if (threadCheck != nullptr)
        return threadCheck->is_main_thread (&host);

    return juce::MessageManager::existsAndIsCurrentThread();
}

namespace
{
    uint64_t currentThread() noexcept
    {
        // JUCE's thread id is a pointer type, so it passes through an integer of pointer size to
        // fit the atomic.
        return (uint64_t) (juce::pointer_sized_int) juce::Thread::getCurrentThreadId();
    }
}

bool ClapHost::isAudioThread() const
{
    if (threadCheck != nullptr)
        return threadCheck->is_audio_thread (&host);

    return audioThread.load() == currentThread();
}

// The exchange keeps the earlier mark for the destructor. A flush inside a process on the same
// thread saves that thread's id and puts it back; the outer scope then restores 0.
ClapHost::AudioThreadScope::AudioThreadScope (ClapHost& h) noexcept
    : host (h), previous (h.audioThread.exchange (currentThread()))
{
}

ClapHost::AudioThreadScope::~AudioThreadScope()
{
    host.audioThread.store (previous);
}

void ClapHost::requestFlush() const noexcept
{
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush (&host);
}

void ClapHost::rescanParameterValues() const noexcept
{
    if (params != nullptr && params->rescan != nullptr)
        params->rescan (&host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
}

bool ClapHost::requestResize (uint32_t width, uint32_t height) const noexcept
{
    return gui != nullptr && gui->request_resize != nullptr && gui->request_resize (&host, width, height);
}

bool ClapHost::registerTimer (uint32_t periodMs, clap_id& id) const noexcept
{
    return timers != nullptr && timers->register_timer (&host, periodMs, &id);
}

void ClapHost::unregisterTimer (clap_id id) const noexcept
{
    if (timers != nullptr)
        timers->unregister_timer (&host, id);
}
