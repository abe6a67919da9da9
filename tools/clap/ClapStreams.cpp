/*
 * Lets CLAP code save to and load from memory. Each object puts its own address in the C stream's
 * ctx, and the static callbacks cast it back to reach the data and limit.
 */
#include "ClapStreams.h"
#include <algorithm>
#include <cstring>

ClapMemoryOutputStream::ClapMemoryOutputStream (juce::MemoryBlock& destination, uint64_t mostBytesPerCall)
    : stream { this, &ClapMemoryOutputStream::write }, data (destination), limit (mostBytesPerCall)
{
}

int64_t ClapMemoryOutputStream::write (const clap_ostream_t* s, const void* buffer, uint64_t size)
{
    auto& self = *static_cast<ClapMemoryOutputStream*> (s->ctx);
    const auto taken = std::min (size, self.limit);
    self.data.append (buffer, (size_t) taken);
    return (int64_t) taken;
}

ClapMemoryInputStream::ClapMemoryInputStream (const void* data, size_t size, uint64_t mostBytesPerCall)
    : stream { this, &ClapMemoryInputStream::read }, bytes (static_cast<const char*> (data)), numBytes (size), limit (mostBytesPerCall)
{
}

int64_t ClapMemoryInputStream::read (const clap_istream_t* s, void* buffer, uint64_t size)
{
    auto& self = *static_cast<ClapMemoryInputStream*> (s->ctx);
    // Gives the least of the request, the limit and what is left: 10 bytes with limit 4 go out as
    // 4, 4, 2, then 0, the end of the stream.
    const auto given = (size_t) std::min ({ size, self.limit, (uint64_t) (self.numBytes - self.position) });

    if (given > 0)
        std::memcpy (buffer, self.bytes + self.position, given);

    self.position += given;
    return (int64_t) given;
}
