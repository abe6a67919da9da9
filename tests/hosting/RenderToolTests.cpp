/*
 * Runs the built render tool as a separate process on a drum signal and judges it by its exit
 * code, its printed messages and the files it leaves. Fixture tests write the signal as a WAV file
 * into a temporary folder, pass that path to the tool, and compare the result with the in-process
 * engine, another format or another block size. Those comparisons are exact, sample by sample or
 * byte by byte, so a rounding difference fails them too. The mapping of parameter texts to values
 * and the play head's song position are checked directly, without the tool.
 */
#include "../reference/DrumSignal.h"
#include "tools/PluginHost.h"
#include "tools/render/ParameterTexts.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    // The exit code stays -1 and the output empty when the program could not be started, so a
    // failed start cannot pass for success.
    struct ToolRun
    {
        int exitCode = -1;
        juce::String output;
    };

    // Collects standard output and standard error in one string, so tests can search error
    // messages whichever stream they were printed to.
    ToolRun runProgram (juce::StringArray arguments)
    {
        juce::ChildProcess process;
        ToolRun run;

        if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        // Reading comes before waiting: a child that fills the pipe blocks until someone reads it,
        // and waiting first could then last the full two minutes.
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    // The array is taken by value, so adding the tool's path at the front and --quiet at the end
    // leaves the caller's list unchanged. The error cases rely on that, as their arguments are
    // const.
    ToolRun runTool (juce::StringArray arguments)
    {
        arguments.insert (0, LENTAMO_RENDER_TOOL);
        arguments.add ("--quiet");
        return runProgram (arguments);
    }

    // Writes 32 bits per sample, which JUCE's WAV format stores as floats, so the tool reads the
    // very samples that the in-process engine gets. With 16 or 24 bits, rounding would break the
    // exact comparisons.
    void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
    {
        // JUCE's file output stream appends to an existing file, so any old one has to go first.
        file.deleteFile();
        auto stream = file.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // A created writer owns the stream and deletes it. Ownership is given up only after the
        // null check; until then the stream is still freed here if no writer was made.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Returns a buffer without channels or samples when the file is missing or unreadable; callers
    // notice by its sample count.
    juce::AudioBuffer<float> readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        juce::AudioBuffer<float> audio;

        if (reader != nullptr)
        {
            audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
        }

        return audio;
    }

    class RenderTool : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Only a unique, unused name comes back from this call; the folder itself is made on
            // the next line. Each test therefore starts with a folder that holds nothing but the
            // input.
            folder = juce::File::createTempFile ("");
            ASSERT_TRUE (folder.createDirectory());
            input = folder.getChildFile ("drums.wav");
            writeFloatWav (input, DrumSignal::make(), DrumSignal::sampleRate);
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File folder, input;
    };
}

TEST (ParameterTexts, EveryChoiceTextMapsToItsStep)
{
    for (juce::String name : { "Loop Length", "Mode", "Fade In", "Fade Out", "Power On", "Solo Band" })
    {
        const auto choices = ParameterTexts::choicesFor (name);
        ASSERT_FALSE (choices.isEmpty()) << name;

        for (int k = 0; k < choices.size(); ++k)
        {
            const auto v = ParameterTexts::toNormalised (name, choices[k]);
            ASSERT_TRUE (v.has_value()) << name << " " << choices[k];

            // The plug-in reads the step back with its choice rule.
            const auto n = choices.size();
            // The small offset keeps a fraction that was rounded just below its step from falling
            // into the one before. "1 bar" is 5/9 of nine choices: (5/9 + 0.00001) * 9 = 5.00009,
            // step 5. Mode "4x" is 1.0 of three choices: 3.00003 would be step 3, and the limit n
            // - 1 makes it 2.
            EXPECT_EQ (juce::jmin ((int) ((*v + 0.00001f) * (float) n), n - 1), k) << name << " " << choices[k];
        }
    }

    EXPECT_EQ (ParameterTexts::choicesFor ("Loop Length").size(), 9);
    EXPECT_EQ (ParameterTexts::choicesFor ("Fade In").size(), 11);
    EXPECT_EQ (*ParameterTexts::toNormalised ("Mode", "4x"), 1.0f);
    // Lower case on purpose: parameter names and choice texts must match whatever their case.
    EXPECT_EQ (*ParameterTexts::toNormalised ("loop length", "1 bar"), 5.0f / 9.0f);
}

