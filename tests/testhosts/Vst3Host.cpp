// A small VST3 host of the project's own, for the Windows build under Wine as for Linux: it loads
// the built Lentamo.vst3 bundle as a host application does, talks to it only through the VST3
// interface headers that come with JUCE, and checks what a host sees: the factory and its class,
// the parameters, the saved record, audio with a playing transport in blocks of uneven sizes, the
// editor in the host's window, three instances at once, unloading and loading again. It prints
// one line per check and closes with "N passed, N failed".
//
//     lentamo-vst3host BUNDLE [--write RENDER] [--compare RENDER] [--save-state RECORD]
//                             [--load-state RECORD] [--editor REFERENCE_BMP] [--screenshot BMP]
//
// The options are those of lentamo-claphost.

#include "HostChecks.h"
#include "Platform.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Steinberg
{
    // The headers only declare each interface's iid; these lines define them once for the program.
    // Without them, query and the host's own objects wouldn't link.
    DEF_CLASS_IID (Vst::IComponent)
    DEF_CLASS_IID (Vst::IAudioProcessor)
    DEF_CLASS_IID (Vst::IEditController)
    DEF_CLASS_IID (Vst::IComponentHandler)
    DEF_CLASS_IID (Vst::IConnectionPoint)
    DEF_CLASS_IID (Vst::IHostApplication)
    DEF_CLASS_IID (IPlugView)
    DEF_CLASS_IID (IPlugFrame)
}

namespace
{
    using namespace checks;
    using namespace Steinberg;

    constexpr int mixSlot = 28;   // parameter ids are the slots

    // The host's objects live as long as the program; they count no references.
    template <typename Interface>
    class HostObject : public Interface
    {
    public:
        // Answers for the one interface the object implements and for FUnknown, the base of all of
        // them. Other requests get null and kNoInterface, from which the plug-in can tell that the
        // host lacks the feature.
        tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
        {
            if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            {
                *object = this;
                return kResultOk;
            }

            *object = nullptr;
            return kNoInterface;
        }

        // The constant 1 means that no release by the plug-in can destroy the object. Its lifetime
        // is that of the C++ variable, so a plug-in may use a stream on the stack only during the
        // call that passes it.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    // The context handed to initialize, for the component and the controller alike.
    struct HostApplication : HostObject<Vst::IHostApplication>
    {
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const char text[] = "Lentamo test host";
            // Clears all 128 characters first, so nothing undefined follows the name.
            std::fill (name, name + 128, 0);
            // Copies the terminator too and widens each char to a 16-bit character, which is right
            // for plain ASCII.
            std::copy (std::begin (text), std::end (text), name);
            return kResultOk;
        }

        tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
        {
            *object = nullptr;
            // The host makes no message or attribute objects for the plug-in. The output is set to
            // null as well, so a caller that ignores the result doesn't use a stray pointer.
            return kNotImplemented;
        }
    };

    // Takes notice of edits from the controller and does nothing with them: no value is passed on
    // to the processor and no restart is carried out.
    struct ComponentHandler : HostObject<Vst::IComponentHandler>
    {
        tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
        tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
        tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
        tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
    };

    // Lets the view ask for another size. The request is granted by telling the view its new size,
    // while the host's window stays as it is.
    struct PlugFrame : HostObject<IPlugFrame>
    {
        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
        {
            return view != nullptr && size != nullptr ? view->onSize (size) : kInvalidArgument;
        }
    };

    // These three are handed to the plug-in as plain pointers. As globals they outlive both
    // modules that runChecks loads.
    HostApplication hostApplication;
    ComponentHandler componentHandler;
    PlugFrame plugFrame;

    // A growing buffer with one position for reading and writing. The position stays between 0 and
    // the size: read stops at the end, write extends the buffer and seek clamps.
    class MemoryStream : public HostObject<IBStream>
    {
    public:
        MemoryStream() = default;
        // Holds its own copy of the bytes and stands at their start, ready to be read.
        explicit MemoryStream (std::vector<unsigned char> b) : bytes (std::move (b)) {}

