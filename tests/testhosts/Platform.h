#pragma once

// The few things the test hosts need from the operating system: loading a library and giving
// the plug-in's editor a window. Platform.cpp has a Windows and a Linux (X11) version.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
    extern const char* const name;

    using Library = void*;

    Library openLibrary (const std::string& path);
    void* findSymbol (Library library, const char* symbol);
    void closeLibrary (Library library);

    struct Size
    {
        int width = 0, height = 0;
    };

    /** A top-level window of the host's that the plug-in's editor opens into. */
    class HostWindow
    {
    public:
        HostWindow (int width, int height);
        ~HostWindow();

        bool isOpen() const;

        /** The window that the editor opens into (effEditOpen, IPlugView::attached, clap_window_t):
            the HWND on Windows, the X11 window id on Linux.
        */
        void* nativeHandle() const;

        /** Handles the window system's events for a while, calling idle every 10 ms. */
        void runEvents (const std::function<void()>& idle, int milliseconds);

        bool hasChild() const;
        Size childSize() const;

        /** The editor's pixels as 0xRRGGBB, row by row from the top. */
        std::vector<uint32_t> capture() const;

    private:
        struct Native;
        std::unique_ptr<Native> native;
    };

    /** Saves pixels as a 24-bit BMP file, for a person to look at. */
    void writeBitmap (const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
}