TEST (ParameterTexts, NumbersPercentagesAndFrequencies)
{
    struct Case
    {
        const char* name;
        const char* text;
        float expected;
    };

    // Split frequencies count octaves above 25 Hz on a range of 9.5 octaves: 200 Hz is 25 * 2^3,
    // so 3/9.5, and 1.6 kHz is 25 * 2^6, so 6/9.5. "Off" means the end of the range where the
    // split does nothing to its side: 0 for Split Low, 1 for Split High.
    const Case accepted[] = {
        { "Mix", "50%", 0.5f },
        { "Mix", "0.25", 0.25f },
        { "Smooth Length", "0.7", 0.7f },
        { "Split Low", "25Hz", 0.0f },
        { "Split Low", "200Hz", 3.0f / 9.5f },
        { "Split High", "1.6kHz", 6.0f / 9.5f },
        { "Split Low", "Off", 0.0f },
        { "Split High", "off", 1.0f },
        { "Split High", "100%", 1.0f },
    };

    for (const auto& c : accepted)
    {
        const auto v = ParameterTexts::toNormalised (c.name, c.text);
        ASSERT_TRUE (v.has_value()) << c.name << "=" << c.text;
        EXPECT_NEAR (*v, c.expected, 1e-6f) << c.name << "=" << c.text;
    }

    // Values out of range are refused, not clamped: 10 Hz lies below the 25 Hz start, and 30 kHz
    // is about 10.2 octaves above it, past the 9.5 allowed. "nan" needs its own case because
    // common number parsers accept it.
    const std::pair<const char*, const char*> rejected[] = {
        { "Mix", "150%" },
        { "Mix", "-0.1" },
        { "Mix", "loud" },
        { "Mode", "3x" },
        { "Split Low", "10Hz" },
        { "Split High", "30kHz" },
        { "Loop Length", "3 Bars" },
        { "Mix", "nan" },
    };

    for (auto [name, text] : rejected)
        EXPECT_FALSE (ParameterTexts::toNormalised (name, text).has_value()) << name << "=" << text;
}

TEST_F (RenderTool, OutputEqualsTheInProcessEngineForBothBinaries)
{
    const auto referenceFile = folder.getChildFile ("reference.raw");
    // The reference renderer gets the same block size of 512 that the tool is given below.
    const auto reference = runProgram ({ LENTAMO_REFERENCE_RENDER, referenceFile.getFullPathName(), "512" });
    ASSERT_EQ (reference.exitCode, 0) << reference.output;

    juce::MemoryBlock expected;
    ASSERT_TRUE (referenceFile.loadFileAsData (expected));
    const auto* samples = static_cast<const float*> (expected.getData());

    for (juce::String format : { "vst3", "vst2" })
    {
        SCOPED_TRACE (format);
        const auto output = folder.getChildFile ("out-" + format + ".wav");
        const auto run = runTool ({ input.getFullPathName(), output.getFullPathName(), "--format", format,
                                    "--tempo", "120", "--start", "0", "--block", "512" });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto rendered = readAudio (output);
        const auto n = rendered.getNumSamples();
        // The raw file holds the whole left channel, then the whole right one, as floats. This
        // size check must come before the loop, which indexes the reference by the rendered
        // length.
        ASSERT_EQ ((size_t) n * 2 * sizeof (float), expected.getSize());

        int differences = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                differences += rendered.getSample (c, i) != samples[(size_t) c * (size_t) n + (size_t) i] ? 1 : 0;

        EXPECT_EQ (differences, 0);
    }
}