        tresult PLUGIN_API read (void* buffer, int32 size, int32* numRead) override
        {
            // Gives what is left if more is asked for, and nothing for a negative size. With 224
            // bytes and the position at 220, a request for 8 returns 4.
            const auto n = (int32) std::min ((size_t) std::max (size, 0), bytes.size() - position);
            std::memcpy (buffer, bytes.data() + position, (size_t) n);
            position += (size_t) n;

            // The count is optional in the interface, so null is allowed. It is also how a reader
            // learns of the end, because the result is kResultOk even for a short read.
            if (numRead != nullptr)
                *numRead = n;

            return kResultOk;
        }

        tresult PLUGIN_API write (void* buffer, int32 size, int32* numWritten) override
        {
            // Grows the buffer only as far as the write reaches beyond its end: 4 bytes written at
            // position 8 of 10 overwrite two and make the size 12.
            bytes.resize (std::max (bytes.size(), position + (size_t) size));
            std::memcpy (bytes.data() + position, buffer, (size_t) size);
            position += (size_t) size;

            if (numWritten != nullptr)
                *numWritten = size;

            return kResultOk;
        }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            // Any mode other than the first two counts from the end.
            const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position
                                                                          : (int64) bytes.size();
            // A target outside the data lands on the nearest end: with 224 bytes, seeking to 300
            // gives 224, and -10 from the start gives 0. read can therefore subtract the position
            // from the size without wrapping around.
            position = (size_t) std::clamp (base + pos, (int64) 0, (int64) bytes.size());

            if (result != nullptr)
                *result = (int64) position;

            return kResultOk;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            if (pos != nullptr)
                *pos = (int64) position;

            return kResultOk;
        }

