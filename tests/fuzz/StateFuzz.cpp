// Feeds random and mutated saved states to the state record's two restore calls for a fixed time
// and checks that the record always stays one the processor can load. Built with AddressSanitizer
// by scripts/fuzz-state.sh, so a read past the end of the data stops it at once. It links only the
// core: a saved state reaches the processor through this record and nothing else.
#include "StateMutations.h"
#include "model/StateRecord.h"
#include <cstring>
#include <iostream>
#include <random>

namespace
{
    // What the processor needs of a record it loads: the name reads as valid UTF-8 within its
    // field, and saving the record again restores to itself. Its values may be any floats: the
    // processor clamps each one as it reads it (ParameterRecord::clampValue).
    const char* faultIn (const StateRecord& record)
    {
        const auto name = record.getName();
        const auto nameBytes = (int) name.getNumBytesAsUTF8();
        if (nameBytes > StateRecord::nameSize || ! juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), nameBytes))
            return "a name that is not valid UTF-8 within its 24 bytes";

        StateRecord copy;
        if (! copy.restoreState (record.data(), StateRecord::stateSize) || std::memcmp (copy.data(), record.data(), StateRecord::stateSize) != 0)
            return "a record that does not restore to itself";

        return nullptr;
    }
}

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 10.0;

    StateRecord valid;
    valid.restoreState (StateRecord::defaultPreset().data(), StateRecord::stateSize);

    StateRecord record = valid;
    std::mt19937 random (20261213);
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    long long inputs = 0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        for (int i = 0; i < 256; ++i, ++inputs)
        {
            const auto data = StateMutations::makeInput (random, valid);

            // A heap copy of exactly the input's size, so any read beyond it is caught.
            std::unique_ptr<uint8_t[]> exact (new uint8_t[std::max<size_t> (1, data.size())]);
            if (! data.empty())
                std::memcpy (exact.get(), data.data(), data.size());

            const auto before = record;
            const auto restored = random() % 2 == 0 ? record.restoreState (exact.get(), data.size())
                                                    : record.restoreProgram (exact.get(), data.size());

            const char* fault = faultIn (record);
            if (fault == nullptr && ! restored && std::memcmp (before.data(), record.data(), StateRecord::stateSize) != 0)
                fault = "a refused input that changed the record";

            if (fault != nullptr)
            {
                std::cerr << "input " << inputs << " left " << fault << " (" << (restored ? "restored" : "refused") << "): "
                          << juce::String::toHexString (data.data(), (int) data.size()) << "\n";
                return 1;
            }
        }
    }

    std::cout << "state fuzz: " << inputs << " inputs in " << seconds << " s, no fault\n";
    return 0;
}
