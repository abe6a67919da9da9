/*
 * Checks the binary form of a saved state: what is written, what is read back, how older records
 * convert and what happens to data that cannot be read. A state is 224 bytes: two 4-byte versions,
 * a 24-byte name and 48 floats; a program record is the same without the first 4 bytes. Records
 * come from the processor itself or are built by RecordBytes, and go in through the calls a host
 * uses. Restored values reach the engine only with a later block, so checks on cells call settle
 * or run a block first.
 */
#include "tests/support/TestProcessor.h"
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // Gives the exact bits for comparison, and copies them because reading a float through an
    // integer pointer is undefined in C++.
    uint32_t bitsOf (float f)
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        return bits;
    }

    float floatAt (const juce::MemoryBlock& block, size_t offset)
    {
        float f;
        std::memcpy (&f, static_cast<const uint8_t*> (block.getData()) + offset, sizeof (f));
        return f;
    }

    /** A saved state built byte by byte, as another version of the plug-in or a corrupt project
        file would hand it over.
    */
    struct RecordBytes
    {
        // Takes the two versions separately, so a test can pair a known one with an unknown one.
        // strncpy fills the rest of the 24 bytes with zeros.
        explicit RecordBytes (int32_t stateVersion, int32_t programVersion, const char* name = "Saved")
        {
            put (0, stateVersion);
            put (4, programVersion);
            std::strncpy (reinterpret_cast<char*> (bytes.data() + 8), name, 24);
        }

        void put (size_t offset, int32_t v) { std::memcpy (bytes.data() + offset, &v, 4); }
        // The values start at byte 32, four bytes a slot, so slot 28 lies at byte 144. Slots not
        // set stay 0, as the array starts zeroed.
        void setValue (int slot, float v) { std::memcpy (bytes.data() + 32 + 4 * (size_t) slot, &v, 4); }

        std::array<uint8_t, 224> bytes {};
    };

    class SavedState : public ::testing::Test
    {
    protected:
        juce::MemoryBlock save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        /** Lets the values restored into the queue reach the engine. */
        void settle()
        {
            // The clock moves before the block, so that no hold from an earlier editor change is
            // still running when the queue is taken.
            processor.advanceClock (AudioProcessorBase::holdTimeMs + 1);
            runBlock (processor, 16);
        }

        TestProcessor processor;
    };
}

TEST_F (SavedState, ANewInstanceSavesTheConvertedDefaultPreset)
{
    const auto block = save();
    ASSERT_EQ (block.getSize(), 224u);

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // Both versions are 1 with the low byte first, followed by the seven letters of the name. That
    // makes 15 bytes, and the loop below checks the remaining 17 up to byte 32.
    const uint8_t header[] = { 1, 0, 0, 0, 1, 0, 0, 0, 'L', 'e', 'n', 't', 'a', 'm', 'o' };
    EXPECT_EQ (std::memcmp (bytes, header, sizeof (header)), 0);
    for (size_t i = 15; i < 32; ++i)
        EXPECT_EQ (bytes[i], 0) << "name padding at " << i;

    for (int slot = 0; slot < 48; ++slot)
    {
        const auto v = floatAt (block, 32 + 4 * (size_t) slot);
        SCOPED_TRACE (slot);

        switch (slot)
        {
            case 4:
            case 25:
            case 28: EXPECT_EQ (v, 1.0f); break;
            // These are the bits of the float nearest to 5/9, choice 5 of nine; the next case is
            // 1/3.
            case 8: EXPECT_EQ (bitsOf (v), 0x3F0E38E4u); break;
            case 12: EXPECT_EQ (bitsOf (v), 0x3EAAAAABu); break;
            case 16:
            case 17: EXPECT_EQ (v, 1.0f / 11.0f); break;
            // float32 powf may land one step either side of the published figure.
            case 20: EXPECT_TRUE (bitsOf (v) == 0x3F24A9DDu || bitsOf (v) == 0x3F24A9DEu) << std::hex << bitsOf (v); break;
            default: EXPECT_EQ (v, 0.0f); break;
        }

        // Hosts' "reset to default" and the LV2 description take the same value.
        EXPECT_EQ (processor.getParameters()[slot]->getDefaultValue(), v);
    }

    juce::MemoryBlock program;
    processor.getCurrentProgramStateInformation (program);
    ASSERT_EQ (program.getSize(), 220u);
    // The program record must equal the state from its fifth byte on, which ties the two formats
    // together.
    EXPECT_EQ (std::memcmp (program.getData(), bytes + 4, 220), 0);
}

