/*
 * Drives one plug-in instance through the C interface of CLAP while three threads use it at once,
 * then checks that nothing was lost or corrupted. A fake host answers the plug-in's requests and
 * tallies the events sent back, a block event list supplies random parameter changes, and two
 * stream helpers save and load states. The test activates the plug-in, starts an audio thread and
 * a parameter-moving thread, and works on the main thread until the audio thread clears a shared
 * flag. Both threads are joined before the plug-in is deactivated, and the plain tallies are
 * judged after that.
 */
#include "clap/ClapPlugin.h"
#include "model/StateRecord.h"
#include "processor/AudioProcessorBase.h"
#include <array>
#include <atomic>
#include <clap/entry.h>
#include <clap/ext/state.h>
#include <clap/plugin-factory.h>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

// The CLAP layer as a host drives it from its main thread and its audio thread at once, with
// gestures coming from the editor and from a second thread of the host's. Run under ThreadSanitizer it shows any
// access between them that nothing orders.
namespace
{
    constexpr uint32_t maxFrames = 512;
    // Parameter ids 0 to 47 are slots. The main thread draws even slots 0 to 46 and the second
    // writer odd slots 1 to 47, so the two do not hold a gesture on the same slot.
    constexpr clap_id numSlots = 48;

    /** A host with the thread check, the parameter callbacks and timers; what the plug-in sends it
        is counted per slot, on whichever thread the plug-in sends from (one at a time).
    */
    struct ThreadedHost
    {
        // The callbacks are C function pointers and cannot capture, so they find this object again
        // through host_data or ctx. Those pointers hold its address: it must stay where it was
        // built and outlive the plug-in.
        ThreadedHost()
        {
            host.clap_version = CLAP_VERSION;
            host.host_data = this;
            host.name = "threads";
            host.get_extension = [] (const clap_host_t* h, const char* id) { return self (h).extension (id); };
            host.request_restart = [] (const clap_host_t*) {};
            host.request_process = [] (const clap_host_t*) {};
            // A request can come from a thread other than the main one, so it just raises a flag.
            // The test's main loop answers it by calling on_main_thread.
            host.request_callback = [] (const clap_host_t* h) { self (h).callbackWanted = true; };

            threadCheck.is_main_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == self (h).mainThread; };
            threadCheck.is_audio_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == self (h).audioThread.load(); };
            params.rescan = [] (const clap_host_t* h, clap_param_rescan_flags) { ++self (h).rescans; };
            params.clear = [] (const clap_host_t*, clap_id, clap_param_clear_flags) {};
            params.request_flush = [] (const clap_host_t* h) { self (h).flushWanted = true; };
            // The id handed out here is the one the main loop passes to on_timer, so the two
            // sevens must agree.
            timers.register_timer = [] (const clap_host_t* h, uint32_t, clap_id* id) { *id = 7; self (h).timerRegistered = true; return true; };
            timers.unregister_timer = [] (const clap_host_t*, clap_id) { return true; };