        std::vector<unsigned char> bytes;
        size_t position = 0;
    };

    // Asks an object for another of its interfaces. A successful answer carries a reference of its
    // own, which the caller has to release; a null object or a refusal gives null.
    template <typename Interface>
    Interface* query (FUnknown* object)
    {
        void* result = nullptr;
        // The cast from void* is right because queryInterface stores a pointer to exactly the
        // interface that was asked for.
        return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
    }

    //==============================================================================
    // A loaded bundle: the binary for this system inside it, initialised as the module rules say.
    struct Module
    {
        // Each step needs the one before: library, initialisation, factory. If one fails, the rest
        // is skipped and the members keep null or false, which the checks then report.
        explicit Module (const std::string& bundle)
        {
#ifdef _WIN32
            module = platform::openLibrary (bundle + "\\Contents\\x86_64-win\\Lentamo.vst3");
            using Init = bool (*)();
            // On Windows the entry function takes no argument, and the plug-in may refuse by
            // returning false.
            const Init init = module != nullptr ? (Init) platform::findSymbol (module, "InitDll") : nullptr;
            initialised = init != nullptr && init();
#else
            module = platform::openLibrary (bundle + "/Contents/x86_64-linux/Lentamo.so");
            using Init = bool (*) (void*);
            // On Linux the module gets the library's handle as an argument, from which it can find
            // its own files.
            const Init init = module != nullptr ? (Init) platform::findSymbol (module, "ModuleEntry") : nullptr;
            initialised = init != nullptr && init (module);
#endif
            using GetFactory = IPluginFactory* (*) ();
            // The factory may be asked for only after the module has been initialised
            // successfully.
            const GetFactory getFactory = initialised ? (GetFactory) platform::findSymbol (module, "GetPluginFactory") : nullptr;
            factory = getFactory != nullptr ? getFactory() : nullptr;
        }

        // Takes things down in the reverse order: the factory, the module's exit function, the
        // library. The instances have to be closed earlier, since their code is in the library
        // too.
        ~Module()
        {
            if (factory != nullptr)
                factory->release();

            // The exit function is the counterpart of a successful initialisation and must not be
            // called without one.
            if (initialised)
            {
                using Exit = bool (*)();
#ifdef _WIN32
                const auto exit = (Exit) platform::findSymbol (module, "ExitDll");
#else
                const auto exit = (Exit) platform::findSymbol (module, "ModuleExit");
#endif
                if (exit != nullptr)
                    exit();
            }

            if (module != nullptr)
                platform::closeLibrary (module);
        }

        /** The factory's audio effect class. */
        bool findEffect (PClassInfo& info) const
        {
            // A bundle can hold several classes, such as the controller's beside the effect's, so
            // the category decides and not the position. Without a factory the loop doesn't start.
            for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
                if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                    return true;

            // info may now hold the last class that was looked at, so callers go by the result
            // alone.
            return false;
        }

        platform::Library module = nullptr;
        // Tells the destructor whether the exit function is due.
        bool initialised = false;
        // Carries one reference, which the destructor releases.
        IPluginFactory* factory = nullptr;
    };

    // One instance: the component and its processor, and the edit controller, connected.
    struct Instance
    {
        // Each of these three holds a reference that close gives back.
        Vst::IComponent* component = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
        Vst::IEditController* controller = nullptr;

        static Instance* open (const Module& module)
        {
            // The class is looked up again for each instance, as its ID is what the factory makes
            // the object from.
            PClassInfo info {};

            if (! module.findEffect (info))
                return nullptr;

            auto instance = std::make_unique<Instance>();
            void* object = nullptr;

            if (module.factory->createInstance (info.cid, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
                return nullptr;

            instance->component = static_cast<Vst::IComponent*> (object);
            // Must come before other use of the component; the host application is the context it
            // gets.
            instance->component->initialize (&hostApplication);
            // The processor is a further interface of the component and is set up through it, not
            // made by the factory.
            instance->processor = query<Vst::IAudioProcessor> (instance->component);

            TUID controllerId {};
            object = nullptr;

            // The component names the class of its controller, and the factory makes that as a
            // second object. The two halves don't know each other until connect joins them.
            if (instance->component->getControllerClassId (controllerId) == kResultOk
                && module.factory->createInstance (controllerId, Vst::IEditController::iid, &object) == kResultOk && object != nullptr)
            {
                instance->controller = static_cast<Vst::IEditController*> (object);
                instance->controller->initialize (&hostApplication);
                // Set before the two are connected, so the controller has somewhere to report
                // edits from the start.
                instance->controller->setComponentHandler (&componentHandler);
                instance->connect (true);
            }

            if (instance->processor == nullptr || instance->controller == nullptr)
            {
                instance->close();
                return nullptr;
            }

            // The instance now belongs to the caller, who ends it with close.
            return instance.release();
        }

        // Joins or parts the two halves, in both directions, so that either can send messages to
        // the other. If one of them has no connection point, nothing happens.
        void connect (bool connected) const
        {
            auto* componentPoint = query<Vst::IConnectionPoint> (component);
            auto* controllerPoint = query<Vst::IConnectionPoint> (controller);

            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                if (connected)
                {
                    componentPoint->connect (controllerPoint);
                    controllerPoint->connect (componentPoint);
                }
                else
                {
                    componentPoint->disconnect (controllerPoint);
                    controllerPoint->disconnect (componentPoint);
                }
            }

            // query added a reference to each point. It is needed only for this call, and one kept
            // here would hold the plug-in's objects alive after close.
            for (auto* point : { componentPoint, controllerPoint })
                if (point != nullptr)
                    point->release();
        }

        // Parts the halves while both are still alive, then ends the controller and last the
        // component. The processor is released before the component is terminated, because it was
        // obtained from it.
        void close()
        {
            if (controller != nullptr)
            {
                connect (false);
                controller->terminate();
                controller->release();
            }

            if (processor != nullptr)
                processor->release();

            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }

            // The pointer is dead after this call, so runChecks uses no instance once it has been
            // closed.
            delete this;
        }

        /** The component's saved state: the record, then what JUCE keeps of its own. */
        std::vector<unsigned char> state() const
        {
            // The stream starts empty and collects what getState writes; a failed getState gives
            // an empty vector, whatever was written before.
            MemoryStream stream;
            return component->getState (&stream) == kResultOk ? stream.bytes : std::vector<unsigned char>();
        }

        // Cuts the state down to the part that the other plug-in formats save too, so records can
        // be exchanged between them.
        std::vector<unsigned char> record() const
        {
            auto bytes = state();
            // Shortens but doesn't lengthen: a state of 100 bytes stays at 100 and fails the size
            // check, where padding with zeros would hide the fault.
            bytes.resize (std::min (bytes.size(), (size_t) stateSize));
            return bytes;
        }

        /** As a host restores a project: the component, then the controller from the same bytes. */
        void load (const std::vector<unsigned char>& bytes) const
        {
            // Two streams, because reading moves the position: with a shared one the controller
            // would begin where the component stopped.
            MemoryStream forComponent (bytes), forController (bytes);
            component->setState (&forComponent);
            controller->setComponentState (&forController);
        }
    };

    //==============================================================================
    // Runs the same input through every instance, block by block in turn, as lentamo-vst2host does.
    std::vector<std::vector<float>> render (const std::vector<Instance*>& instances, const std::vector<float>& input)
    {
        for (auto* instance : instances)
        {
            // A variable because setBusArrangements takes pointers to arrays, here of one bus in
            // each direction.
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            // VST3 fixes this order: buses and processing setup while the component is inactive,
            // then setActive, and setProcessing last.
            instance->processor->setBusArrangements (&stereo, 1, &stereo, 1);
            instance->component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
            instance->component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

            // maxBlockSize is an upper limit. The blocks may be shorter, and process gets the
            // actual length each time.
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
            instance->processor->setupProcessing (setup);
            instance->component->setActive (true);
            instance->processor->setProcessing (true);
        }

        // Shared by all instances: beginBlock fills it for a block and each process call receives
        // its address.
        Vst::ProcessContext context {};
        BlockRender block;
        block.beginBlock = [&context] (int start, int) {
            // Gives the song position for a block that starts at this frame, with beats and bar
            // start worked out alongside, so the context only needs copying together.
            const auto position = songPositionAt (start);
            context = {};
            // The plug-in may use the musical fields only if their flags are set. These are given
            // while stopped too; playing adds just kPlaying.
            context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid
                            | Vst::ProcessContext::kBarPositionValid | Vst::ProcessContext::kTimeSigValid
                            | (position.playing ? Vst::ProcessContext::kPlaying : 0);
            context.sampleRate = sampleRate;
            context.projectTimeSamples = (int64) position.samples;
            // Counts from the first frame of the render, through the stopped part as well, unlike
            // the song position above.
            context.continousTimeSamples = start;
            context.projectTimeMusic = position.beats;
            context.barPositionMusic = position.barStartBeats;
            context.tempo = tempo;
            context.timeSigNumerator = 4;
            context.timeSigDenominator = 4;
        };
        block.process = [&instances, &context] (size_t n, int frames, float** ins, float** outs) {
            // The bus and process structures live on the stack, so they are valid for this one
            // process call. They describe one stereo bus each way, matching the arrangement set
            // above.
            Vst::AudioBusBuffers inBus, outBus;
            inBus.numChannels = outBus.numChannels = 2;
            inBus.channelBuffers32 = ins;
            outBus.channelBuffers32 = outs;

            // Carries no parameter changes or events, so the plug-in renders with the values it
            // got from its loaded state.
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = frames;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.processContext = &context;
            instances[n]->processor->process (data);
        };
        const auto outputs = renderInBlocks (instances.size(), input, block);

        // Reverse order of the start. The buses stay active, and the instance can be rendered
        // again.
        for (auto* instance : instances)
        {
            instance->processor->setProcessing (false);
            instance->component->setActive (false);
        }

        return outputs;
    }

    //==============================================================================
    std::string ascii (const Vst::String128 text)
    {
        std::string result;

        for (int i = 0; i < 128 && text[i] != 0; ++i)
            result += (char) text[i];

        return result;
    }

    void checkIdentity (const Module& module)
    {
        expect (module.factory != nullptr, "the module initialises and gives a plug-in factory");

        PFactoryInfo factoryInfo {};
        PClassInfo info {};
        // The order of the conditions counts: findEffect fills info, and its name is read only
        // after that has succeeded.
        expect (module.factory != nullptr && module.factory->getFactoryInfo (&factoryInfo) == kResultOk
                    && std::strcmp (factoryInfo.vendor, "Vornlake") == 0 && module.findEffect (info)
                    && std::strcmp (info.name, "Lentamo") == 0,
                "an audio effect class Lentamo by Vornlake");
    }

    void checkParameters (const Instance& instance)
    {
        const auto count = instance.controller->getParameterCount();
        // 49 in all: the 48 of the record and one more for the bypass.
        expect (count == expectedParameterCount + 1, "48 parameters and the host's bypass", format ("%g", count));

        Vst::ParameterInfo info {};
        // Position and ID are both 28, so the list has the record's order at this point. The exact
        // 1.0 holds because nothing has changed the mix yet.
        expect (instance.controller->getParameterInfo (mixSlot, info) == kResultOk && info.id == mixSlot
                    && ascii (info.title) == "Mix" && instance.controller->getParamNormalized (mixSlot) == 1.0,
                "parameter 28 is the mix, at 1");

        const auto state = instance.state();
        const std::string juceData = "JUCEPrivateData";
        // The search begins behind the record. The size is tested first, because on a shorter
        // state the starting iterator would lie beyond the end.
        expect (state.size() > (size_t) stateSize
                    && std::search (state.begin() + stateSize, state.end(), juceData.begin(), juceData.end()) != state.end(),
                "the component's state is the record, then JUCE's own data");
    }

    // Opens the editor in a window of the host's, waits for it to draw, compares its picture and
    // closes it again.
    void checkEditor (const Instance& instance, const std::string& referencePath, const std::string& screenshotPath, int time)
    {
#ifdef _WIN32
        // The type of window handle that the view is asked to accept; it has to fit what
        // nativeHandle returns on the same system.
        const auto* platformType = kPlatformTypeHWND;
#else
        const auto* platformType = kPlatformTypeX11EmbedWindowID;
#endif
        // Marks the checks of each opening, as runChecks opens the editor twice on one instance to
        // see that it survives being closed.
        const auto opening = " (" + std::to_string (time) + ")";
        platform::HostWindow window (editorWidth, editorHeight);
        auto* view = instance.controller->createView (Vst::ViewType::kEditor);

        // createView comes first in the test, since the other questions need a view. The three
        // reasons share one failed check.
        if (view == nullptr || ! window.isOpen() || view->isPlatformTypeSupported (platformType) != kResultTrue)
        {
            expect (false, "editor opens in a " + std::string (platformType) + " window" + opening, "no view, no window or not this window type");

            if (view != nullptr)
                view->release();

            return;
        }

        ViewRect rect {};
        // Set before attaching, so that a view that asks for another size while it opens already
        // has a frame to ask.
        view->setFrame (&plugFrame);
        expect (view->getSize (&rect) == kResultOk && rect.getWidth() == editorWidth && rect.getHeight() == editorHeight,
                "editor view is 500 x 335" + opening, format ("%g x %g", rect.getWidth(), rect.getHeight()));
        expect (view->attached (window.nativeHandle(), platformType) == kResultOk, "editor attaches to the host's window" + opening);

        // Nothing to do: IPlugView has no idle call like VST 2.4's effEditIdle, and handling the
        // window's events is enough.
        const auto idle = [] {};

        // A busy machine may take its time to show the window: wait for the first picture, then
        // give the editor half a second more to finish drawing.
        for (int waited = 0; waited < 10000 && colourCount (window.capture()) < 2; waited += 100)
            window.runEvents (idle, 100);

        window.runEvents (idle, 500);

        // Measured at the window itself, since the rectangle above is only what the view claims.
        const auto size = window.childSize();
        expect (size.width == editorWidth && size.height == editorHeight, "editor opens as a 500 x 335 window" + opening,
                format ("%g x %g", size.width, size.height));

        const auto pixels = window.capture();
        expect (colourCount (pixels) > 1, "editor draws" + opening, format ("%g colours", (double) colourCount (pixels)));

        // The picture is compared only if a reference was given; the checks of size and colours
        // apply in either case.
        if (! referencePath.empty())
            compareWithPicture (pixels, size.width, size.height, referencePath, "editor" + opening);

        if (! screenshotPath.empty() && ! pixels.empty())
            platform::writeBitmap (screenshotPath, pixels, size.width, size.height);

        // removed is the counterpart of attached and has to come while the host's window still
        // exists. The frame is cleared before the last reference goes, so the view keeps no
        // pointer to it.
        view->removed();
        view->setFrame (nullptr);
        view->release();

        // Allows up to five seconds, in steps of 100 ms, for the window system to report that the
        // child is gone.
        for (int waited = 0; waited < 5000 && window.hasChild(); waited += 100)
            window.runEvents (idle, 100);

        expect (! window.hasChild(), "editor closes" + opening);
    }

    //==============================================================================
    void runChecks (const Options& options)
    {
        const auto input = makeInput();
        std::vector<float> firstRender;

        {
            // Declared in an inner scope so that the bundle is unloaded before it is loaded a
            // second time below.
            Module module (options.plugin);
            expect (module.module != nullptr, "the bundle's binary loads", options.plugin);
            checkIdentity (module);

            auto* instance = Instance::open (module);
            expect (instance != nullptr, "the factory makes a component and its controller");

            if (instance == nullptr)
                return;

            // Comes before anything that changes a value, as it expects the mix at its default.
            checkParameters (*instance);
            // The shared checks reach the plug-in through these three functions. Values are
            // written through load and read from the controller, so a controller that missed the
            // restored state is noticed.
            const RecordAccess record { [instance] { return instance->record(); },
                                        [instance] (const auto& bytes) { instance->load (bytes); },
                                        [instance] (int slot) { return (float) instance->controller->getParamNormalized ((Vst::ParamID) slot); } };
            exchangeRecords (record, options.saveStatePath, options.loadStatePath);

            // The editor first, while the instance has its defaults and has heard no audio, so that
            // its picture is the same in every build.
            if (! options.editorReference.empty() || ! options.screenshotPath.empty())
                for (int time = 1; time <= 2; ++time)
                    checkEditor (*instance, options.editorReference, time == 1 ? options.screenshotPath : std::string(), time);

            // Kept as the reference for the two comparisons that follow. The lambda's argument
            // makes no difference here, and [0] picks the output of the single instance.
            firstRender = checkAudio (record, { [&] (bool) { return render ({ instance }, input)[0]; }, "band, 4x, percussive, mix" }, input, options);

            // The first instance stays open meanwhile, so three exist at once in the same module.
            auto* second = Instance::open (module);
            auto* third = Instance::open (module);
            checkInstancesSideBySide (
                second != nullptr && third != nullptr, [&] { return render ({ second, third }, input); }, firstRender);

            // All of them have to be closed before the scope ends, because Module then unloads
            // their code. The null test covers instances that couldn't be made.
            for (auto* each : { third, second, instance })
                if (each != nullptr)
                    each->close();
        }

        // The module unloaded, loaded again: a fresh instance behaves like the first one.
        Module module (options.plugin);
        auto* instance = Instance::open (module);
        expect (instance != nullptr, "reloaded module makes an instance");

        if (instance == nullptr)
            return;

        // The renders must agree sample for sample, so a new load may not depend on anything the
        // first one left behind.
        expect (instance->record().size() == stateSize && render ({ instance }, input)[0] == firstRender,
                "reloaded instance saves its record and renders the same audio");
        // Closed by hand, as module is destroyed on return and an instance doesn't end itself.
        instance->close();
    }
}

int main (int argc, char** argv)
{
    return checks::runHost (argc, argv,
                            "BUNDLE [--write RENDER] [--compare RENDER] [--save-state RECORD] [--load-state RECORD]"
                            " [--editor REFERENCE_BMP] [--screenshot BMP]",
                            "VST3 test host", runChecks);
}