TEST_F (SavedState, RestoringReplacesEveryValueAndTheName)
{
    processor.setParameterFromEditor (28, 0.3f, false);
    processor.setParameterFromEditor (8, 0.0f, false);
    processor.changeProgramName (0, "Groove");
    // No block has run since the editor's changes, so the state must already hold values that have
    // not been through one.
    const auto saved = save();

    TestProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    fresh.advanceClock (AudioProcessorBase::holdTimeMs + 1);
    runBlock (fresh, 16);

    EXPECT_EQ (fresh.getProgramName (0), "Groove");
    EXPECT_FLOAT_EQ (fresh.getParameter (28), 0.3f);
    EXPECT_FLOAT_EQ (fresh.record (28).cell(), 0.3f);
    EXPECT_EQ (fresh.record (8).choice(), 0);
}

TEST_F (SavedState, VersionZeroRecordsConvert)
{
    RecordBytes old (0, 0, "Old");
    // The old scale has ten choices, so 0.95 gives 9.5 and choice 9, stored anew as 9/11. Read
    // unconverted on the new scale of eleven, it would give 10.45 and choice 10.
    old.setValue (16, 0.95f);   // the last of the 10 old fade choices
    old.setValue (17, 0.35f);
    old.setValue (20, 0.2f);
    old.setValue (28, 0.5f);

    processor.setStateInformation (old.bytes.data(), 224);
    settle();

    EXPECT_EQ (processor.getProgramName (0), "Old");
    EXPECT_FLOAT_EQ (processor.getParameter (16), 9.0f / 11.0f) << "choice 9 stays choice 9, never 10";
    EXPECT_EQ (processor.record (16).choice(), 9);
    EXPECT_FLOAT_EQ (processor.getParameter (17), 3.0f / 11.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (20), StateRecord::convertSmoothLength (0.2f));
    // The expected value above comes from the conversion function itself, so this bound checks the
    // result independently of it.
    EXPECT_LT (processor.getParameter (20), 0.45f);
    EXPECT_FLOAT_EQ (processor.getParameter (28), 0.5f);
}

TEST_F (SavedState, UnknownVersionsChangeNothing)
{
    processor.setParameterFromEditor (28, 0.3f, false);
    // Taken with Mix at 0.3, so falling back to the defaults would show up as a difference just as
    // taking the unknown record would.
    const auto before = save();

    RecordBytes future (2, 1);
    future.setValue (28, 0.9f);
    processor.setStateInformation (future.bytes.data(), 224);
    EXPECT_EQ (save(), before);

    RecordBytes unknownProgram (1, 7);
    // Skipping four bytes drops the state version, so the record begins with program version 7.
    processor.setCurrentProgramStateInformation (unknownProgram.bytes.data() + 4, 220);
    EXPECT_EQ (save(), before);

    // A version 0 state whose program is of no known version is just as unreadable.
    RecordBytes oldWithUnknownProgram (0, 5, "Lost");
    oldWithUnknownProgram.setValue (28, 0.9f);
    processor.setStateInformation (oldWithUnknownProgram.bytes.data(), 224);
    // Values wrongly queued by the refused record would reach the engine here, and the check on
    // the cell would then see 0.9.
    settle();
    EXPECT_EQ (save(), before);
    EXPECT_FLOAT_EQ (processor.record (28).cell(), 0.3f);
}

TEST_F (SavedState, VersionZeroFadesOfAnyBitPatternConvertToAValidChoice)
{
    // What is not a number reads as 0, as everywhere else; the rest is clamped to the old range.
    const struct
    {
        float stored;
        int choice;
    } cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 0 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { 1e30f, 9 },
        { -1e30f, 0 },
        { 2.0f, 9 },
        { -0.5f, 0 },
    };

    for (const auto& c : cases)
    {
        // A new instance starts with both fades at choice 1, so even the first expected 0 has to
        // come from the record.
        RecordBytes old (0, 0);
        old.setValue (16, c.stored);
        old.setValue (17, c.stored);
        processor.setStateInformation (old.bytes.data(), 224);
        settle();

        for (int slot : { 16, 17 })
            EXPECT_EQ (processor.record (slot).choice(), c.choice) << c.stored;
    }
}

