// A small VST 2.4 host of the project's own. It loads the built plug-in as a host application
// does (Lentamo.dll on Windows or under Wine, Lentamo.so on Linux), talks to it only through
// FST's interface declarations, and checks what a host sees: identity, parameters, the saved
// chunk, audio with a playing transport, the editor window, two instances at once, unloading and
// reloading. It prints one line per check and closes with "N passed, N failed".
//
//     lentamo-vst2host PLUGIN [--write RENDER] [--compare RENDER] [--screenshot BMP]
//                             [--save-state RECORD] [--load-state RECORD]
//
// --write saves the rendered audio (interleaved float32 stereo); --compare checks the render
// against one written by another build of the plug-in; --screenshot saves the open editor;
// --save-state saves the instance's record, --load-state loads one that another build saved.
// The editor is always opened here; the other test hosts open it only when asked (--editor,
// --screenshot).

#include "HostChecks.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// FST's VST 2.4 declarations, in a namespace of their own as JUCE keeps them.
namespace Vst2
{
#include "aeffectx.h"
}

namespace
{
    using namespace checks;

    // The full record is four bytes longer than this: a 4-byte state version and then the program,
    // so 4 + 220 = 224. checkChunk compares the two from byte 4 on.
    constexpr int programSize = 220;

    // Ten slots carry a name; the other 38 of the 48 must report the reserved text, so
    // checkParameters also notices a parameter that turns up in a slot meant to be empty.
    const char* parameterName (int index)
    {
        switch (index)
        {
            case 4: return "Power On";
            case 8: return "Loop Length";
            case 12: return "Mode";
            case 16: return "Fade In";
            case 17: return "Fade Out";
            case 20: return "Smooth Length";
            case 24: return "Split Low";
            case 25: return "Split High";
            case 26: return "Solo Band";
            case 28: return "Mix";
            default: return "X (Reserved)";
        }
    }

    // These texts hold for an instance that nobody has touched, so they can be compared only
    // before a parameter is set. They are rounded: the fades' default of 1/11 is 0.0909 and shows
    // as "0.09", the loop length's 0.5556 shows as "0.56".
    const char* defaultText (int index)
    {
        switch (index)
        {
            case 4:
            case 25:
            case 28: return "1.00";
            case 8: return "0.56";
            case 12: return "0.33";
            case 16:
            case 17: return "0.09";
            case 20: return "0.64";
            default: return "0.00";
        }
    }

    //==============================================================================
    // The host's side of the interface: a transport that the render moves, and answers to the
    // plug-in's questions. The plug-in may call back during VSTPluginMain, before any effect
    // pointer exists, so the state is global; this host runs everything on one thread.
    struct Transport
    {
        // Also serves as the previous block's value when render works out whether the transport
        // has just started or stopped.
        bool playing = false;
        // True just for the block in which playing differs from the block before, so the plug-in
        // is told of a start once and not in every block.
        bool changed = false;
        // Song position at the start of the current block; it stays at 0 while the transport is
        // stopped.
        double samplePosition = 0.0;
        // Storage for the answer to audioMasterGetTime. The plug-in receives its address, so it
        // has to outlive the callback and can't be a local variable there.
        Vst2::VstTimeInfo info {};
    };

    // render resets this before it processes audio, so a render doesn't depend on where an earlier
    // one stopped.
    Transport transport;

