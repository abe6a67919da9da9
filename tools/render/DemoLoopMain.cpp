// lentamo-demo-loop: writes the synthesised demo loop as a 24-bit stereo WAV file.
#include "DemoLoop.h"
#include <iostream>
#include <juce_audio_formats/juce_audio_formats.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: lentamo-demo-loop OUTPUT.wav\n";
        return 2;
    }

    constexpr double sampleRate = 44100.0;
    const auto audio = DemoLoop::make (sampleRate, 4);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // The audio goes to a temporary file first, so an existing target is replaced only at the end.
    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr ? wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0)
                                                                           : nullptr);
        // When no writer was made, the stream still belongs to its own pointer, which deletes it
        // on return.
        if (writer == nullptr)
        {
            std::cerr << "lentamo-demo-loop: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        // The writer deletes the stream from here on. Both end with this block, which completes
        // the WAV header and closes the file before it is moved.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "lentamo-demo-loop: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
