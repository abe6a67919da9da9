/*
 * Hosts the plug-in and runs a file through it, or lists its parameters. A render checks the
 * files, reads the whole input into memory, loads and prepares the plug-in, applies the settings,
 * processes the audio in place block by block, and then writes the output and the optional plot.
 * The loaded plug-in is shared state: loadPlugin must succeed before the settings, the loop length
 * or the parameters are read. Each step returns a result, and the first failure ends the work with
 * its message.
 */
#include "Renderer.h"
#include "ParameterTexts.h"
#include "WaveformPlot.h"
#include "model/ParameterLaws.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include "tools/PluginHost.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    // These parameters are left out of the listing and cannot be set by name.
    bool isReservedName (const juce::String& name)
    {
        return name == ParameterTable::reservedName || name == "Bypass";
    }

    // The host knows VST 2 as plain "VST"; the other names only need capitals, so "vst3" becomes
    // "VST3".
    juce::String formatNameForHosting (const juce::String& option)
    {
        return option == "vst2" ? "VST" : option.toUpperCase();
    }
}

Renderer::Renderer (const RenderOptions& o) : options (o) {}

juce::File Renderer::pluginBinary() const
{
    // A path given by the user wins over the format's own binaries.
    if (options.plugin != juce::File())
        return options.plugin;

    struct Binaries
    {
        const char* format;
        const char* built;
        const char* installed;   // the copy that scripts/build.sh installs for hosts, in the home folder
    };

    static constexpr Binaries binaries[] = {
        { "vst3", LENTAMO_BUILT_VST3, ".vst3/Lentamo.vst3" },
        { "vst2", LENTAMO_BUILT_VST2, ".vst/Lentamo.so" },
        { "clap", LENTAMO_BUILT_CLAP, ".clap/Lentamo.clap" },
    };

    for (const auto& b : binaries)
    {
        if (options.format != b.format)
            continue;

        // The built binary is preferred. The installed path is returned without a check that it
        // exists, so a missing file shows up when loading.
        const juce::File built (b.built);
        return built.exists() ? built : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (b.installed);
    }

    return {};
}

// Used for both listing and rendering. The largest block is passed on because the plug-in must be
// ready for the longest one in the list.
juce::Result Renderer::loadPlugin (double sampleRate, int numChannels)
{
    juce::String error;
    plugin = PluginHost::load (formatNameForHosting (options.format), pluginBinary(), sampleRate, options.largestBlock(), error);

    if (plugin == nullptr)
        return juce::Result::fail ("The plug-in could not be loaded: " + error
                                   + " Build it with scripts/build.sh, or name a binary with --plugin PATH.");

    // Input and output get the same layout, and it is set before prepareToPlay, as JUCE requires
    // of bus changes.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin->setBusesLayout (layout))
        return juce::Result::fail ("The plug-in does not take " + juce::String (numChannels) + " channels.");

    return juce::Result::ok();
}

// Works through the settings in order and stops at the first bad one; those before it have already
// been applied. A name given twice ends with its later value.
juce::Result Renderer::applySettings()
{
    const auto& parameters = plugin->getParameters();

    for (const auto& [name, text] : options.settings)
    {
        juce::AudioProcessorParameter* target = nullptr;
        juce::StringArray known;

        // Runs over all parameters without stopping at a match, so that the error below can list
        // every name that may be set.
        for (auto* p : parameters)
        {
            const auto parameterName = p->getName (64);
            if (isReservedName (parameterName))
                continue;

            known.add (parameterName);
            if (parameterName.equalsIgnoreCase (name))
                target = p;
        }

        if (target == nullptr)
            return juce::Result::fail ("There is no parameter \"" + name + "\". The parameters are: "
                                       + known.joinIntoString (", ") + ".");

        // The plug-in's own spelling is used from here on, so "loop length" is reported as the
        // parameter names itself.
        const auto canonicalName = target->getName (64);
        const auto value = ParameterTexts::toNormalised (canonicalName, text);

        if (! value)
            return juce::Result::fail ("\"" + text + "\" is not a value of " + canonicalName + ". It takes "
                                       + ParameterTexts::acceptedValues (canonicalName) + ".");

        target->setValueNotifyingHost (*value);
    }

    return juce::Result::ok();
}

