#pragma once

#include <clap/stream.h>
#include <juce_core/juce_core.h>

/** A CLAP output stream that appends to a memory block. A host may take fewer bytes than it
    is offered in one call, so a stream can be told to take at most a few bytes at a time, which
    checks that the plug-in writes the rest in further calls.
*/
class ClapMemoryOutputStream
{
public:
    explicit ClapMemoryOutputStream (juce::MemoryBlock& destination, uint64_t mostBytesPerCall = UINT64_MAX);

    const clap_ostream_t* get() const noexcept { return &stream; }

private:
    static int64_t write (const clap_ostream_t* stream, const void* buffer, uint64_t size);

    clap_ostream_t stream;
    juce::MemoryBlock& data;
    const uint64_t limit;

    JUCE_DECLARE_NON_COPYABLE (ClapMemoryOutputStream)
};

/** A CLAP input stream over bytes in memory; like the output stream, it can hand them out a few
    at a time.
*/
class ClapMemoryInputStream
{
public:
    ClapMemoryInputStream (const void* data, size_t size, uint64_t mostBytesPerCall = UINT64_MAX);

    const clap_istream_t* get() const noexcept { return &stream; }

private:
    static int64_t read (const clap_istream_t* stream, void* buffer, uint64_t size);

    clap_istream_t stream;
    const char* const bytes;
    const size_t numBytes;
    size_t position = 0;
    const uint64_t limit;

    JUCE_DECLARE_NON_COPYABLE (ClapMemoryInputStream)
};