TEST_F (SavedState, BadDataNeverReadsPastItsEndAndLeavesAValidState)
{
    processor.setParameterFromEditor (28, 0.3f, false);
    const auto before = save();
    std::mt19937 random (11);

    // The sizes lie around both record lengths, 220 and 224. Those below 220 must stay first: they
    // are compared with the state saved at the start, which the longer ones may replace.
    for (int size : { 0, 1, 3, 100, 219, 220, 223, 224, 225, 4096 })
    {
        for (int pattern = 0; pattern < 3; ++pattern)
        {
            SCOPED_TRACE (testing::Message() << size << " bytes, pattern " << pattern);

            // Exactly `size` bytes on the heap, so AddressSanitizer catches any read beyond them.
            std::unique_ptr<uint8_t[]> data (new uint8_t[(size_t) juce::jmax (1, size)]);
            for (int i = 0; i < size; ++i)
                data[(size_t) i] = (uint8_t) random();

            // Pattern 1: a valid version with random contents; pattern 2: a name without a zero.
            if (pattern > 0 && size >= 8)
                for (int i : { 0, 4 })
                    std::memcpy (data.get() + i, "\x01\0\0\0", 4);
            if (pattern == 2 && size >= 32)
                std::memset (data.get() + 8, 'A', 24);

            processor.setStateInformation (data.get(), size);
            // The same bytes are also tried as a program record, so 220 and 223 bytes are too
            // short for the first call but long enough for this one.
            processor.setCurrentProgramStateInformation (data.get(), size);

            const auto after = save();
            ASSERT_EQ (after.getSize(), 224u);
            EXPECT_LE (processor.getProgramName (0).getNumBytesAsUTF8(), 24u);

            // A value that is not a number fails both comparisons, so this check catches it as
            // well as values out of range.
            for (int i = 0; i < 48; ++i)
                EXPECT_TRUE (processor.getParameter (i) >= 0.0f && processor.getParameter (i) <= 1.0f);

            if (size < 220)
            {
                EXPECT_EQ (after, before) << "data too short for any record is ignored whole";
            }
        }
    }
}

TEST_F (SavedState, ProgramNamesAreCutToTwentyThreeBytesOnACharacterBoundary)
{
    processor.changeProgramName (0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");   // 30 bytes
    EXPECT_EQ (processor.getProgramName (0), "ABCDEFGHIJKLMNOPQRSTUVW");

    // 11 two-byte characters and a three-byte one: the euro sign would end at byte 25.
    const auto name = juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac");
    // The characters take 22 + 3 = 25 bytes. A cut at 23 would keep one byte of the last
    // character, so it is dropped whole and 22 bytes remain.
    processor.changeProgramName (0, name);
    EXPECT_EQ (processor.getProgramName (0).getNumBytesAsUTF8(), 22u);
    EXPECT_EQ (processor.getProgramName (0), name.dropLastCharacters (1));

    // There is one program, so a name for any index but 0 has no effect and reads back empty.
    processor.changeProgramName (3, "Ignored");
    EXPECT_EQ (processor.getProgramName (3), "");
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST_F (SavedState, DefaultPresetBringsBackEveryDefaultAndTheName)
{
    settle();
    const auto defaults = save();

    // 0.5 differs from every default, and the loop includes the reserved slots, so the comparison
    // of whole states below shows that those are reset too.
    for (int i = 0; i < 48; ++i)
        processor.setParameterFromEditor (i, 0.5f, false);
    processor.changeProgramName (0, "Changed");
    settle();

    processor.loadDefaultPreset();
    settle();

    EXPECT_EQ (save(), defaults);
    EXPECT_EQ (processor.getProgramName (0), "Lentamo");
    // The saved state does not show what the engine uses, so two cells are checked as well. For
    // slot 8, 0.5 had given choice 4.
    EXPECT_EQ (processor.record (8).choice(), 5);
    EXPECT_FLOAT_EQ (processor.record (20).cell(), floatAt (defaults, 32 + 4 * 20));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
