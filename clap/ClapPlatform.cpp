#include "clap/ClapPlatform.h"
#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
const char* const ClapPlatform::windowApi = CLAP_WINDOW_API_WIN32;
const bool ClapPlatform::messageLoopNeedsHostTimer = false;

void* ClapPlatform::nativeParent (const clap_window_t& window) noexcept
{
    return window.win32;
}

// JUCE registers its window classes with the module that holds the code, which in a plug-in is
// this DLL rather than the host's program (JUCE's own clients set it the same way).
extern "C" int __stdcall DllMain (void* instance, unsigned long reason, void*)
{
    constexpr unsigned long processAttach = 1;   // DLL_PROCESS_ATTACH

    if (reason == processAttach)
        juce::Process::setCurrentModuleInstanceHandle (instance);

    return 1;
}
#else
const char* const ClapPlatform::windowApi = CLAP_WINDOW_API_X11;
const bool ClapPlatform::messageLoopNeedsHostTimer = true;

void* ClapPlatform::nativeParent (const clap_window_t& window) noexcept
{
    return (void*) (uintptr_t) window.x11;
}
#endif