TEST_F (RenderTool, ErrorsExplainThemselvesAndWriteNothing)
{
    const auto output = folder.getChildFile ("out.wav");
    const auto text = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    // Remembered because one case names the input as its own output; a changed size would show
    // that the tool had written to it.
    const auto inputSize = input.getSize();

    struct Case
    {
        juce::StringArray arguments;
        const char* expectedMessage;
    };

    const Case cases[] = {
        { { folder.getChildFile ("missing.wav").getFullPathName(), output.getFullPathName() }, "does not exist" },
        { { text.getFullPathName(), output.getFullPathName() }, "could not be read as audio" },
        { { input.getFullPathName(), input.getFullPathName() }, "would overwrite the input" },
        { { input.getFullPathName(), output.getFullPathName(), "--set", "Volume=1" }, "The parameters are: Power On, Loop Length" },
        { { input.getFullPathName(), output.getFullPathName(), "--set", "Mode=3x" }, "It takes 1.5x, 2x, 4x" },
        { { input.getFullPathName(), output.getFullPathName(), "--tempo", "0" }, "from 1 to 999" },
        { { input.getFullPathName(), output.getFullPathName(), "--tempo", "1000" }, "from 1 to 999" },
        { { input.getFullPathName(), output.getFullPathName(), "--plugin", "/nonexistent/Lentamo.vst3" }, "could not be loaded" },
        { { input.getFullPathName() }, "Name an input file and an output file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runTool (c.arguments);
        // A tool that never started also gives a code other than 0; the message check below tells
        // the two apart, since its output would be empty.
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.contains (c.expectedMessage)) << run.output;
        EXPECT_FALSE (output.exists());
        EXPECT_EQ (input.getSize(), inputSize);
        // The two files are drums.wav and notes.txt, both put there by the test itself.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary files are left behind";
    }
}

