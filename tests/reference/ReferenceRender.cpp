// Renders the drum signal through the plug-in's processor in this process and writes the
// output as raw float32 samples (left channel, then right). The hosting tests compare the
// built binaries against it.
#include "DrumSignal.h"
#include "processor/AudioProcessor.h"
#include <cstdlib>

namespace
{
    class MovingPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (DrumSignal::tempo);
            info.setPpqPosition ((double) samplesPlayed * DrumSignal::tempo / (60.0 * DrumSignal::sampleRate));
            info.setIsPlaying (true);
            return info;
        }

        // The same position as the hosting tool's play head gives, from the sample count.
        void advance (int n) { samplesPlayed += n; }

        juce::int64 samplesPlayed = 0;
    };
}

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: %s OUTPUT.raw [BLOCKSIZE]\n", argv[0]);
        return 2;
    }

    // Without a block size the signal goes in uneven blocks; with one, in blocks of that size,
    // rendered offline as the render tool does.
    const auto blockSize = argc == 3 ? std::atoi (argv[2]) : 0;

    juce::ScopedJuceInitialiser_GUI juce;
    AudioProcessor processor;
    MovingPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (DrumSignal::sampleRate, 1300);
    processor.prepareToPlay (DrumSignal::sampleRate, 1300);

    auto signal = DrumSignal::make();

    if (blockSize > 0)
    {
        processor.setNonRealtime (true);
        DrumSignal::renderInBlocks (processor, playHead, signal, blockSize);
    }
    else
    {
        DrumSignal::render (processor, playHead, signal);
    }

    processor.setPlayHead (nullptr);

    juce::FileOutputStream out { juce::File (argv[1]) };
    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return 1;

    for (int c = 0; c < 2; ++c)
        out.write (signal.getReadPointer (c), sizeof (float) * (size_t) signal.getNumSamples());

    return out.getStatus().wasOk() ? 0 : 1;
}