            out.ctx = this;
            out.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* event) {
                static_cast<ThreadedHost*> (list->ctx)->received (*event);
                return true;
            };
        }

        static ThreadedHost& self (const clap_host_t* h) { return *static_cast<ThreadedHost*> (h->host_data); }

        // Compares the text of the id, not its address, since the plug-in may hold its own copy of
        // the string. An extension that is not listed gives null, which in CLAP means unsupported.
        const void* extension (const char* id) const
        {
            const std::string name (id);
            return name == CLAP_EXT_THREAD_CHECK    ? (const void*) &threadCheck
                   : name == CLAP_EXT_PARAMS        ? (const void*) &params
                   : name == CLAP_EXT_TIMER_SUPPORT ? (const void*) &timers
                                                    : nullptr;
        }

        // A begin adds one to its slot and an end takes one away, so a balanced slot finishes at
        // 0. A missing end leaves 1, and an end without a begin leaves -1.
        void received (const clap_event_header_t& event)
        {
            if (event.type == CLAP_EVENT_PARAM_VALUE)
            {
                const auto& value = reinterpret_cast<const clap_event_param_value_t&> (event);
                // Once a value is infinite or not a number the flag stays false, so later good
                // values cannot hide it.
                finiteValues = finiteValues && std::isfinite (value.value);
                return;
            }

            const auto id = reinterpret_cast<const clap_event_param_gesture_t&> (event).param_id;

            // The bypass switch has id 48, one past the last counter, so its gestures must be
            // dropped before the array is indexed.
            if (id >= numSlots)
                return;

            if (event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
                ++openGestures[id];
            else if (event.type == CLAP_EVENT_PARAM_GESTURE_END)
                --openGestures[id];
        }

        clap_host_t host {};
        clap_host_thread_check_t threadCheck {};
        clap_host_params_t params {};
        clap_host_timer_support_t timers {};
        clap_output_events_t out {};

        // Whichever thread constructs the host counts as its main thread, so it has to be built on
        // the thread that runs the test.
        const std::thread::id mainThread = std::this_thread::get_id();
        // A default id belongs to no running thread, so the audio-thread check answers false until
        // the audio thread enters its own id. It is atomic because the check may be asked from
        // several threads.
        std::atomic<std::thread::id> audioThread {};
        std::atomic<bool> callbackWanted { false }, flushWanted { false }, timerRegistered { false };
        std::atomic<int> rescans { 0 };

        // Written by the one thread that the plug-in sends to at a time, read after it joined.
        std::array<int, numSlots> openGestures {};
        bool finiteValues = true;
    };

    /** The host's parameter events of one block, in the order of their times. */
    struct BlockEvents
    {
        BlockEvents()
        {
            // A fill adds at most five events, so this storage is not reallocated while blocks are
            // being processed.
            events.reserve (64);
            list.ctx = this;
            list.size = [] (const clap_input_events_t* l) { return (uint32_t) static_cast<BlockEvents*> (l->ctx)->events.size(); };
            list.get = [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
                return &static_cast<BlockEvents*> (l->ctx)->events[i].header;
            };
        }

        // Times only grow, as CLAP requires of an event list, and are held below the block's
        // length. With 300 frames a step is 0 to 100, so five steps could reach 500 and are cut to
        // 299. The block needs at least one frame, because frames - 1 would wrap around at zero.
        void fill (std::mt19937& random, uint32_t frames)
        {
            events.clear();
            uint32_t time = 0;

            for (auto n = random() % 6; n > 0; --n)
            {
                time = std::min (frames - 1, time + (uint32_t) (random() % (frames / 3 + 1)));
                clap_event_param_value_t event {};
                event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
                event.param_id = (clap_id) (random() % (numSlots + 1));   // the bypass switch too
                // In CLAP, -1 is the wildcard: the value applies to the parameter as a whole and
                // not to one note, port, channel or key.
                event.note_id = event.port_index = event.channel = event.key = -1;
                // The remainder runs from 0 to 999, so both ends of the range, 0.0 and 1.0, can
                // occur.
                event.value = (double) (random() % 1000) / 999.0;
                events.push_back (event);
            }
        }

        clap_input_events_t list {};
        std::vector<clap_event_param_value_t> events;
    };

    // The cast is unchecked, so the type must be the one that belongs to the id. An unsupported
    // extension gives null, and save and load use the result without testing it.
    template <typename Extension>
    const Extension* extensionOf (const clap_plugin_t& plugin, const char* id)
    {
        return static_cast<const Extension*> (plugin.get_extension (&plugin, id));
    }

    // The stream takes whatever it is offered and reports the full size, so the plug-in does not
    // meet a partial write here.
    juce::MemoryBlock save (const clap_plugin_t& plugin)
    {
        juce::MemoryBlock block;
        clap_ostream_t stream { &block, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                                   static_cast<juce::MemoryBlock*> (s->ctx)->append (data, (size_t) size);
                                   return (int64_t) size;
                               } };
        extensionOf<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->save (&plugin, &stream);
        return block;
    }

    /** Loads a state the way a host streams it: in pieces of at most a few bytes. */
    bool load (const clap_plugin_t& plugin, const juce::MemoryBlock& block, uint64_t piece)
    {
        struct Reader
        {
            const juce::MemoryBlock& block;
            uint64_t piece, position = 0;
        } reader { block, piece };

        clap_istream_t stream { &reader, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                                   auto& r = *static_cast<Reader*> (s->ctx);
                                   // The smallest of the request, the piece and the remainder is
                                   // copied. A block of 10 bytes read in pieces of 4 arrives as 4,
                                   // 4 and 2, and then 0, which tells the plug-in that the stream
                                   // has ended.
                                   const auto n = std::min ({ size, r.piece, (uint64_t) r.block.getSize() - r.position });
                                   std::memcpy (buffer, static_cast<const char*> (r.block.getData()) + r.position, (size_t) n);
                                   r.position += n;
                                   return (int64_t) n;
                               } };
        return extensionOf<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->load (&plugin, &stream);
    }
}

