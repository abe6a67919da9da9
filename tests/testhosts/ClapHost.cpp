// A small CLAP host of the project's own, for the Windows build under Wine as for Linux: the
// project's other CLAP host (tools/clap) is built on JUCE's hosting classes, which the Windows
// cross build does not compile. It loads the built Lentamo.clap as a host application does, talks
// to it only through the CLAP headers, and checks what a host sees: the entry and its one
// plug-in, the parameters, the saved record, audio with a playing transport and a parameter event
// in the middle of a block, the editor embedded in the host's window, three instances at once,
// unloading and loading again. It prints one line per check and closes with "N passed, N failed".
//
//     lentamo-claphost PLUGIN [--write RENDER] [--compare RENDER] [--save-state RECORD]
//                             [--load-state RECORD] [--editor REFERENCE_BMP] [--screenshot BMP]
//
// --write and --compare as in lentamo-vst2host; --editor or --screenshot opens the editor twice,
// --editor compares its picture with another build's, --screenshot saves it.

#include "HostChecks.h"
#include "Platform.h"

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace checks;

    // The factory creates the instance by this id, and checkIdentity compares the descriptor with
    // it, so both must change together.
    constexpr const char* expectedId = "example.vornlake.lentamo";

    // The mix moves to this value in the middle of a block of the second render.
    constexpr int mixSlot = 28;
    // Three seconds and 41 samples after the transport starts at 44100 Hz, that is 132341 frames.
    // The odd remainder is there to land inside a block; render() checks that it does, so a change
    // to the block sizes may need another value here.
    constexpr int mixEventFrame = stoppedFrames + 3 * 44100 + 41;
    // It differs from the 0.7 that withOtherSettings puts in the same slot, so reading 0.3
    // afterwards shows that the event arrived and not just the record.
    constexpr double mixEventValue = 0.3;

    //==============================================================================
    // The host's side: one clap_host_t for every instance, which runs everything on the thread
    // that started it and calls process() there too. The checks need no main-thread callbacks, so
    // the host ignores requests for them.
    struct Host
    {
        // A timer is kept with its plug-in, because on_timer needs the instance and forget() has
        // to find all timers of one instance.
        struct Timer
        {
            const clap_plugin_t* plugin;
            clap_id id;
        };

        clap_host_t clap {};
        // The host is a global, so this is the thread that runs the static initialisers, the same
        // one that enters main().
        std::thread::id mainThread = std::this_thread::get_id();
        // True only around a process() call. Thread checks depend on it, since audio and
        // main-thread calls share one real thread here.
        bool inProcess = false;
        std::vector<Timer> timers;
        const clap_plugin_t* creating = nullptr;   // the instance whose init is running

        // Defined further down, because it hands out the addresses of the extension tables, which
        // in turn need the complete Host.
        Host();

        /** What a host does between blocks and while the editor is open: the plug-ins' timers. */
        void idle()
        {
            // The loop runs over a copy, because a plug-in may register or unregister a timer from
            // within on_timer, and that would invalidate iterators into the member vector.
            for (const auto& timer : std::vector<Timer> (timers))
                if (const auto* support = (const clap_plugin_timer_support_t*) timer.plugin->get_extension (timer.plugin, CLAP_EXT_TIMER_SUPPORT))
                    support->on_timer (timer.plugin, timer.id);
        }

        // Has to run before the instance is destroyed; otherwise the next idle() would call
        // get_extension through a dangling pointer.
        void forget (const clap_plugin_t* plugin)
        {
            timers.erase (std::remove_if (timers.begin(), timers.end(), [plugin] (const Timer& t) { return t.plugin == plugin; }),
                          timers.end());
        }
    };

    // Relies on host_data, which the Host constructor points at the object itself. The callbacks
    // reach the host this way because they are plain function pointers and cannot capture
    // anything.
    Host& hostOf (const clap_host_t* h) { return *static_cast<Host*> (h->host_data); }

    // The first entry answers "is this the main thread", the second "is this the audio thread". On
    // the one thread in use exactly one of them is true at any moment: during process() it counts
    // as the audio thread, otherwise as the main thread.
    const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == hostOf (h).mainThread && ! hostOf (h).inProcess; },
        [] (const clap_host_t* h) { return hostOf (h).inProcess; },
    };

    // Counted up across all instances and never reset, so an id names one timer in the whole run
    // and unregistering needs no plug-in pointer.
    clap_id nextTimer = 1;

    // The period argument is left unnamed, because the host keeps no clock for timers: each
    // registered timer fires once per idle(), whatever interval was asked for.
    const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* h, uint32_t, clap_id* id) {
            auto& host = hostOf (h);

            // The callback is told which host is called but not which plug-in calls. The instance
            // is known only while Library::open runs its init, so a registration at any other time
            // is refused.
            if (id == nullptr || host.creating == nullptr)
                return false;

            *id = nextTimer++;
            // Stored under the id just handed out, which is also the one that on_timer receives
            // later.
            host.timers.push_back ({ host.creating, *id });
            return true;
        },
        [] (const clap_host_t* h, clap_id id) {
            auto& timers = hostOf (h).timers;

            // Returning straight after the erase matters, as the iterator is no longer valid then.
            // An unknown id leaves the list alone and reports false.
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->id == id)
                {
                    timers.erase (it);
                    return true;
                }

            return false;
        },
    };

    // In the order of the CLAP struct: resize hints changed, request resize, request show, request
    // hide, closed. Requests to show or hide are refused, since checkEditor alone decides when the
    // editor is visible.
    const clap_host_gui_t hostGui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t*, uint32_t, uint32_t) { return true; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {},
    };

    // Rescan, clear and flush requests need no answer here: the checks read values directly when
    // they want them and keep no cached copy.
    const clap_host_params_t hostParams {
        [] (const clap_host_t*, clap_param_rescan_flags) {},
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t*) {},
    };

    // The dirty mark is ignored because the host saves a record whenever a check asks for one, not
    // when the plug-in reports a change.
    const clap_host_state_t hostState { [] (const clap_host_t*) {} };

    Host::Host()
    {
        // The version the host was compiled against, which a plug-in may use to decide whether it
        // is compatible.
        clap.clap_version = CLAP_VERSION;
        clap.host_data = this;
        clap.name = "Lentamo test host";
        clap.vendor = "Vornlake";
        clap.url = "";
        clap.version = "1.0";
        // The table is rebuilt on each call but points at constants of namespace scope, so a
        // plug-in can keep the returned pointer for its whole life. An unknown or null id gives a
        // null pointer, which in CLAP means that the extension is not offered.
        clap.get_extension = [] (const clap_host_t*, const char* id) -> const void* {
            const std::pair<const char*, const void*> extensions[] = {
                { CLAP_EXT_THREAD_CHECK, &threadCheck },
                { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
                { CLAP_EXT_GUI, &hostGui },
                { CLAP_EXT_PARAMS, &hostParams },
                { CLAP_EXT_STATE, &hostState },
            };

            for (const auto& [name, extension] : extensions)
                if (id != nullptr && std::strcmp (id, name) == 0)
                    return extension;

            return nullptr;
        };
        clap.request_restart = [] (const clap_host_t*) {};
        clap.request_process = [] (const clap_host_t*) {};
        clap.request_callback = [] (const clap_host_t*) {};
    }

    // The single host behind every instance, in both loads of the library. It must stay below the
    // extension tables and its own constructor, and it outlives all Library objects, which are
    // local to runChecks.
    Host host;

    //==============================================================================
    // Streams and event lists over memory.
    struct OutputStream
    {
        // The stream's context is the object's own address, so an OutputStream must stay where it
        // was built: a copy's stream would still write into the original.
        clap_ostream_t stream { this, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                                   auto& bytes = static_cast<OutputStream*> (s->ctx)->bytes;
                                   // Appending lets the plug-in write its record in as many pieces
                                   // as it likes; the result is the same as for one large write.
                                   bytes.insert (bytes.end(), (const unsigned char*) data, (const unsigned char*) data + size);
                                   return (int64_t) size;
                               } };
        std::vector<unsigned char> bytes;
    };

    struct InputStream
    {
        // Only a reference is kept, so the vector has to outlive the stream. In loadRecord it
        // does, because the caller owns it for the whole call.
        explicit InputStream (const std::vector<unsigned char>& b) : bytes (b) {}

        clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                                   auto& self = *static_cast<InputStream*> (s->ctx);
                                   // Hands out no more than is left: with 224 bytes held and 200
                                   // already read, a request for 100 yields 24. The next request
                                   // then yields 0, which tells a CLAP plug-in that the stream has
                                   // ended.
                                   const auto n = std::min ((size_t) size, self.bytes.size() - self.position);
                                   std::memcpy (data, self.bytes.data() + self.position, n);
                                   self.position += n;
                                   return (int64_t) n;
                               } };
        const std::vector<unsigned char>& bytes;
        size_t position = 0;
    };

    // Holds pointers to event headers, not the events, so whoever fills the list keeps the events
    // alive until process() has returned. The list's context is again the object's own address,
    // which rules out copying it.
    struct InputEvents
    {
        std::vector<const clap_event_header_t*> events;

        clap_input_events_t list { this,
                                   [] (const clap_input_events_t* l) { return (uint32_t) static_cast<const InputEvents*> (l->ctx)->events.size(); },
                                   [] (const clap_input_events_t* l, uint32_t i) {
                                       const auto& events = static_cast<const InputEvents*> (l->ctx)->events;
                                       // An index past the end gives null instead of reading
                                       // outside the vector.
                                       return i < events.size() ? events[i] : nullptr;
                                   } };
    };

    // What the plug-in sends back (its editor's gestures) is not this host's concern.
    const clap_output_events_t ignoredOutput { nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };

    //==============================================================================
    // A loaded Lentamo.clap and the instances made from it.
    struct Library
    {
        // Each step depends on the one before: without a module there is no entry, and without an
        // entry that initialises there is no factory. A failure is not reported here; it leaves
        // null pointers, which checkIdentity and open() look at.
        explicit Library (const std::string& path)
            : module (platform::openLibrary (path))
        {
            entry = module != nullptr ? (const clap_plugin_entry_t*) platform::findSymbol (module, "clap_entry") : nullptr;

            // CLAP passes the plug-in's path to init, and get_factory may be called only after
            // init has succeeded.
            if (entry != nullptr && entry->init (path.c_str()))
                factory = (const clap_plugin_factory_t*) entry->get_factory (CLAP_PLUGIN_FACTORY_ID);
        }

        // Instances run code from the module, so they all have to be closed before this destructor
        // unloads it.
        ~Library()
        {
            // A factory exists only if init succeeded, so deinit is never called on an entry that
            // did not initialise. It comes before the unloading, because it is itself code in the
            // module.
            if (factory != nullptr)
                entry->deinit();

            if (module != nullptr)
                platform::closeLibrary (module);
        }

        // Returns an initialised instance that the caller must hand to close(), or null when any
        // step fails.
        const clap_plugin_t* open() const
        {
            if (factory == nullptr)
                return nullptr;

            const auto* plugin = factory->create_plugin (factory, &host.clap, expectedId);

            if (plugin == nullptr)
                return nullptr;

            // Names the instance for timer registrations made during init and is cleared straight
            // afterwards, so that no later registration is booked on the wrong instance.
            host.creating = plugin;
            const auto ok = plugin->init (plugin);
            host.creating = nullptr;

            if (! ok)
            {
                plugin->destroy (plugin);
                return nullptr;
            }

            return plugin;
        }

        // Timers go first, the instance after them. Static, because an instance brings its own
        // destroy function and needs nothing from the Library object except that the module is
        // still loaded.
        static void close (const clap_plugin_t* plugin)
        {
            host.forget (plugin);
            plugin->destroy (plugin);
        }

        platform::Library module;
        const clap_plugin_entry_t* entry = nullptr;
        const clap_plugin_factory_t* factory = nullptr;
    };

    // Null when the plug-in lacks the extension, so callers test the result. The compiler cannot
    // check that the type fits the id: each call has to name a matching pair.
    template <typename Extension>
    const Extension* extension (const clap_plugin_t* plugin, const char* id)
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    // A missing extension and a failed save both give an empty record, which then fails the
    // callers' size check against stateSize.
    std::vector<unsigned char> recordOf (const clap_plugin_t* plugin)
    {
        OutputStream out;
        const auto* state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
        return state != nullptr && state->save (plugin, &out.stream) ? out.bytes : std::vector<unsigned char>();
    }

    bool loadRecord (const clap_plugin_t* plugin, const std::vector<unsigned char>& record)
    {
        InputStream in (record);
        const auto* state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
        return state != nullptr && state->load (plugin, &in.stream);
    }

    // Gives -1 when the value cannot be read. That equals neither the 1 nor the 0.3 expected of
    // the mix, so an unreadable parameter fails those checks too.
    double valueOf (const clap_plugin_t* plugin, clap_id id)
    {
        double value = -1.0;
        const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
        return params != nullptr && params->get_value (plugin, id, &value) ? value : -1.0;
    }

    //==============================================================================
    clap_event_transport_t transportAt (int frame)
    {
        // The song position comes from the shared calculation, so what is sent here follows the
        // same timeline as the blocks.
        const auto position = songPositionAt (frame);
        clap_event_transport_t transport {};
        // Size, time 0 within the block, event space, type and no flags. The transport is valid
        // from the block's first sample.
        transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        // The position, tempo and time signature are declared valid even while stopped; only the
        // playing flag changes at stoppedFrames.
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                          | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | (position.playing ? CLAP_TRANSPORT_IS_PLAYING : 0);
        // CLAP counts beats and seconds in fixed point with 31 fractional bits. Beat 4 is sent as
        // 4 * 2^31 = 8589934592, and rounding rather than truncating keeps the error within half a
        // step.
        transport.song_pos_beats = std::llround (position.beats * (double) CLAP_BEATTIME_FACTOR);
        transport.song_pos_seconds = std::llround (position.samples / sampleRate * (double) CLAP_SECTIME_FACTOR);
        transport.tempo = tempo;
        transport.bar_start = std::llround (position.barStartBeats * (double) CLAP_BEATTIME_FACTOR);
        transport.bar_number = position.bar;
        // Four beats to a bar, matching the division by 4 in songPositionAt; changing one without
        // the other would send bar starts that contradict the time signature.
        transport.tsig_num = 4;
        transport.tsig_denom = 4;
        return transport;
    }

    // Runs the same input through every instance, block by block in turn, as lentamo-vst2host
    // does; with withMixEvent, the mix moves at mixEventFrame, inside a block.
    std::vector<std::vector<float>> render (const std::vector<const clap_plugin_t*>& plugins, const std::vector<float>& input,
                                            bool withMixEvent = false)
    {
        for (const auto* plugin : plugins)
        {
            // Activation gives the rate and the limits from 1 to maxBlockSize frames, which every
            // later block must respect. CLAP requires it before start_processing.
            plugin->activate (plugin, sampleRate, 1, maxBlockSize);
            plugin->start_processing (plugin);
        }

        // Stays empty if no block contains the event, so that the check at the end can tell this
        // from an event at offset 0.
        std::optional<int> eventOffset;
        int blockStart = 0;
        // Transport, event and list live outside the callbacks because process() receives pointers
        // to them. All instances of a block see the same objects.
        clap_event_transport_t transport {};
        clap_event_param_value_t mixEvent {};
        InputEvents events;

        BlockRender block;
        block.beginBlock = [&] (int start, int frames) {
            blockStart = start;
            transport = transportAt (start);

            // Built afresh for each block, so a time stamp from an earlier block cannot linger.
            mixEvent = {};
            mixEvent.header = { sizeof (mixEvent), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            mixEvent.param_id = mixSlot;
            // A value of -1 is CLAP's wildcard. With note, port, channel and key all open, the
            // event sets the parameter for the whole plug-in and not for a single voice.
            mixEvent.note_id = -1;
            mixEvent.port_index = -1;
            mixEvent.channel = -1;
            mixEvent.key = -1;
            mixEvent.value = mixEventValue;

            // Without this the event would be sent again in every block after the one it belongs
            // to.
            events.events.clear();

            // The range includes the block's first frame and excludes its end, so the event falls
            // into one block only, even when it lies on a boundary.
            if (withMixEvent && mixEventFrame >= start && mixEventFrame < start + frames)
            {
                eventOffset = mixEventFrame - start;
                // Event times count from the start of the block: if the block begins 41 frames
                // before mixEventFrame, the time is 41.
                mixEvent.header.time = (uint32_t) *eventOffset;
                events.events.push_back (&mixEvent.header);
            }
        };
        block.process = [&] (size_t p, int frames, float** ins, float** outs) {
            // One stereo port each way with 32-bit samples only: the 64-bit pointer is null,
            // followed by two channels, zero latency and no channel marked as constant.
            clap_audio_buffer_t inBuffer { ins, nullptr, 2, 0, 0 };
            clap_audio_buffer_t outBuffer { outs, nullptr, 2, 0, 0 };

            clap_process_t process {};
            // Starts at 0 again with each render and, unlike the song position, also advances
            // while the transport is stopped.
            process.steady_time = blockStart;
            process.frames_count = (uint32_t) frames;
            process.transport = &transport;
            process.audio_inputs = &inBuffer;
            process.audio_outputs = &outBuffer;
            process.audio_inputs_count = 1;
            process.audio_outputs_count = 1;
            process.in_events = &events.list;
            process.out_events = &ignoredOutput;

            // Set just around the call, so that thread checks made inside process() see the audio
            // thread and those made in the timers afterwards see the main thread.
            host.inProcess = true;
            plugins[p]->process (plugins[p], &process);
            host.inProcess = false;
        };
        // Timers run once per block, after every instance has processed it, never between two
        // instances of the same block.
        block.endBlock = [] { host.idle(); };
        const auto outputs = renderInBlocks (plugins.size(), input, block);

        for (const auto* plugin : plugins)
        {
            // The reverse of the start: CLAP allows deactivation only after processing has
            // stopped. The instances stay alive and can be rendered again.
            plugin->stop_processing (plugin);
            plugin->deactivate (plugin);
        }

        // An offset of 0 would not do, because a plug-in that applies events only at block starts
        // would pass as well. With no block found, the detail shows -1.
        if (withMixEvent)
            expect (eventOffset.has_value() && *eventOffset > 0, "the mix moves in the middle of a block",
                    format ("at sample %g of its block", eventOffset.value_or (-1)));

        return outputs;
    }

    //==============================================================================
    void checkIdentity (const Library& library)
    {
        expect (library.entry != nullptr, "library exports clap_entry");
        expect (library.factory != nullptr, "the entry initialises and gives a plug-in factory");

        if (library.factory == nullptr)
            return;

        // The descriptor is fetched only if the count is exactly one, so a library with none or
        // several fails the identity check through the null pointer.
        const auto* descriptor = library.factory->get_plugin_count (library.factory) == 1
                                     ? library.factory->get_plugin_descriptor (library.factory, 0)
                                     : nullptr;
        expect (descriptor != nullptr && std::strcmp (descriptor->id, expectedId) == 0 && std::strcmp (descriptor->name, "Lentamo") == 0
                    && std::strcmp (descriptor->vendor, "Vornlake") == 0,
                "one plug-in: example.vornlake.lentamo, Lentamo by Vornlake");
    }

    void checkParameters (const clap_plugin_t* plugin)
    {
        const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
        clap_param_info_t bypass {};
        // The bypass is expected right behind the plug-in's own parameters: indices 0 to 47 are
        // its own, index 48 is the bypass, 49 in all. The null test comes first in the chain and
        // protects the calls after it.
        expect (params != nullptr && params->count (plugin) == expectedParameterCount + 1
                    && params->get_info (plugin, expectedParameterCount, &bypass) && (bypass.flags & CLAP_PARAM_IS_BYPASS) != 0,
                "48 parameters and the host's bypass");

        clap_param_info_t info {};
        // get_info takes an index while get_value takes an id. Comparing the two here backs up the
        // other checks, which pass slot numbers as ids.
        expect (params != nullptr && params->get_info (plugin, mixSlot, &info) && info.id == mixSlot
                    && std::strcmp (info.name, "Mix") == 0 && valueOf (plugin, mixSlot) == 1.0,
                "parameter 28 is the mix, at 1");
    }

    // Carries only the window's handle, so the HostWindow must outlive every use the editor makes
    // of it.
    clap_window_t windowOf (const platform::HostWindow& window)
    {
        clap_window_t clapWindow {};
#ifdef _WIN32
        clapWindow.api = CLAP_WINDOW_API_WIN32;
        clapWindow.win32 = window.nativeHandle();
#else
        // The API name tells the plug-in which member of the union to read, so name and handle are
        // always set together.
        clapWindow.api = CLAP_WINDOW_API_X11;
        clapWindow.x11 = (clap_xwnd) (uintptr_t) window.nativeHandle();
#endif
        return clapWindow;
    }

    // Opens the editor in a window of the host's, waits for it to draw, compares its picture and
    // closes it again.
    void checkEditor (const clap_plugin_t* plugin, const std::string& referencePath, const std::string& screenshotPath, int time)
    {
        const auto* gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
        // Declared before the editor is created, so it still exists when the editor is destroyed
        // and closes only on return.
        platform::HostWindow window (editorWidth, editorHeight);
        const auto clapWindow = windowOf (window);
        // Distinguishes the results of the two openings, for instance "editor draws (2)".
        const auto opening = " (" + std::to_string (time) + ")";

        if (gui == nullptr || ! window.isOpen() || ! gui->is_api_supported (plugin, clapWindow.api, false))
        {
            expect (false, "editor opens in a " + std::string (clapWindow.api) + " window" + opening, "no gui, no window or not this window API");
            return;
        }

        uint32_t width = 0, height = 0;
        // False asks for an embedded editor rather than a floating one, as in the support query
        // above.
        const auto created = gui->create (plugin, clapWindow.api, false);
        expect (created && gui->get_size (plugin, &width, &height) && width == (uint32_t) editorWidth && height == (uint32_t) editorHeight,
                "editor is created at 500 x 335" + opening, format ("%g x %g", width, height));

        // Without an editor there is nothing to destroy, so leaving here is complete.
        if (! created)
            return;

        // The parent has to be set before the editor is shown; if embedding fails, show is not
        // called.
        expect (gui->set_parent (plugin, &clapWindow) && gui->show (plugin), "editor embeds in the host's window" + opening);
        // Keeps the plug-ins' timers firing while the window's events are handled, as an editor
        // may rely on them to redraw.
        const auto idle = [] { host.idle(); };

        // A busy machine may take its time to show the window: wait for the first picture, then
        // give the editor half a second more to finish drawing.
        for (int waited = 0; waited < 10000 && colourCount (window.capture()) < 2; waited += 100)
            window.runEvents (idle, 100);

        window.runEvents (idle, 500);

        // Measured from the window itself, not asked of the plug-in, so it can contradict the size
        // that get_size reported.
        const auto size = window.childSize();
        expect (size.width == editorWidth && size.height == editorHeight, "editor opens as a 500 x 335 window" + opening,
                format ("%g x %g", size.width, size.height));

        const auto pixels = window.capture();
        expect (colourCount (pixels) > 1, "editor draws" + opening, format ("%g colours", (double) colourCount (pixels)));

        if (! referencePath.empty())
            compareWithPicture (pixels, size.width, size.height, referencePath, "editor" + opening);

        if (! screenshotPath.empty() && ! pixels.empty())
            platform::writeBitmap (screenshotPath, pixels, size.width, size.height);

        gui->hide (plugin);
        // Every path that got past a successful create arrives here, even after failed checks,
        // because expect only counts and does not stop.
        gui->destroy (plugin);

        // The child window may vanish only once pending events are handled, so this allows up to
        // five seconds in steps of 100 ms and stops as soon as it is gone.
        for (int waited = 0; waited < 5000 && window.hasChild(); waited += 100)
            window.runEvents (idle, 100);

        expect (! window.hasChild(), "editor closes" + opening);
    }

    //==============================================================================
    void runChecks (const Options& options)
    {
        const auto input = makeInput();
        // Lives outside the inner block, because the reloaded library is compared with it after
        // the first one is gone.
        std::vector<float> firstRender;

        {
            // The inner block is what unloads the library: the destructor runs at its closing
            // brace, before the second Library is made.
            Library library (options.plugin);
            expect (library.module != nullptr, "library loads", options.plugin);
            checkIdentity (library);

            const auto* plugin = library.open();
            expect (plugin != nullptr, "the factory makes an instance, which initialises");

            if (plugin == nullptr)
                return;

            checkParameters (plugin);
            // These callbacks are how the format-neutral checks reach the instance. The result of
            // loadRecord is dropped here; exchangeRecords notices a failed load by reading the
            // values and the record back.
            const RecordAccess record { [plugin] { return recordOf (plugin); },
                                        [plugin] (const auto& bytes) { loadRecord (plugin, bytes); },
                                        [plugin] (int slot) { return (float) valueOf (plugin, (clap_id) slot); } };
            exchangeRecords (record, options.saveStatePath, options.loadStatePath);

            // The editor first, while the instance has its defaults and has heard no audio, so that
            // its picture is the same in every build.
            if (! options.editorReference.empty() || ! options.screenshotPath.empty())
                for (int time = 1; time <= 2; ++time)
                    checkEditor (plugin, options.editorReference, time == 1 ? options.screenshotPath : std::string(), time);

            // The second render moves the mix inside a block.
            const AudioRun audio { [&] (bool otherSettings) { return render ({ plugin }, input, otherSettings)[0]; },
                                   "band, 4x, percussive, mix moving",
                                   [plugin] {
                                       // The tolerance covers a mix stored as a float: 0.3 as a
                                       // float is about 0.300000012, far less than a millionth
                                       // away.
                                       expect (std::abs (valueOf (plugin, mixSlot) - mixEventValue) < 1.0e-6, "the mix event sets the mix",
                                               format ("%g", valueOf (plugin, mixSlot)));
                                   } };
            firstRender = checkAudio (record, audio, input, options);

            // The first instance is still open, which makes three at once, although only the two
            // new ones render side by side.
            const auto* second = library.open();
            const auto* third = library.open();
            checkInstancesSideBySide (
                second != nullptr && third != nullptr, [&] { return render ({ second, third }, input); }, firstRender);

            // Closes all instances while the module is still loaded, passing over any that could
            // not be made.
            for (const auto* instance : { third, second, plugin })
                if (instance != nullptr)
                    Library::close (instance);
        }

        // The library unloaded, loaded again: a fresh instance behaves like the first one.
        Library library (options.plugin);
        // Never rendered or loaded with a record before, so its audio has to equal the first
        // instance's render with default settings.
        const auto* plugin = library.open();
        expect (plugin != nullptr, "reloaded library makes an instance");

        if (plugin == nullptr)
            return;

        // The samples are compared exactly: the same binary with the same input and block sequence
        // has to repeat itself.
        expect (recordOf (plugin).size() == stateSize && render ({ plugin }, input)[0] == firstRender,
                "reloaded instance saves its record and renders the same audio");
        Library::close (plugin);
    }
}

int main (int argc, char** argv)
{
    // Only runChecks knows CLAP; options, summary and exit code come from the shared part.
    return checks::runHost (argc, argv,
                            "PLUGIN [--write RENDER] [--compare RENDER] [--save-state RECORD] [--load-state RECORD]"
                            " [--editor REFERENCE_BMP] [--screenshot BMP]",
                            "CLAP test host", runChecks);
}