// Reads the value back from the plug-in, so it covers both a --set choice and the plug-in's
// default. The stored 0 to 1 value is turned into a step index and then into beats.
double Renderer::loopLengthInBeats() const
{
    const auto& loopLength = ParameterTable::loopLength;

    for (auto* p : plugin->getParameters())
        if (p->getName (64) == loopLength.name)
            return ParameterLaws::loopLengthInBeats (ParameterRecord::choiceIndex (p->getValue(), loopLength.steps));

    // Four beats stand in when the hosted binary has no parameter of that name.
    return 4.0;
}

juce::Result Renderer::listParameters (juce::String& listing)
{
    // No input file sets the rate or channels here, so a fixed stereo setup serves.
    if (auto loaded = loadPlugin (44100.0, 2); loaded.failed())
        return loaded;

    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (64);
        if (! isReservedName (name))
            listing << name.paddedRight (' ', 16) << ParameterTexts::acceptedValues (name)
                    << " (now " << p->getCurrentValueAsText() << ")\n";
    }

    return juce::Result::ok();
}

// Runs before anything is loaded, so a wrong path is reported without the cost of starting the
// plug-in.
juce::Result Renderer::checkFiles() const
{
    if (! options.input.existsAsFile())
        return juce::Result::fail ("The input file " + options.input.getFullPathName() + " does not exist.");

    // Equal paths are caught first. The second test follows symbolic links, so an existing out.wav
    // that points to the input is refused too.
    if (options.output == options.input
        || (options.output.existsAsFile() && options.output.getLinkedTarget() == options.input.getLinkedTarget()))
        return juce::Result::fail ("The output would overwrite the input " + options.input.getFullPathName()
                                   + ". Name another output file.");

    if (! options.output.hasFileExtension ("wav;flac"))
        return juce::Result::fail ("The output must be a .wav or .flac file, not " + options.output.getFileName() + ".");

    if (! options.output.getParentDirectory().isDirectory())
        return juce::Result::fail ("The folder " + options.output.getParentDirectory().getFullPathName()
                                   + " does not exist.");

    return juce::Result::ok();
}

