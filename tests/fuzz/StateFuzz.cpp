// Feeds random and mutated saved states to both restore calls for a fixed time and checks
// that the processor always ends in a valid state. Built with AddressSanitizer by
// scripts/fuzz-state.sh, so a read past the end of the data stops it at once.
#include "processor/AudioProcessor.h"
#include <cstring>
#include <iostream>
#include <random>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    std::vector<uint8_t> makeInput (std::mt19937& random, const juce::MemoryBlock& valid)
    {
        const auto* base = static_cast<const uint8_t*> (valid.getData());
        std::vector<uint8_t> data;

        switch (random() % 4)
        {
            case 0:   // pure noise of any length up to a few records
                data.resize (random() % 700);
                for (auto& b : data)
                    b = (uint8_t) random();
                break;

            default:   // a valid record, cut or extended, with a few bytes changed
            {
                const auto offset = random() % 2 == 0 ? 0u : 4u;   // state or program record
                data.assign (base + offset, base + valid.getSize());
                data.resize ((size_t) std::max (0, (int) data.size() + (int) (random() % 17) - 8));

                for (auto flips = random() % 6; flips > 0 && ! data.empty(); --flips)
                    data[random() % data.size()] = (uint8_t) random();

                if (random() % 3 == 0 && data.size() >= 4)
                    data[0] = (uint8_t) (random() % 3);   // versions 0, 1 and 2 of the record's first field
                break;
            }
        }

        return data;
    }

    bool isValid (AudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        if (saved.getSize() != 224)
            return false;

        for (int i = 0; i < 48; ++i)
        {
            const auto v = processor.getParameter (i);
            if (! (v >= 0.0f && v <= 1.0f))
                return false;
        }

        return processor.getProgramName (0).getNumBytesAsUTF8() <= 24;
    }
}

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    const juce::ScopedJuceInitialiser_GUI juce;
    AudioProcessor processor;

    juce::MemoryBlock valid;
    processor.getStateInformation (valid);

    std::mt19937 random (20261213);
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    long long inputs = 0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        for (int i = 0; i < 256; ++i, ++inputs)
        {
            const auto data = makeInput (random, valid);

            // A heap copy of exactly the input's size, so any read beyond it is caught.
            std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (1, data.size())]);
            std::memcpy (exact.get(), data.data(), data.size());

            if (random() % 2 == 0)
                processor.setStateInformation (exact.get(), (int) data.size());
            else
                processor.setCurrentProgramStateInformation (exact.get(), (int) data.size());

            if (! isValid (processor))
            {
                std::cerr << "invalid state after input " << inputs << "\n";
                return 1;
            }
        }
    }

    std::cout << "state fuzz: " << inputs << " inputs in " << seconds << " s, no fault\n";
    return 0;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
