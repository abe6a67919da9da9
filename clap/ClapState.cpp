#include "clap/ClapState.h"
#include "model/StateRecord.h"

namespace
{
    // Far more than any saved state of ours; a stream that goes on beyond it is not one.
    constexpr size_t maxStateSize = 1 << 16;
}

bool ClapState::save (juce::AudioProcessor& processor, const clap_ostream_t& stream)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    size_t written = 0;

    // A stream may take the bytes a few at a time.
    while (written < block.getSize())
    {
        const auto n = stream.write (&stream, bytes + written, (uint64_t) (block.getSize() - written));

        if (n <= 0 || (uint64_t) n > block.getSize() - written)
            return false;

        written += (size_t) n;
    }

    return true;
}

bool ClapState::load (juce::AudioProcessor& processor, const clap_istream_t& stream)
{
    juce::MemoryBlock block;
    char buffer[1024];

    for (;;)
    {
        const auto n = stream.read (&stream, buffer, sizeof (buffer));

        if (n < 0 || (uint64_t) n > sizeof (buffer))
            return false;

        if (n == 0)
            break;

        block.append (buffer, (size_t) n);

        if (block.getSize() > maxStateSize)
            return false;
    }

    // The processor ignores bytes that are no saved state; the host hears that they were refused.
    StateRecord check;

    if (! check.restoreState (block.getData(), block.getSize()))
        return false;

    processor.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}