    // Ignores which effect is asking: all instances see the same transport, which is what lets
    // several of them render the same song position in turn.
    Vst2::VstIntPtr VSTCALLBACK hostCallback (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void* ptr, float)
    {
        switch (opcode)
        {
            case Vst2::audioMasterVersion: return 2400;
            case Vst2::audioMasterGetSampleRate: return (Vst2::VstIntPtr) sampleRate;
            case Vst2::audioMasterGetBlockSize: return maxBlockSize;
            // Says yes without resizing anything. The host's window is already made in the
            // expected editor size, and checkEditor measures the child window itself.
            case Vst2::audioMasterSizeWindow: return 1;

            case Vst2::audioMasterGetTime:
            {
                // Filled anew at each request, so nothing is left over from the last block. The
                // plug-in's own mask of wanted fields is ignored, and the flags below tell it what
                // is there.
                auto& info = transport.info;
                info = {};
                info.sampleRate = sampleRate;
                info.samplePos = transport.samplePosition;
                info.tempo = tempo;
                // Seconds times beats per second gives quarter notes. At 48000 Hz and 120 BPM, for
                // example, sample 120000 is 2.5 seconds in, which is 2.5 * 120 / 60 = 5 quarters.
                info.ppqPos = transport.samplePosition / sampleRate * tempo / 60.0;
                // A 4/4 bar is four quarters long, so position 5 gives floor (1.25) * 4 = 4, the
                // start of the second bar.
                info.barStartPos = std::floor (info.ppqPos / 4.0) * 4.0;
                info.timeSigNumerator = 4;
                info.timeSigDenominator = 4;
                // A plug-in may read the optional fields only if their flag is set. The sample
                // position and sample rate have no flag because VST 2.4 counts them as present in
                // any answer.
                info.flags = Vst2::kVstTempoValid | Vst2::kVstPpqPosValid | Vst2::kVstBarsValid | Vst2::kVstTimeSigValid
                             | (transport.playing ? Vst2::kVstTransportPlaying : 0)
                             | (transport.changed ? Vst2::kVstTransportChanged : 0);
                // The interface returns the structure's address as an integer. The next request
                // overwrites what it points to.
                return (Vst2::VstIntPtr) &info;
            }

            case Vst2::audioMasterGetVendorString:
            case Vst2::audioMasterGetProductString:
                // The text takes 18 bytes with its terminator, well below the 64 characters that
                // VST 2.4 allows for vendor and product strings.
                std::strcpy ((char*) ptr, "Lentamo test host");
                return 1;

            case Vst2::audioMasterCanDo:
                // Zero leaves the question open, as a host does for abilities it doesn't know; it
                // is not the definite no, which would be -1.
                return std::strcmp ((const char*) ptr, "sizeWindow") == 0
                               || std::strcmp ((const char*) ptr, "sendVstTimeInfo") == 0
                           ? 1
                           : 0;

            default:
                // Everything else counts as unsupported, including notices of edits made in the
                // editor, which this host doesn't follow.
                return 0;
        }
    }

