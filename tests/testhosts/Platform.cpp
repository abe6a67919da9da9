/*
 * Gives a test host one interface to Windows and X11: it loads a plug-in library, opens a frame
 * window for an editor to place its own window in, pumps events and reads the editor's pixels.
 * Once isOpen confirms the frame exists, nativeHandle provides the parent, runEvents gives the
 * editor time to appear and draw, and childSize and capture read the result. The child is looked
 * up afresh on every call, so no handle is kept that the editor could make stale. Captured pixels
 * are 32-bit values with the top byte cleared, top row first, the row order writeBitmap reads.
 */
#include "Platform.h"

#include <chrono>
#include <fstream>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
 #include <thread>
#endif

namespace platform
{
    namespace
    {
        // The time is checked only between calls, so a call that has begun runs to its end and may
        // overrun the period. With zero or a negative period the function is not called at all.
        template <typename Function>
        void forMilliseconds (int milliseconds, Function&& function)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

            while (std::chrono::steady_clock::now() < end)
                function();
        }
    }

    // Expects width * height pixels as 0xRRGGBB, top row first. A file that can't be opened is not
    // reported.
    void writeBitmap (const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
    {
        // BMP rows are padded to a multiple of four bytes: a width of 333 needs 999 bytes and gets
        // 1000, while 500 needs 1500 and gets no padding.
        const auto rowBytes = (uint32_t) ((width * 3 + 3) & ~3);
        const auto imageBytes = rowBytes * (uint32_t) height;
        // 54 bytes are the 14-byte file header and the 40-byte info header. The vector starts
        // zeroed, so the row padding and the header fields not set below, such as the compression,
        // stay 0.
        std::vector<unsigned char> file (54 + imageBytes);

        // Writes the lowest byte first, as BMP requires. For a pixel 0x112233 and three bytes this
        // gives 33, 22, 11, which is blue, green, red.
        auto put = [&file] (size_t offset, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                file[offset + (size_t) i] = (unsigned char) (value >> (8 * i));
        };

        file[0] = 'B';
        file[1] = 'M';
        put (2, (uint32_t) file.size(), 4);
        put (10, 54, 4);
        put (14, 40, 4);
        put (18, (uint32_t) width, 4);
        put (22, (uint32_t) height, 4);
        put (26, 1, 2);
        put (28, 24, 2);
        put (34, imageBytes, 4);

        // BMP rows run from the bottom up, each pixel as blue, green, red.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                put (54 + (size_t) (height - 1 - y) * rowBytes + (size_t) x * 3, pixels[(size_t) (y * width + x)], 3);

        std::ofstream (path, std::ios::binary).write ((const char*) file.data(), (std::streamsize) file.size());
    }

#ifdef _WIN32
    //==============================================================================
    const char* const name = "Windows";

    Library openLibrary (const std::string& path) { return (Library) LoadLibraryA (path.c_str()); }
    void* findSymbol (Library library, const char* symbol) { return (void*) GetProcAddress ((HMODULE) library, symbol); }
    void closeLibrary (Library library) { FreeLibrary ((HMODULE) library); }

    struct HostWindow::Native
    {
        HWND frame = nullptr;

        // The topmost child in the stacking order, or null without a frame or a child.
        HWND child() const { return frame != nullptr ? GetWindow (frame, GW_CHILD) : nullptr; }
    };

    HostWindow::HostWindow (int width, int height)
        : native (std::make_unique<Native>())
    {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof (windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.hCursor = LoadCursor (nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"LentamoTestHost";
        // A second window in the same process finds the class already registered; this call then
        // fails, and the existing class serves.
        RegisterClassExW (&windowClass);

        // The requested size is that of the client area, so the outer size is worked out from it.
        // The adjusted left and top turn negative, hence the differences below.
        RECT bounds { 0, 0, width, height };
        AdjustWindowRect (&bounds, WS_OVERLAPPEDWINDOW, FALSE);
        native->frame = CreateWindowExW (0, L"LentamoTestHost", L"Lentamo test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                         0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                         nullptr, nullptr, windowClass.hInstance, nullptr);
    }

    HostWindow::~HostWindow()
    {
        if (native->frame != nullptr)
            DestroyWindow (native->frame);
    }

    bool HostWindow::isOpen() const { return native->frame != nullptr; }
    void* HostWindow::nativeHandle() const { return native->frame; }
    bool HostWindow::hasChild() const { return native->child() != nullptr; }

    void HostWindow::runEvents (const std::function<void()>& idle, int milliseconds)
    {
        forMilliseconds (milliseconds, [&idle] {
            MSG message;

            // The null window filter takes the messages of every window on this thread, the
            // editor's included. The queue is emptied before each idle call.
            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage (&message);
                DispatchMessageW (&message);
            }

            idle();
            Sleep (10);
        });
    }

    Size HostWindow::childSize() const
    {
        RECT bounds {};

        if (auto child = native->child())
            GetClientRect (child, &bounds);

        // A client rectangle starts at 0, 0, so right and bottom are the size; without a child
        // both remain 0.
        return { (int) bounds.right, (int) bounds.bottom };
    }

    std::vector<uint32_t> HostWindow::capture() const
    {
        const auto child = native->child();
        const auto size = childSize();

        if (child == nullptr || size.width <= 0 || size.height <= 0)
            return {};

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = size.width;
        info.bmiHeader.biHeight = -size.height;   // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        const auto windowContext = GetDC (child);
        const auto memoryContext = CreateCompatibleDC (windowContext);
        void* bits = nullptr;
        // The bitmap owns the memory behind bits, so the pixels must be copied out before
        // DeleteObject.
        const auto bitmap = CreateDIBSection (memoryContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const auto previous = SelectObject (memoryContext, bitmap);
        BitBlt (memoryContext, 0, 0, size.width, size.height, windowContext, 0, 0, SRCCOPY);
        // GDI may batch drawing calls; without the flush, bits could be read before the copy has
        // reached them.
        GdiFlush();

        std::vector<uint32_t> pixels ((size_t) (size.width * size.height));

        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = ((const uint32_t*) bits)[i] & 0xffffffu;

        // A bitmap can't be deleted while it is selected into a context, so the previous one goes
        // back first.
        SelectObject (memoryContext, previous);
        DeleteObject (bitmap);
        DeleteDC (memoryContext);
        ReleaseDC (child, windowContext);
        return pixels;
    }

#else
    //==============================================================================
    const char* const name = "Linux";

    // RTLD_NOW makes a library with unresolved symbols fail here, not in the middle of a check,
    // and RTLD_LOCAL keeps its symbols out of libraries loaded later.
    Library openLibrary (const std::string& path) { return dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL); }
    void* findSymbol (Library library, const char* symbol) { return dlsym (library, symbol); }
    void closeLibrary (Library library) { dlclose (library); }

    namespace
    {
        // A window that went away between two calls is not a reason to end the process.
        int ignoreErrors (Display*, XErrorEvent*) { return 0; }
    }

    struct HostWindow::Native
    {
        Display* display = nullptr;
        Window frame = 0;

        Window child() const
        {
            Window root = 0, parent = 0, first = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            // XQueryTree lists children from the bottom of the stacking order up, so this is the
            // lowest one. A failed query leaves 0, which stands for no child.
            if (display != nullptr && XQueryTree (display, frame, &root, &parent, &children, &count) != 0 && count > 0)
                first = children[0];

            if (children != nullptr)
                XFree (children);

            return first;
        }
    };

    HostWindow::HostWindow (int width, int height)
        : native (std::make_unique<Native>())
    {
        native->display = XOpenDisplay (nullptr);

        if (native->display == nullptr)
            return;

        // The handler applies to the whole process and replaces Xlib's default, which exits on an
        // error.
        XSetErrorHandler (ignoreErrors);
        native->frame = XCreateSimpleWindow (native->display, DefaultRootWindow (native->display),
                                             0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
        XStoreName (native->display, native->frame, "Lentamo test host");
        XMapWindow (native->display, native->frame);
        // Waits until the server has handled the requests, so the window exists before its id is
        // passed to code that may use another connection.
        XSync (native->display, False);
    }

    HostWindow::~HostWindow()
    {
        if (native->display == nullptr)
            return;

        XDestroyWindow (native->display, native->frame);
        XCloseDisplay (native->display);
    }

    bool HostWindow::isOpen() const { return native->display != nullptr; }
    void* HostWindow::nativeHandle() const { return (void*) (uintptr_t) native->frame; }
    bool HostWindow::hasChild() const { return native->child() != 0; }

    void HostWindow::runEvents (const std::function<void()>& idle, int milliseconds)
    {
        forMilliseconds (milliseconds, [this, &idle] {
            // Events on this connection are read and dropped, which keeps the queue from growing.
            while (XPending (native->display) > 0)
            {
                XEvent event;
                XNextEvent (native->display, &event);
            }

            idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        });
    }

    Size HostWindow::childSize() const
    {
        XWindowAttributes attributes {};

        // The child can vanish between the lookup and this query, which then returns 0 and gives
        // the same empty size as no child.
        if (const auto child = native->child(); child == 0 || XGetWindowAttributes (native->display, child, &attributes) == 0)
            return {};

        return { attributes.width, attributes.height };
    }

    std::vector<uint32_t> HostWindow::capture() const
    {
        const auto child = native->child();
        const auto size = childSize();

        if (child == 0 || size.width <= 0 || size.height <= 0)
            return {};

        // Fails with null if, for instance, the child isn't viewable; the installed error handler
        // lets the process continue to the check below.
        auto* image = XGetImage (native->display, child, 0, 0, (unsigned) size.width, (unsigned) size.height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        std::vector<uint32_t> pixels;
        pixels.reserve ((size_t) (size.width * size.height));

        // XGetPixel deals with the image's byte order and row padding, so the rows come out
        // tightly packed.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                pixels.push_back ((uint32_t) XGetPixel (image, x, y) & 0xffffffu);

        XDestroyImage (image);
        return pixels;
    }
#endif
}