TEST (ClapThreads, HostMainThreadAudioThreadAndEditorGesturesShareOneInstance)
{
    ThreadedHost test;
    const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE (factory, nullptr);
    const auto* plugin = factory->create_plugin (factory, &test.host, factory->get_plugin_descriptor (factory, 0)->id);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->init (plugin));
    ASSERT_TRUE (test.timerRegistered);

    const auto* params = extensionOf<clap_plugin_params_t> (*plugin, CLAP_EXT_PARAMS);
    const auto* timer = extensionOf<clap_plugin_timer_support_t> (*plugin, CLAP_EXT_TIMER_SUPPORT);
    // Editor gestures have no entry in the C interface, so the test reaches the processor behind
    // the plug-in. A processor of another type makes this reference cast throw.
    auto& processor = dynamic_cast<AudioProcessorBase&> (ClapPlugin::from (plugin).getProcessor());

    // Two states taken before and after a write to slot 28, so the restores in the main loop can
    // alternate between them.
    const auto initial = save (*plugin);
    processor.setParameterFromEditor (28, 0.25f, true);
    const auto other = save (*plugin);

    BlockEvents noEvents;
    std::array<std::vector<float>, 4> buffers;
    for (auto& b : buffers)
        b.resize (maxFrames);
    // Inputs and outputs are separate buffers, so the plug-in is not asked to process in place.
    float* inputs[] = { buffers[0].data(), buffers[1].data() };
    float* outputs[] = { buffers[2].data(), buffers[3].data() };
    bool finiteAudio = true;

    // A few sessions: activated on the main thread, then the audio thread starts processing,
    // flushes while it is stopped, and starts again, while the main thread makes the editor's
    // gestures, saves, restores and runs the plug-in's timer, and a second thread moves parameters.
    for (int session = 0; session < 3; ++session)
    {
        ASSERT_TRUE (plugin->activate (plugin, 44100.0, 1, maxFrames));
        std::atomic<bool> playing { true };

        // The thread borrows the test's locals, so it has to be joined before the session's scope
        // ends. The session number is copied because it seeds the random numbers: each thread
        // repeats its own sequence from run to run, though their interleaving still varies.
        std::thread audio ([&, session] {
            // Entered before start_processing, so the host's thread check already recognises this
            // thread when the plug-in asks.
            test.audioThread = std::this_thread::get_id();
            std::mt19937 random ((unsigned) session);
            BlockEvents events;
            clap_event_transport_t transport {};
            transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
            transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING
                              | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
            transport.tempo = 93.7;
            transport.tsig_num = 7;
            transport.tsig_denom = 8;
            double beats = 0.0;

            for (int run = 0; run < 3; ++run)
            {
                plugin->start_processing (plugin);

                for (int block = 0; block < 150; ++block)
                {
                    const auto frames = 1 + (uint32_t) (random() % maxFrames);
                    events.fill (random, frames);
                    // CLAP carries beats as fixed-point integers, so the running position is
                    // scaled by the factor and rounded.
                    transport.song_pos_beats = (clap_beattime) std::llround (beats * CLAP_BEATTIME_FACTOR);

                    for (uint32_t i = 0; i < frames; ++i)
                        inputs[0][i] = inputs[1][i] = std::sin ((float) i * 0.05f);

                    // Two channels of 32-bit samples. The null stands for the absent 64-bit data,
                    // and the zeros are the latency and the mask of constant channels.
                    clap_audio_buffer_t in { inputs, nullptr, 2, 0, 0 }, out { outputs, nullptr, 2, 0, 0 };
                    clap_process_t process {};
                    process.frames_count = frames;
                    process.transport = &transport;
                    process.audio_inputs = &in;
                    process.audio_outputs = &out;
                    process.audio_inputs_count = process.audio_outputs_count = 1;
                    process.in_events = &events.list;
                    process.out_events = &test.out;
                    plugin->process (plugin, &process);

                    for (uint32_t i = 0; i < frames; ++i)
                        finiteAudio = finiteAudio && std::isfinite (outputs[0][i]) && std::isfinite (outputs[1][i]);

                    // Frames become minutes and then beats: 441 frames are 0.01 s, which at 93.7
                    // beats a minute is about 0.0156 beats. The position runs on through the stops
                    // within a session.
                    beats += frames * transport.tempo / (60.0 * 44100.0);
                }

                // Stopped but active: the host flushes on the audio thread.
                plugin->stop_processing (plugin);
                events.fill (random, maxFrames);
                params->flush (plugin, &events.list, &test.out);
            }

            // The id is withdrawn before the flag falls, so once the main loop sees the end, no
            // thread counts as the audio thread any more.
            test.audioThread = std::thread::id();
            playing = false;
        });

        std::thread secondWriter ([&, session] {
            std::mt19937 random (100u + (unsigned) session);

            // The parameter objects themselves, as any code on a thread of the host's may move them;
            // the odd slots, while the editor's gestures take the even ones (one hand per slot).
            while (playing)
            {
                auto* parameter = processor.getParameters()[1 + 2 * (int) (random() % 24)];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost ((float) (random() % 100) / 99.0f);
                parameter->endChangeGesture();
            }
        });

        std::mt19937 random (200u + (unsigned) session);

        for (int round = 0; playing; ++round)
        {
            const auto slot = 2 * (int) (random() % 24);
            processor.beginParameterGesture (slot);
            processor.setParameterFromEditor (slot, (float) (random() % 100) / 99.0f, true);
            processor.endParameterGesture (slot);

            double value = 0.0;
            char text[64];
            params->get_value (plugin, (clap_id) slot, &value);
            params->value_to_text (plugin, (clap_id) slot, value, text, sizeof (text));

            if (round % 8 == 0)
            {
                // Must stay an EXPECT: a failed ASSERT would return from the test with both
                // threads still joinable, and destroying such a thread ends the program. Restores
                // come every eighth round, with the other state in rounds 0 and 16 and the initial
                // one in rounds 8 and 24, in pieces of 1 to 7 bytes.
                EXPECT_TRUE (load (*plugin, round % 16 == 0 ? other : initial, 1 + random() % 7));
            }

            // The result is dropped. What counts is that the state is read while the other threads
            // are changing it.
            juce::ignoreUnused (save (*plugin));
            timer->on_timer (plugin, 7);

            // The exchange clears the flag before the call, so a request made during
            // on_main_thread is kept for the next round.
            if (test.callbackWanted.exchange (false))
                plugin->on_main_thread (plugin);
        }

        // Both threads still call into the plug-in until they are joined, and CLAP allows
        // deactivation only once processing has stopped. Joining also orders their writes before
        // the plain flags and counters are read below.
        audio.join();
        secondWriter.join();
        plugin->deactivate (plugin);

        // Deactivated, the host flushes on its main thread; what waits still reaches it.
        params->flush (plugin, &noEvents.list, &test.out);
    }

    EXPECT_TRUE (finiteAudio);
    EXPECT_TRUE (test.finiteValues);
    EXPECT_GT (test.rescans.load(), 0) << "the restores asked the host to read the values again";

    // Every gesture that the host heard begin has ended.
    for (clap_id slot = 0; slot < numSlots; ++slot)
        EXPECT_EQ (test.openGestures[slot], 0) << slot;

    // A fresh record has to accept the last save, which shows that the mixed writes and restores
    // left a state that can still be read.
    StateRecord record;
    const auto last = save (*plugin);
    EXPECT_TRUE (record.restoreState (last.getData(), last.getSize()));

    plugin->destroy (plugin);
}