// Fills the summary along the way, so its contents are complete only when the result is ok.
juce::Result Renderer::render (Summary& summary, Progress progress)
{
    if (auto files = checkFiles(); files.failed())
        return files;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return juce::Result::fail ("The input " + options.input.getFullPathName()
                                   + " could not be read as audio (WAV, AIFF, FLAC or Ogg Vorbis).");

    if (reader->numChannels > 2)
        return juce::Result::fail ("The input has " + juce::String (reader->numChannels)
                                   + " channels; Lentamo takes mono or stereo files.");

    const auto rate = reader->sampleRate;
    const auto numChannels = (int) reader->numChannels;
    // Sample positions are ints. Stopping at half their range leaves room for the tail: an hour at
    // 192000 Hz adds 691200000 samples and the sum still fits. Longer input is cut there.
    const auto inputLength = (int) juce::jmin (reader->lengthInSamples, (juce::int64) std::numeric_limits<int>::max() / 2);
    const auto totalLength = inputLength + (int) std::llround (options.tailSeconds * rate);

    // At least one sample is allocated even for an empty input without a tail; the processing loop
    // then does not run at all.
    juce::AudioBuffer<float> audio (numChannels, juce::jmax (1, totalLength));
    // Reading fills only the input's part, so this is what makes the tail silent.
    audio.clear();
    reader->read (&audio, 0, inputLength, 0, true, numChannels > 1);
    // Processing overwrites the buffer, so the plot needs this copy of the untouched input.
    const auto input = audio;

    if (auto loaded = loadPlugin (rate, numChannels); loaded.failed())
        return loaded;

    // Rendering a file is offline work: changes apply at once instead of waiting for a hand on a control.
    plugin->setNonRealtime (true);
    PluginHost::RunningPlayHead playHead (options.tempo, options.startBeats, rate);
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (rate, options.largestBlock());

    // The settings go in before the first block, so they are set before any audio passes through.
    if (auto applied = applySettings(); applied.failed())
        return applied;

    // Read after the settings, so that the plot marks the loop length chosen with --set.
    summary.loopBeats = loopLengthInBeats();
    summary.pluginDescription = plugin->getPluginDescription().name + " " + plugin->getPluginDescription().version
                                + " (" + plugin->getPluginDescription().pluginFormatName + ")";

    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::MidiBuffer midi;

    size_t blocks = 0;

    for (int start = 0; start < totalLength;)
    {
        // The sizes are used in turn and the last block is cut to fit. With 64,100,333 and 600
        // samples the blocks are 64, 100, 333, 64 and 39.
        const auto n = juce::jmin (options.blockSizes[blocks++ % options.blockSizes.size()], totalLength - start);
        // Refers to the samples in the large buffer without copying, so the plug-in's output lands
        // directly in place.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, n);
        plugin->processBlock (block, midi);
        // Moved on only after the block, so during processing the play head shows the position of
        // the block's first sample.
        playHead.advance (n);

        start += n;

        if (progress)
            progress ((double) start / totalLength);
    }

    summary.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    summary.seconds = totalLength / rate;
    plugin->releaseResources();
    // The play head ends with this function while the plug-in stays loaded, so its pointer is
    // cleared.
    plugin->setPlayHead (nullptr);

    // The output follows the input's depth: 32 for floating point, otherwise the file's own bits,
    // or 24 when the reader gives none.
    const auto bits = reader->usesFloatingPointData ? 32 : (reader->bitsPerSample > 0 ? (int) reader->bitsPerSample : 24);

    if (auto written = writeOutput (audio, rate, bits); written.failed())
        return written;

    // Drawn after the audio is in place, so a failed plot reports an error but leaves the finished
    // output file.
    if (options.plot != juce::File())
    {
        WaveformPlot plot (options.plotWidth, options.plotHeight);
        if (auto drawn = plot.write (options.plot, input, audio, rate, options.tempo, options.startBeats, summary.loopBeats);
            drawn.failed())
            return drawn;
    }

    return juce::Result::ok();
}

juce::Result Renderer::writeOutput (const juce::AudioBuffer<float>& audio, double rate, int bitsPerSample) const
{
    const bool flac = options.output.hasFileExtension ("flac");
    std::unique_ptr<juce::AudioFormat> format;

    if (flac)
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // FLAC keeps integers of at most 24 bits; WAV also keeps 32-bit float.
    auto bits = bitsPerSample;
    // A 32-bit float input written as FLAC therefore becomes 24-bit, and so does any other depth
    // that the format does not offer.
    if (! format->getPossibleBitDepths().contains (bits))
        bits = 24;

    // Written beside the target first, so a failure on the way leaves an existing output file as
    // it was.
    juce::TemporaryFile temporary (options.output);

    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail ("Could not write to " + options.output.getParentDirectory().getFullPathName() + ".");

        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(),
                                                                                  bits, {}, 0));
        // Until a writer exists the stream keeps its own owner, so returning here frees it.
        if (writer == nullptr)
            return juce::Result::fail ("Could not write " + juce::String (bits) + "-bit " + format->getFormatName()
                                       + " at " + juce::String (rate) + " Hz.");

        stream.release();   // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return juce::Result::fail ("Writing " + options.output.getFullPathName() + " failed (is the disk full?).");
    }

    // The writer was destroyed at the end of the block above, which finishes the header and closes
    // the file; moving it earlier could put an incomplete file in place.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Could not move the finished file to " + options.output.getFullPathName() + ".");

    return juce::Result::ok();
}