    //==============================================================================
    Vst2::VstIntPtr dispatch (Vst2::AEffect* effect, int opcode, int index = 0, Vst2::VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f)
    {
        // The dispatcher is a plain function pointer stored in the effect, so the effect has to be
        // passed along as its own context.
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // Reads one of the plug-in's texts. The dispatcher's return value is ignored, so an opcode
    // that the plug-in doesn't answer gives an empty string and fails the comparison at the
    // caller.
    std::string stringFrom (Vst2::AEffect* effect, int opcode, int index = 0)
    {
        // Zeroed so that the text is terminated even if nothing is written, and larger than the
        // lengths the interface names for these strings.
        char text[256] = {};
        dispatch (effect, opcode, index, 0, text);
        return text;
    }

    // Fetches the saved state as a copy of the host's own. Index 0 asks for the whole record and 1
    // for the current program alone; an empty result means that the plug-in gave no data.
    std::vector<unsigned char> chunkOf (Vst2::AEffect* effect, bool currentProgramOnly)
    {
        // The plug-in doesn't fill a buffer of the host's: it stores the address of its own memory
        // here and returns the size.
        void* data = nullptr;
        const auto size = dispatch (effect, Vst2::effGetChunk, currentProgramOnly ? 1 : 0, 0, &data);

        if (data == nullptr || size <= 0)
            return {};

        // Copied at once, because the memory belongs to the plug-in and another effGetChunk may
        // replace it. checkChunk holds one result while it asks for the next.
        return { (const unsigned char*) data, (const unsigned char*) data + size };
    }

    // Takes the bytes by value because the interface wants a pointer to non-const memory; the
    // caller's record stays as it was whatever the plug-in does with the copy. Index 0 marks it as
    // a whole record.
    void restoreChunk (Vst2::AEffect* effect, std::vector<unsigned char> chunk)
    {
        dispatch (effect, Vst2::effSetChunk, 0, (Vst2::VstIntPtr) chunk.size(), chunk.data());
    }

    //==============================================================================
    // A loaded plug-in library and the instances made from it.
    struct Plugin
    {
        // If the library or its entry point is missing, the members stay null and open returns
        // null, so the constructor itself doesn't report failure. runChecks looks at both members
        // to tell the two cases apart.
        explicit Plugin (const std::string& path)
            : module (platform::openLibrary (path))
        {
            if (module != nullptr)
                entry = (Vst2::AEffect * (*) (Vst2::audioMasterCallback)) platform::findSymbol (module, "VSTPluginMain");
        }

        // Every instance must be closed before this runs, since the effect's functions live in the
        // library that is unloaded here.
        ~Plugin()
        {
            if (module != nullptr)
                platform::closeLibrary (module);
        }

        // Makes an instance and sends effOpen, which has to come before other requests. The caller
        // ends it with close.
        Vst2::AEffect* open()
        {
            // The plug-in may already call hostCallback from inside this call, for instance to ask
            // for the host's version.
            auto* effect = entry != nullptr ? entry (hostCallback) : nullptr;

            if (effect != nullptr)
                dispatch (effect, Vst2::effOpen);

            return effect;
        }

        // effClose makes the plug-in delete the effect, so the pointer is dead afterwards and
        // there is nothing more to free.
        static void close (Vst2::AEffect* effect)
        {
            dispatch (effect, Vst2::effClose);
        }

        platform::Library module;
        // Null if the library didn't load or doesn't export the symbol.
        Vst2::AEffect* (*entry) (Vst2::audioMasterCallback) = nullptr;
    };

    //==============================================================================
    void checkIdentity (Vst2::AEffect* effect)
    {
        // CCONST puts the first character into the top byte: 'Q', 'Z', 'R', '7' are 0x51, 0x5A,
        // 0x52, 0x37, which makes 0x515A5237. Hosts find a project's plug-in by this number, so it
        // has to stay the same from build to build.
        const auto expectedId = (int32_t) CCONST ('Q', 'Z', 'R', '7');

        expect (effect->magic == Vst2::kEffectMagic, "magic number");
        expect (effect->uniqueID == expectedId, "unique ID QZR7, first character in the most significant byte",
                format ("0x%08x", (double) (uint32_t) effect->uniqueID));
        expect (effect->version == 0x10001, "version 0x10001", format ("0x%x", (double) effect->version));
        expect (effect->numParams == expectedParameterCount, "48 parameters", format ("%g", effect->numParams));
        expect (effect->numPrograms == 1, "one program", format ("%g", effect->numPrograms));
        expect (effect->numInputs == 2 && effect->numOutputs == 2, "2 inputs, 2 outputs",
                format ("%g in, %g out", effect->numInputs, effect->numOutputs));

        const auto flags = (int) effect->flags;
        // With this flag a host saves through effGetChunk instead of storing parameter values one
        // by one; chunkOf and restoreChunk rely on it.
        expect ((flags & Vst2::effFlagsProgramChunks) != 0, "state saved as chunks (program chunks flag)");
        expect ((flags & Vst2::effFlagsHasEditor) != 0, "has an editor");
        // render calls processReplacing, which a plug-in offers by the first of these flags. The
        // second would announce a 64-bit version as well.
        expect ((flags & Vst2::effFlagsCanReplacing) != 0 && (flags & Vst2::effFlagsCanDoubleReplacing) == 0,
                "32-bit processing only");
        // Hosts differ in whether they sort plug-ins by the flag or by the category, so both have
        // to agree.
        expect ((flags & Vst2::effFlagsIsSynth) == 0 && dispatch (effect, Vst2::effGetPlugCategory) == Vst2::kPlugCategEffect,
                "an effect, not an instrument");

        expect (stringFrom (effect, Vst2::effGetEffectName) == "Lentamo", "effect name Lentamo");
        expect (stringFrom (effect, Vst2::effGetProductString) == "Lentamo", "product name Lentamo");
        expect (stringFrom (effect, Vst2::effGetVendorString) == "Vornlake", "vendor Vornlake");
        expect (dispatch (effect, Vst2::effGetVstVersion) == 2400, "VST version 2400");
    }

    void checkNoMidi (Vst2::AEffect* effect)
    {
        // Once one query has failed, the && below skips the remaining ones, as the result can no
        // longer change.
        bool allNo = true;

        // Just -1 passes, the definite no. An answer of 0 means "don't know", and a host might
        // then send MIDI anyway.
        for (auto* query : { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                             "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents" })
            allNo = allNo && dispatch (effect, Vst2::effCanDo, 0, 0, (void*) query) == -1;

        expect (allNo, "answers no to every MIDI query");
    }

    void checkParameters (Vst2::AEffect* effect)
    {
        // Mismatches are gathered as text, so one failed check lists every slot that is wrong,
        // such as " 28='Dry'", and the loop runs to its end.
        std::string wrongNames, wrongTexts;

        for (int i = 0; i < expectedParameterCount; ++i)
        {
            const auto name = stringFrom (effect, Vst2::effGetParamName, i);
            const auto text = stringFrom (effect, Vst2::effGetParamDisplay, i);

            if (name != parameterName (i))
                wrongNames += " " + std::to_string (i) + "='" + name + "'";

            if (text != defaultText (i))
                wrongTexts += " " + std::to_string (i) + "='" + text + "'";
        }

        expect (wrongNames.empty(), "parameter names", wrongNames);
        expect (wrongTexts.empty(), "default values as two-decimal texts", wrongTexts);
        expect (stringFrom (effect, Vst2::effGetProgramName) == "Lentamo", "program name Lentamo");

        // 0.257 tells rounding from cutting off: rounded to two decimals it is 0.26, cut off it
        // would be 0.25. The value itself must come back as exactly the same float.
        effect->setParameter (effect, 28, 0.257f);
        const auto text = stringFrom (effect, Vst2::effGetParamDisplay, 28);
        expect (effect->getParameter (effect, 28) == 0.257f && text == "0.26", "a host value reads back",
                "text '" + text + "'");
        // Back to the default of slot 28, which checkChunk expects to find when it saves the
        // defaults.
        effect->setParameter (effect, 28, 1.0f);
    }

    // Expects an instance with its defaults and leaves it so. Between the two it loads a changed
    // record, because saving alone wouldn't show that the plug-in reads what it writes.
    void checkChunk (Vst2::AEffect* effect)
    {
        const auto saved = chunkOf (effect, false);
        expect (saved.size() == stateSize, "saved state is 224 bytes", std::to_string (saved.size()));

        // The checks below read at fixed offsets up to the record's end, so they can't run on one
        // of another size.
        if (saved.size() != stateSize)
            return;

        // Two 32-bit little-endian versions, both 1, and then the name with its terminator, which
        // begins at byte 8.
        const unsigned char header[] = { 1, 0, 0, 0, 1, 0, 0, 0, 'L', 'e', 'n', 't', 'a', 'm', 'o', 0 };
        // The name's field runs on to byte 32, and what the name doesn't use must be zero. The 48
        // floats fill the rest: 32 + 48 * 4 = 224.
        const bool nameIsPadded = std::all_of (saved.begin() + 16, saved.begin() + 32, [] (auto b) { return b == 0; });
        expect (std::equal (std::begin (header), std::end (header), saved.begin()) && nameIsPadded,
                "state and program version 1, name Lentamo");

        std::string wrongValues;

        // Compared without tolerance, since a value has to survive saving bit for bit.
        for (int i = 0; i < expectedParameterCount; ++i)
            if (floatAt (saved, valueOffset (i)) != effect->getParameter (effect, i))
                wrongValues += format (" %g: %.9g", i, floatAt (saved, valueOffset (i)));

        expect (wrongValues.empty(), "saved values are the 48 parameter values", wrongValues);
        // The smoothing default comes out of powf, whose last bit differs between maths libraries.
        const auto smoothBits = bitsOf (floatAt (saved, valueOffset (20)));
        std::printf ("     smoothing default saved as float bits %08X\n", (unsigned) smoothBits);

        // The loop length's bits are the float nearest 5/9. The two patterns for the smoothing are
        // neighbouring floats near 0.6432, and both are accepted.
        expect (bitsOf (floatAt (saved, valueOffset (8))) == 0x3F0E38E4 && (smoothBits == 0x3F24A9DD || smoothBits == 0x3F24A9DE)
                    && floatAt (saved, valueOffset (16)) == 1.0f / 11.0f && floatAt (saved, valueOffset (17)) == 1.0f / 11.0f,
                "saved defaults of loop length, smoothing and fades",
                format ("%.9g, %.9g", floatAt (saved, valueOffset (8)), floatAt (saved, valueOffset (20)))
                    + format (", %.9g, %.9g", floatAt (saved, valueOffset (16)), floatAt (saved, valueOffset (17))));

        const auto program = chunkOf (effect, true);
        expect (program.size() == programSize && std::equal (program.begin(), program.end(), saved.begin() + 4),
                "current program alone is the record's 220-byte program", std::to_string (program.size()));

        // A changed record restores every value and the name, and saves back byte for byte.
        auto changed = withValues (saved, { { 28, 0.25f }, { 12, 0.0f } });
        // Nine bytes: the eight letters and the terminator. "Lentamo" and its own terminator took
        // eight, so nothing of the old name is left and the padding stays zero.
        std::memcpy (changed.data() + 8, "Restored\0", 9);
        restoreChunk (effect, changed);

        expect (effect->getParameter (effect, 28) == 0.25f && stringFrom (effect, Vst2::effGetParamDisplay, 28) == "0.25"
                    && effect->getParameter (effect, 12) == 0.0f && stringFrom (effect, Vst2::effGetProgramName) == "Restored",
                "restoring a saved state sets values and name");
        expect (chunkOf (effect, false) == changed, "a restored state saves back unchanged");

        // Later checks, and the records that runChecks exchanges next, start from the defaults
        // again.
        restoreChunk (effect, saved);
        expect (chunkOf (effect, false) == saved && stringFrom (effect, Vst2::effGetParamDisplay, 28) == "1.00",
                "restoring the first state brings the defaults back");
    }

    // Runs the same input through every instance, block by block in turn: half a second with the
    // transport stopped, then playing from the song's start.
    std::vector<std::vector<float>> render (const std::vector<Vst2::AEffect*>& effects, const std::vector<float>& input)
    {
        for (auto* effect : effects)
        {
            // Rate and block size have to be set while processing is off, as a plug-in prepares
            // its buffers when effMainsChanged switches it on. The rate travels in the float
            // argument, the block size in the integer one.
            dispatch (effect, Vst2::effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
            dispatch (effect, Vst2::effSetBlockSize, 0, maxBlockSize);
            dispatch (effect, Vst2::effMainsChanged, 0, 1);
            dispatch (effect, Vst2::effStartProcess);
        }

        // Starts from a stopped transport at sample 0, so the first block isn't reported as a
        // change.
        transport = {};
        BlockRender block;
        block.beginBlock = [] (int start, int) {
            // A block counts as playing only if it begins at or after stoppedFrames; the one that
            // begins exactly there is at song sample 0.
            const bool playing = start >= stoppedFrames;
            // Must come before the next line, which overwrites the previous block's state.
            transport.changed = playing != transport.playing;
            transport.playing = playing;
            transport.samplePosition = playing ? (double) (start - stoppedFrames) : 0.0;
        };
        block.process = [&effects] (size_t e, int frames, float** ins, float** outs) {
            effects[e]->processReplacing (effects[e], ins, outs, frames);
        };
        const auto outputs = renderInBlocks (effects.size(), input, block);

        // Undoes the start in reverse order. The instances stay open and can be rendered again.
        for (auto* effect : effects)
        {
            dispatch (effect, Vst2::effStopProcess);
            dispatch (effect, Vst2::effMainsChanged, 0, 0);
        }

        return outputs;
    }

    //==============================================================================
    void checkEditor (Vst2::AEffect* effect, const std::string& screenshotPath)
    {
        // The plug-in points this at a rectangle of its own. It is asked for before the editor
        // opens, as a host needs the size to make its window.
        Vst2::ERect* rect = nullptr;
        dispatch (effect, Vst2::effEditGetRect, 0, 0, &rect);
        expect (rect != nullptr && rect->right - rect->left == editorWidth && rect->bottom - rect->top == editorHeight,
                "editor rectangle 500 x 335",
                rect == nullptr ? "none" : format ("%g x %g", rect->right - rect->left, rect->bottom - rect->top));

        // Lives to the end of the function, so the editor is closed before its parent window goes
        // away.
        platform::HostWindow window (editorWidth, editorHeight);

        if (! window.isOpen())
        {
            // Without a display this is one failed check, and the remaining checks in runChecks
            // still take place.
            expect (false, "editor opens", "no window for the editor (is there a display?)");
            return;
        }

        // Hosts send effEditIdle regularly while an editor is open, and the editor may do its
        // redrawing there.
        const auto idle = [effect] { dispatch (effect, Vst2::effEditIdle); };

        // A busy machine may take its time to show the window: wait for the first picture, then
        // give the editor half a second more to finish drawing.
        dispatch (effect, Vst2::effEditOpen, 0, 0, window.nativeHandle());

        // At most 100 rounds of 100 ms, so ten seconds. Fewer than two colours means that the
        // window is still blank or has no picture yet.
        for (int waited = 0; waited < 10000 && colourCount (window.capture()) < 2; waited += 100)
            window.runEvents (idle, 100);

        window.runEvents (idle, 500);

        const auto editor = window.childSize();
        expect (editor.width == editorWidth && editor.height == editorHeight, "editor opens as a 500 x 335 window",
                format ("%g x %g", (double) editor.width, (double) editor.height));

        const auto pixels = window.capture();
        expect (colourCount (pixels) > 1, "editor draws", format ("%g colours", (double) colourCount (pixels)));

        if (! screenshotPath.empty() && ! pixels.empty())
            platform::writeBitmap (screenshotPath, pixels, editor.width, editor.height);

        dispatch (effect, Vst2::effEditClose);

        // The child window may vanish only when further events are handled, so this waits up to
        // five seconds before it counts as a failure.
        for (int waited = 0; waited < 5000 && window.hasChild(); waited += 100)
            window.runEvents (idle, 100);

        expect (! window.hasChild(), "editor closes");
    }

    //==============================================================================
    // Two more instances next to the first, processing in turn, each as if alone.
    void checkInstancesSideBySide (Plugin& plugin, Vst2::AEffect* first, const std::vector<float>& input,
                                   const std::vector<float>& firstRender)
    {
        // Both come from the library that is already loaded, so static data in the plug-in is
        // shared with the first instance, and a mix-up would show as a different render.
        auto* second = plugin.open();
        auto* third = plugin.open();
        // Qualified because this function hides the one of the same name that the using directive
        // brings in.
        checks::checkInstancesSideBySide (
            second != nullptr && third != nullptr && second != first && third != second,
            [&] { return render ({ second, third }, input); }, firstRender);

        if (second == nullptr || third == nullptr)
            return;

        Plugin::close (third);
        Plugin::close (second);
    }

    void runChecks (const Options& options)
    {
        const auto input = makeInput();
        std::vector<float> firstRender;

        {
            // The inner scope unloads the library at its end; without it the second Plugin below
            // would not test a fresh load.
            Plugin plugin (options.plugin);
            expect (plugin.module != nullptr, "library loads", options.plugin);
            expect (plugin.entry != nullptr, "library exports VSTPluginMain");

            auto* effect = plugin.open();
            expect (effect != nullptr, "VSTPluginMain makes an instance");

            if (effect == nullptr)
                return;

            // The order matters from here on: checkParameters and checkChunk need the defaults,
            // and both put them back when they are done.
            checkIdentity (effect);
            checkNoMidi (effect);
            checkParameters (effect);
            checkChunk (effect);
            // Gives the shared checks access to the record through three functions, so they need
            // no knowledge of VST 2.4.
            const RecordAccess record { [effect] { return chunkOf (effect, false); },
                                        [effect] (const auto& chunk) { restoreChunk (effect, chunk); },
                                        [effect] (int slot) { return effect->getParameter (effect, slot); } };
            exchangeRecords (record, options.saveStatePath, options.loadStatePath);

            // The render of a single effect has one output, hence [0]. It is kept as the reference
            // for the instances side by side and for the reloaded library.
            firstRender = checkAudio (record, { [&] (bool) { return render ({ effect }, input)[0]; }, "band, 4x, percussive, mix" }, input, options);
            checkEditor (effect, options.screenshotPath);
            checkInstancesSideBySide (plugin, effect, input, firstRender);
            // Has to happen before the scope ends and Plugin unloads the code that effClose runs.
            Plugin::close (effect);
        }

        // The library unloaded, loaded again: a fresh instance behaves like the first one.
        Plugin plugin (options.plugin);
        auto* effect = plugin.open();
        expect (effect != nullptr && effect->uniqueID == (int32_t) CCONST ('Q', 'Z', 'R', '7'), "reloaded library makes an instance");

        if (effect == nullptr)
            return;

        // The audio is compared sample for sample. Any state that outlived the first instance, or
        // that a new one doesn't initialise, would make the renders differ.
        expect (chunkOf (effect, false).size() == stateSize && render ({ effect }, input)[0] == firstRender,
                "reloaded instance saves its state and renders the same audio");
        Plugin::close (effect);
    }
}

int main (int argc, char** argv)
{
    return checks::runHost (argc, argv, "PLUGIN [--write RENDER] [--compare RENDER] [--screenshot BMP] [--save-state RECORD] [--load-state RECORD]",
                            "test host", runChecks);
}
