/*
 * Checks a plug-in without knowing its format: the host passes callbacks that save, load and
 * render, and the code here supplies the input, cuts it into blocks and judges the results.
 * runHost parses the options, runs the host's checks and turns the outcome into an exit code. Each
 * check ends in expect, which counts it in two counters shared by the whole program, and finish
 * reads them last. Test signal, song position and block sequence depend only on fixed numbers, so
 * renders of different builds can be compared sample by sample.
 */
#include "HostChecks.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

namespace checks
{
    namespace
    {
        // Plain integers without locking, so expect is to be called from one thread.
        int passedCount = 0, failedCount = 0;
    }

    void expect (bool ok, const std::string& check, const std::string& detail)
    {
        if (ok)
            ++passedCount;
        else
            ++failedCount;

        // The detail is printed only for a failed check. The flush after it keeps the lines so far
        // visible if the plug-in brings the process down later.
        std::printf ("%s %s%s%s\n", ok ? "ok  " : "FAIL", check.c_str(),
                     (ok || detail.empty()) ? "" : ": ", ok ? "" : detail.c_str());
        std::fflush (stdout);
    }

    bool parseOptions (int argc, char** argv, Options& options)
    {
        // Maps each option to the member it fills, so a new option with a value needs only a line
        // here and a field in Options.
        const std::pair<const char*, std::string Options::*> valued[] = {
            { "--write", &Options::writePath },
            { "--compare", &Options::comparePath },
            { "--save-state", &Options::saveStatePath },
            { "--load-state", &Options::loadStatePath },
            { "--editor", &Options::editorReference },
            { "--screenshot", &Options::screenshotPath },
        };

        for (int i = 1; i < argc; ++i)
        {
            const std::string argument = argv[i];
            const auto known = std::find_if (std::begin (valued), std::end (valued),
                                             [&argument] (const auto& option) { return argument == option.first; });

            // An option takes the next argument whatever it looks like and skips it. An option at
            // the very end has no value and a second bare argument has no meaning; both reach the
            // last branch and reject the command line.
            if (known != std::end (valued) && i + 1 < argc)
                options.*(known->second) = argv[++i];
            else if (known == std::end (valued) && options.plugin.empty())
                options.plugin = argument;
            else
                return false;
        }

        return ! options.plugin.empty();
    }

    int passed() { return passedCount; }
    int failed() { return failedCount; }

    int finish()
    {
        std::printf ("%d passed, %d failed\n", passedCount, failedCount);
        // A run without a single check counts as failed, so a host that stops before checking
        // anything cannot report success.
        return failedCount == 0 && passedCount > 0 ? 0 : 1;
    }

    // Both values are passed as doubles, so the pattern may use only floating-point conversions
    // such as %g; a second value it does not mention is ignored. Text beyond 255 characters is cut
    // off.
    std::string format (const char* pattern, double a, double b)
    {
        char text[256];
        std::snprintf (text, sizeof (text), pattern, a, b);
        return text;
    }

    //==============================================================================
    float floatAt (const std::vector<unsigned char>& bytes, size_t offset)
    {
        float value;
        // Copying the bytes works at any alignment. The caller makes sure that four bytes exist
        // from the offset on.
        std::memcpy (&value, bytes.data() + offset, sizeof (value));
        return value;
    }

