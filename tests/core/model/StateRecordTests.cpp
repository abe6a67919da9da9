#include "model/StateRecord.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace
{
    /** Exactly `size` bytes on the heap, so AddressSanitizer catches any read beyond them. */
    std::unique_ptr<uint8_t[]> randomBytes (int size, std::mt19937& random)
    {
        std::unique_ptr<uint8_t[]> data (new uint8_t[(size_t) std::max (1, size)]);
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = (uint8_t) random();
        return data;
    }

    void writeVersion (uint8_t* at, uint8_t version)
    {
        const uint8_t littleEndian[4] = { version, 0, 0, 0 };
        std::memcpy (at, littleEndian, 4);
    }

    std::vector<uint8_t> bytesOf (const StateRecord& r)
    {
        return { r.data(), r.data() + StateRecord::stateSize };
    }
}

// Saved data comes from hosts and files: any length, any bytes. A record too short or of an unknown
// version changes nothing; a name that fills its 24 bytes reads as those 24 bytes and no more.
TEST (StateRecordInput, BadDataNeverReadsPastItsEndAndFailsWithoutAChange)
{
    struct Case
    {
        int size;
        int stateVersion;
        int programVersion;
        bool restores;
    };
    const Case cases[] = {
        { 0, -1, -1, false },
        { 3, -1, -1, false },
        { 219, 1, 1, false },   // one byte short of a program
        { 223, 1, 1, false },   // one byte short of a state
        { 224, 1, 1, true },
        { 224, 0, 0, true },
        { 224, 2, 1, false },
        { 224, 1, 7, true },    // a current state is taken as it stands
        { 224, 0, 7, false },   // an old one needs a program it can convert
        { 4096, 1, 1, true },   // bytes beyond the record are ignored
    };
    std::mt19937 random (5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.size << " bytes, versions " << c.stateVersion << "/" << c.programVersion);
        auto data = randomBytes (c.size, random);
        if (c.stateVersion >= 0)
        {
            writeVersion (data.get(), (uint8_t) c.stateVersion);
            writeVersion (data.get() + StateRecord::programOffset, (uint8_t) c.programVersion);
            std::memset (data.get() + 8, 'A', StateRecord::nameSize);   // a name with no zero at all
        }

        StateRecord record;
        record.setName ("Before");
        const auto before = bytesOf (record);

        EXPECT_EQ (record.restoreState (data.get(), (size_t) c.size), c.restores);

        if (c.restores)
        {
            EXPECT_EQ (record.getName(), juce::String::repeatedString ("A", StateRecord::nameSize));
        }
        else
        {
            EXPECT_EQ (bytesOf (record), before);
        }
    }
}

TEST (StateRecordInput, ProgramsOfAnyLengthNeverReadPastTheirEnd)
{
    std::mt19937 random (9);

    for (int size : { 0, 1, 4, 27, 219, 220, 221 })
    {
        SCOPED_TRACE (size);
        auto data = randomBytes (size, random);
        if (size >= 4)
            writeVersion (data.get(), 1);

        StateRecord record;
        const auto before = bytesOf (record);
        const bool restored = record.restoreProgram (data.get(), (size_t) size);

        EXPECT_EQ (restored, size >= StateRecord::programSize);
        if (! restored)
        {
            EXPECT_EQ (bytesOf (record), before);
        }
        EXPECT_LE (record.getName().getNumBytesAsUTF8(), (size_t) StateRecord::nameSize);
    }
}

// A saved name is shown to hosts, which expect UTF-8: the name reads as the longest start of its
// bytes that is valid UTF-8, and an overlong form, a surrogate or a broken sequence ends it.
TEST (StateRecordInput, ANameReadsAsItsLongestValidUtf8Start)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* name;   // UTF-8
    };
    const Case cases[] = {
        { { 'M', 'i', 'x' }, "Mix" },
        { { 'G', 'r', 0xc3, 0xbc, 0xc3, 0x9f, 'e' }, "Gr\xc3\xbc\xc3\x9f"
                                                     "e" },   // two-byte characters
        { { 0xe2, 0x82, 0xac, '5' }, "\xe2\x82\xac"
                                     "5" },   // a three-byte one
        { { 0xc1, 0xac, 'a' }, "" },          // "l", overlong
        { { 'a', 0xc0, 0x80 }, "a" },         // a zero, overlong
        { { 'a', 0xe0, 0x80, 0xaf }, "a" },   // "/", overlong in three bytes
        { { 'a', 0xed, 0xa0, 0x80 }, "a" },   // a surrogate
        { { 'a', 0xe2, 0x82 }, "a" },         // cut short
        { { 'a', 0x80, 'b' }, "a" },          // a continuation alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<uint8_t> program (StateRecord::programSize, 0);
        writeVersion (program.data(), 1);
        std::copy (c.bytes.begin(), c.bytes.end(), program.begin() + StateRecord::nameOffset);

        StateRecord record;
        ASSERT_TRUE (record.restoreProgram (program.data(), program.size()));
        const auto name = record.getName();
        EXPECT_EQ (name, juce::String::fromUTF8 (c.name));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int) name.getNumBytesAsUTF8()));
    }
}