TEST_F (RenderTool, PlotsAPictureOfTheRequestedSizeAndRendersTheTail)
{
    const auto output = folder.getChildFile ("out.flac");
    const auto picture = folder.getChildFile ("out.png");
    const auto run = runTool ({ input.getFullPathName(), output.getFullPathName(), "--set", "Loop Length=1/2",
                                "--set", "Mode=4x", "--tail", "1", "--plot", picture.getFullPathName(), "--plot-size", "640x300" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // A missing or broken picture loads as a null image of width 0, so the size checks catch that
    // as well.
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    EXPECT_EQ (image.getWidth(), 640);
    EXPECT_EQ (image.getHeight(), 300);

    const auto rendered = readAudio (output);
    // One second of tail adds 44100 samples to the length of the input.
    EXPECT_EQ (rendered.getNumSamples(), DrumSignal::lengthInSamples + 44100);
    EXPECT_EQ (rendered.getNumChannels(), 2);
}

// Hosts compute each block's song position from the samples played since the start; adding up
// block lengths drifts, and a loop that should restart on a beat restarts a sample late.
TEST (RunningPlayHead, EachBlockStartsExactlyWhereTheSampleCountPutsIt)
{
    struct Case
    {
        double tempo, rate, startBeats;
        int blockSize, blocks;
        double expectedBeats;
    };

    // At 93.75 beats per minute and 48 kHz a beat is 30720 samples, so 240 blocks of 1024 make 8
    // beats, and 45 blocks make 1.5 beats on top of 6.5. At 120 and 44.1 kHz a beat is 22050
    // samples, or 50 blocks of 441, so 400 blocks again give 8.
    const Case cases[] = {
        { 93.75, 48000.0, 0.0, 1024, 240, 8.0 },   // a beat is exactly 30 blocks
        { 93.75, 48000.0, 6.5, 1024, 45, 8.0 },    // from the middle of a bar
        { 120.0, 44100.0, 0.0, 441, 400, 8.0 },
    };

    for (const auto& c : cases)
    {
        PluginHost::RunningPlayHead playHead (c.tempo, c.startBeats, c.rate);

        for (int b = 0; b < c.blocks; ++b)
            playHead.advance (c.blockSize);

        const auto position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());
        // Compared without tolerance, since an error in the last bit is what summing block lengths
        // would cause. The 17 digits in the message make such an error visible.
        EXPECT_EQ (*position->getPpqPosition(), c.expectedBeats)
            << c.tempo << " BPM from beat " << c.startBeats << ": " << juce::String (*position->getPpqPosition(), 17);
    }
}

// The CLAP build renders the same file to the same bytes as the VST3 build, whatever the settings
// and the block size, and lists the same parameters.
TEST_F (RenderTool, ClapFormatWritesTheSameBytesAsVst3)
{
    if (! juce::File (LENTAMO_CLAP_BINARY).existsAsFile())
        GTEST_SKIP() << "the CLAP build " << LENTAMO_CLAP_BINARY << " was not built";

    const juce::StringArray cases[] = {
        { "--block", "512" },
        { "--block", "333", "--start", "2.5", "--set", "Mode=4x", "--set", "Loop Length=1/2", "--set", "Mix=50%" },
    };

    for (const auto& options : cases)
    {
        SCOPED_TRACE (options.joinIntoString (" "));
        // Index 0 receives the VST3 render and index 1 the CLAP render, in the order of the loop
        // below.
        juce::MemoryBlock written[2];
        int i = 0;

        for (juce::String format : { "vst3", "clap" })
        {
            const auto output = folder.getChildFile ("out-" + format + ".wav");
            juce::StringArray arguments { input.getFullPathName(), output.getFullPathName(), "--format", format, "--tempo", "120" };
            arguments.addArray (options);
            const auto run = runTool (arguments);
            ASSERT_EQ (run.exitCode, 0) << run.output;
            ASSERT_TRUE (output.loadFileAsData (written[i++]));
        }

        // Two files with hardly any audio could also be equal, so the size is checked before the
        // comparison counts for anything.
        EXPECT_GT (written[0].getSize(), (size_t) DrumSignal::lengthInSamples);
        EXPECT_TRUE (written[0] == written[1]) << "the CLAP render differs from the VST3 render";
    }

    const auto namesListed = [] (const juce::String& format) {
        const auto run = runTool ({ "--list", "--format", format });
        juce::StringArray names;
        for (const auto& line : juce::StringArray::fromLines (run.output.trim()))
            names.add (line.substring (0, 16).trim());
        return names;
    };

    const auto vst3Names = namesListed ("vst3");
    EXPECT_EQ (vst3Names.size(), 10);
    EXPECT_EQ (namesListed ("clap"), vst3Names);
}

// Live at 64 samples, exported at 4096, cut unevenly at automation points: every format's binary
// writes the bytes it writes in blocks of 512.
TEST_F (RenderTool, EveryBlockPatternWritesTheBytesOfBlocksOf512)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // With a sanitizer a single mixed pattern remains: 3 formats, 3 settings and 2 renders each
    // make 18 runs of the tool, against 72 with the seven patterns below.
    const char* patterns[] = { "1,7,64,333,512,2,97,1500,4096" };
#else
    const char* patterns[] = { "1", "64", "100", "333", "4096", "8192", "1,7,64,333,512,2,97,1500,4096" };
#endif
    const juce::StringArray settings[] = {
        {},
        { "--tempo", "93.7", "--start", "0.37", "--set", "Mode=4x", "--set", "Loop Length=1/16", "--set", "Smooth Length=0" },
        { "--tempo", "140", "--start", "3", "--set", "Mode=1.5x", "--set", "Loop Length=2 Bars", "--set", "Mix=50%",
          "--set", "Split Low=200Hz", "--set", "Smooth Length=1" },
    };

    for (juce::String format : { "vst3", "vst2", "clap" })
    {
        for (const auto& setting : settings)
        {
            const auto render = [&] (const juce::String& blocks) {
                const auto output = folder.getChildFile ("out-" + format + "-" + blocks + ".wav");
                juce::StringArray arguments { input.getFullPathName(), output.getFullPathName(), "--format", format, "--block", blocks };
                arguments.addArray (setting);
                const auto run = runTool (arguments);
                // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda
                // must return one. A failed run then shows up again as a mismatch with the
                // reference.
                EXPECT_EQ (run.exitCode, 0) << run.output;
                juce::MemoryBlock written;
                output.loadFileAsData (written);
                // Deleted after reading, so that the many renders do not pile up in the folder.
                output.deleteFile();
                return written;
            };

            const auto reference = render ("512");
            // Stops the test if the reference holds no real audio, as failed renders would
            // otherwise match it by being empty too.
            ASSERT_GT (reference.getSize(), (size_t) DrumSignal::lengthInSamples);

            for (const auto* pattern : patterns)
                EXPECT_TRUE (render (pattern) == reference)
                    << format << ", blocks of " << pattern << ", " << setting.joinIntoString (" ");
        }
    }
}