    uint32_t bitsOf (float value)
    {
        // Comparing bits is stricter than comparing values: 0.0 and -0.0 are equal as floats but
        // differ here.
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    std::vector<unsigned char> withValues (std::vector<unsigned char> state,
                                           std::initializer_list<std::pair<int, float>> values)
    {
        // A record of another size is returned untouched, which avoids writing outside it and
        // leaves the wrong size for the caller's check to find.
        if (state.size() == stateSize)
            for (const auto& [slot, value] : values)
                std::memcpy (state.data() + valueOffset (slot), &value, sizeof (value));

        return state;
    }

    std::vector<unsigned char> changedRecord (std::vector<unsigned char> record)
    {
        auto changed = withValues (std::move (record), { { changedSlot, changedValue }, { 12, 0.0f } });

        // Nine bytes are the eight letters and one terminating zero; the bytes behind them keep
        // what the record held.
        if (changed.size() == stateSize)
            std::memcpy (changed.data() + 8, "Restored\0", 9);

        return changed;
    }

    std::vector<unsigned char> readFile (const std::string& path)
    {
        // A file that cannot be opened reads as empty, so callers recognise it by its size.
        std::ifstream file (path, std::ios::binary);
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }

    void writeFile (const std::string& path, const std::vector<unsigned char>& bytes, const std::string& what)
    {
        std::ofstream file (path, std::ios::binary);
        file.write ((const char*) bytes.data(), (std::streamsize) bytes.size());
        expect (file.good(), what + " written to " + path);
    }

    void exchangeRecords (const RecordAccess& instance, const std::string& savePath, const std::string& loadPath)
    {
        // Kept for the end of the function, where it undoes the loading of the other record.
        const auto own = instance.save();
        expect (own.size() == stateSize, "saved record is 224 bytes", std::to_string (own.size()));

        if (! savePath.empty())
            writeFile (savePath, own, "saved record");

        if (loadPath.empty())
            return;

        // Changed before loading, so that the check cannot pass merely because the file holds the
        // values the instance already has.
        const auto other = changedRecord (readFile (loadPath));
        expect (other.size() == stateSize, "the record in " + loadPath + " is 224 bytes", std::to_string (other.size()));

        instance.load (other);
        // Read through the parameter, not the record: an instance that stored the bytes without
        // applying them would fail here.
        const auto value = instance.value (changedSlot);
        expect (value == changedValue, "a record from " + loadPath + " sets the values it holds", format ("mix %g", value));
        expect (instance.save() == other, "a record from " + loadPath + " saves back byte for byte");

        // Puts the instance back as it was, since the checks that follow start from its own
        // settings.
        instance.load (own);
        expect (instance.save() == own, "the instance's own record loads again");
    }

    //==============================================================================
    std::vector<float> makeInput()
    {
        // Interleaved: frame n has its left sample at 2n and its right one at 2n + 1.
        std::vector<float> input ((size_t) totalFrames * 2);
        // The oscillators and the noise are unsigned 32-bit integers, whose wrap-around is defined
        // and the same in every build. Read as signed, a steadily growing phase becomes a
        // sawtooth.
        uint32_t phaseLeft = 0, phaseRight = 0x40000000u, noise = 12345u;
        float burst = 0.0f;
        const auto framesPerBeat = (int) (sampleRate * 60.0 / tempo);

        for (int n = 0; n < totalFrames; ++n)
        {
            phaseLeft += 21424000u;    // about 220 Hz
            phaseRight += 14310000u;   // about 147 Hz
            noise = noise * 1664525u + 1013904223u;

            // A new burst starts on each beat of the song's tempo, beginning with frame 0.
            if (n % framesPerBeat == 0)
                burst = 0.4f;

            // Decays before it is used, so the first sample has 0.4 * 0.9993 = 0.39972. The level
            // halves about every 990 frames.
            burst *= 0.9993f;
            const auto noiseSample = (float) (int32_t) noise * (1.0f / 2147483648.0f) * burst;

            // Dividing by 2^31 brings the signed phase to between -1 and 1. The noise is added on
            // the left and subtracted on the right, so the channels differ, and the peaks stay
            // within 0.7 and 0.65.
            input[(size_t) n * 2] = (float) (int32_t) phaseLeft * (0.3f / 2147483648.0f) + noiseSample;
            input[(size_t) n * 2 + 1] = (float) (int32_t) phaseRight * (0.25f / 2147483648.0f) - noiseSample;
        }

        return input;
    }

    SongPosition songPositionAt (int frame)
    {
        SongPosition position;
        position.playing = frame >= stoppedFrames;
        // The song stands at 0 until the transport starts and counts from there, so the first
        // playing frame is position 0 too.
        position.samples = position.playing ? (double) (frame - stoppedFrames) : 0.0;
        position.beats = position.samples / sampleRate * tempo / 60.0;
        // Bars count from 0 and have four beats: beat 10 lies in bar 2, which starts at beat 8.
        position.bar = (int) std::floor (position.beats / 4.0);
        position.barStartBeats = position.bar * 4.0;
        return position;
    }

    int blockFramesAt (int start, size_t blockIndex)
    {
        // The sizes repeat in turn, and the last block shrinks to what is left. start must lie
        // below totalFrames, or the result would not be positive and the render loop would not
        // advance.
        auto frames = std::min (blockSizes[blockIndex % std::size (blockSizes)], totalFrames - start);

        // Cuts a block at the transport's start, so a block is either wholly stopped or wholly
        // playing: 100 frames before that point, a size of 512 becomes 100.
        if (start < stoppedFrames)
            frames = std::min (frames, stoppedFrames - start);

        return frames;
    }

    std::vector<std::vector<float>> renderInBlocks (size_t instances, const std::vector<float>& input, const BlockRender& block)
    {
        std::vector<std::vector<float>> outputs (instances, std::vector<float> (input.size()));
        // One set of channel buffers serves all instances, so no entry of blockSizes may exceed
        // maxBlockSize.
        std::vector<float> inL (maxBlockSize), inR (maxBlockSize), outL (maxBlockSize), outR (maxBlockSize);
        size_t blockIndex = 0;

        for (int start = 0; start < totalFrames;)
        {
            const auto frames = blockFramesAt (start, blockIndex++);
            // Called once per block and before any instance, so that all of them get the same
            // transport and events.
            block.beginBlock (start, frames);

            for (size_t n = 0; n < instances; ++n)
            {
                // Filled again for each instance, because the plug-in gets writable pointers and
                // could change the input for the next one.
                for (int i = 0; i < frames; ++i)
                {
                    inL[(size_t) i] = input[(size_t) (start + i) * 2];
                    inR[(size_t) i] = input[(size_t) (start + i) * 2 + 1];
                }

                float* ins[] = { inL.data(), inR.data() };
                float* outs[] = { outL.data(), outR.data() };
                block.process (n, frames, ins, outs);

                for (int i = 0; i < frames; ++i)
                {
                    outputs[n][(size_t) (start + i) * 2] = outL[(size_t) i];
                    outputs[n][(size_t) (start + i) * 2 + 1] = outR[(size_t) i];
                }
            }

            block.endBlock();
            start += frames;
        }

        return outputs;
    }

    std::vector<unsigned char> withOtherSettings (const std::vector<unsigned char>& defaults)
    {
        // Slots not listed keep the values of the given record. The mix in slot 28 goes to 0.7, so
        // the dry signal is heard as well.
        return withValues (defaults, { { 8, 1.0f / 9.0f }, { 12, 1.0f }, { 20, 0.2f }, { 24, 0.3f }, { 25, 0.7f }, { 28, 0.7f } });
    }

    std::vector<float> checkAudio (const RecordAccess& instance, const AudioRun& run, const std::vector<float>& input,
                                   const Options& options)
    {
        // Rendered before any other settings are loaded, as the reference for the side-by-side and
        // reload checks.
        const auto firstRender = run.render (false);
        checkRender (input, firstRender, "defaults");

        const auto defaults = instance.save();
        instance.load (withOtherSettings (defaults));
        auto bothRenders = run.render (true);
        checkRender (input, bothRenders, run.otherSettingsName);
        // Has to come before the defaults are loaded again, because it looks at what the second
        // render left in the instance.
        run.afterOtherSettings();
        instance.load (defaults);
        // The default render goes in front, so a written file holds both renders one after the
        // other and has twice the samples of one.
        bothRenders.insert (bothRenders.begin(), firstRender.begin(), firstRender.end());

        if (! options.writePath.empty())
            writeRender (options.writePath, bothRenders);

        if (! options.comparePath.empty())
            compareRenders (bothRenders, options.comparePath);

        return firstRender;
    }

    void checkInstancesSideBySide (bool bothMade, const std::function<std::vector<std::vector<float>>()>& renderBoth,
                                   const std::vector<float>& firstRender)
    {
        expect (bothMade, "three instances at once");

        if (! bothMade)
            return;

        // Compared exactly: any state shared between the two instances would make at least one
        // differ from the instance that rendered alone.
        const auto outputs = renderBoth();
        expect (outputs[0] == firstRender && outputs[1] == firstRender,
                "instances side by side render exactly what one instance renders");
    }

    int runHost (int argc, char** argv, const char* usage, const char* hostName, const std::function<void (const Options&)>& runChecks)
    {
        Options options;

        if (! parseOptions (argc, argv, options))
        {
            // Exit code 2 marks a wrong command line, apart from the 0 and 1 that finish returns
            // for the checks.
            std::fprintf (stderr, "usage: %s %s\n", argv[0], usage);
            return 2;
        }

        std::printf ("Checking %s (%s build of the %s)\n", options.plugin.c_str(), platform::name, hostName);
        runChecks (options);
        return finish();
    }

    void checkRender (const std::vector<float>& input, const std::vector<float>& output, const std::string& settings)
    {
        const bool finite = std::all_of (output.begin(), output.end(), [] (float x) { return std::isfinite (x); });
        expect (finite, "rendered audio is finite (" + settings + ")");

        double playingDifference = 0.0;

        // Starts at the first sample of the playing part, times two for the interleaved channels,
        // so a change during the stopped part does not count.
        for (size_t i = (size_t) stoppedFrames * 2; i < output.size() && i < input.size(); ++i)
            playingDifference = std::max (playingDifference, (double) std::abs (output[i] - input[i]));

        expect (playingDifference > 0.01, "the playing transport slows the audio down (" + settings + ")",
                format ("largest change %g", playingDifference));
    }

    namespace
    {
        std::vector<float> readRender (const std::string& path)
        {
            const auto bytes = readFile (path);
            // Leftover bytes that do not fill a float are dropped: 10 bytes give 2 samples.
            std::vector<float> samples (bytes.size() / sizeof (float));
            std::memcpy (samples.data(), bytes.data(), samples.size() * sizeof (float));
            return samples;
        }
    }

    void writeRender (const std::string& path, const std::vector<float>& samples)
    {
        std::ofstream file (path, std::ios::binary);
        // Raw interleaved floats in the machine's own byte order without a header, just as
        // readRender takes them.
        file.write ((const char*) samples.data(), (std::streamsize) (samples.size() * sizeof (float)));
        expect (file.good(), "render written to " + path);
    }

    void compareRenders (const std::vector<float>& output, const std::string& referencePath)
    {
        const auto reference = readRender (referencePath);

        // Also catches a reference that could not be read, which has 0 samples, and keeps the loop
        // below within both vectors.
        if (reference.size() != output.size())
        {
            expect (false, "same audio as the other build", "the reference has " + std::to_string (reference.size()) + " samples");
            return;
        }

        double largest = 0.0;
        size_t identical = 0, worst = 0;

        for (size_t i = 0; i < output.size(); ++i)
        {
            const auto difference = std::abs ((double) output[i] - (double) reference[i]);
            identical += bitsOf (output[i]) == bitsOf (reference[i]) ? 1 : 0;

            if (difference > largest)
            {
                largest = difference;
                worst = i;
            }
        }

        // Two samples make a frame, so sample 7 is reported as frame 3.
        std::printf ("     compared with %s: %zu of %zu samples bit-identical, largest difference %g (frame %zu)\n",
                     referencePath.c_str(), identical, output.size(), largest, worst / 2);
        expect (largest <= crossBuildTolerance, "same audio as the other build, within 1e-6",
                format ("largest difference %g", largest));
    }

    //==============================================================================
    size_t colourCount (const std::vector<uint32_t>& pixels)
    {
        // No picture at all counts as 0 colours and a blank one as 1, so a caller asking for 2
        // waits for real drawing.
        return std::set<uint32_t> (pixels.begin(), pixels.end()).size();
    }

    namespace
    {
        // A 24-bit BMP as the test hosts write it: rows from the bottom up, blue, green, red.
        bool readBitmap (const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
        {
            const auto file = readFile (path);

            // The two headers of such a BMP take 54 bytes; checking this first makes the fixed
            // offsets below readable.
            if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
                return false;

            // Joins bytes with the lowest first: F4 01 gives 0x01F4 = 500.
            const auto get = [&file] (size_t offset, int bytes) {
                uint32_t value = 0;

                for (int i = 0; i < bytes; ++i)
                    value |= (uint32_t) file[offset + (size_t) i] << (8 * i);

                return value;
            };

            width = (int) get (18, 4);
            height = (int) get (22, 4);
            // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and occupy
            // 16.
            const auto rowBytes = (size_t) ((width * 3 + 3) & ~3);

            // Comes before the pixels are read, so a shortened file is rejected and not read past
            // its end. A negative height, which marks rows stored from the top, is rejected too.
            if (get (28, 2) != 24 || width <= 0 || height <= 0 || file.size() < 54 + rowBytes * (size_t) height)
                return false;

            pixels.resize ((size_t) (width * height));

            // Turns the picture the right way up: the first row comes from the end of the file.
            // Blue is stored first, so each pixel becomes 0xRRGGBB.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[(size_t) (y * width + x)] = get (54 + (size_t) (height - 1 - y) * rowBytes + (size_t) x * 3, 3);

            return true;
        }

        // Each channel is compared by itself, since a difference of the whole numbers would weigh
        // red far more than blue. The top byte is ignored.
        bool nearlyEqual (uint32_t a, uint32_t b)
        {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > pixelChannelTolerance)
                    return false;

            return true;
        }
    }

    void compareWithPicture (const std::vector<uint32_t>& pixels, int width, int height, const std::string& referencePath,
                             const std::string& what)
    {
        std::vector<uint32_t> reference;
        int referenceWidth = 0, referenceHeight = 0;

        if (! readBitmap (referencePath, reference, referenceWidth, referenceHeight)
            || referenceWidth != width || referenceHeight != height || pixels.size() != reference.size())
        {
            expect (false, what + " matches the other build's picture", "no picture of the same size in " + referencePath);
            return;
        }

        // The two counts need not add up to the total: a pixel that is slightly off but within the
        // tolerance is in neither.
        size_t identical = 0, different = 0;

        for (size_t i = 0; i < pixels.size(); ++i)
        {
            identical += pixels[i] == reference[i] ? 1 : 0;
            different += nearlyEqual (pixels[i], reference[i]) ? 0 : 1;
        }

        // The division is sound because readBitmap accepts only pictures with a positive width and
        // height, and both pictures have equally many pixels by now.
        const auto share = (double) different / (double) pixels.size();
        std::printf ("     compared with %s: %zu of %zu pixels identical, %zu (%.2f %%) off by more than %d in a channel\n",
                     referencePath.c_str(), identical, pixels.size(), different, 100.0 * share, pixelChannelTolerance);
        expect (share <= differentPixelShare, what + " matches the other build's picture but for the text's edges",
                format ("%.2f %% of the pixels differ", 100.0 * share));
    }
}
