/*
 * Checks the shared parameter table and the laws that turn steps and normalised values into beats
 * and frequencies against figures written out by hand. One test looks up each of the 48 indices in
 * both the expected list and ParameterTable, and takes an index absent from the list as reserved.
 * The other calls ParameterLaws directly, at its end points and just beyond them.
 */
#include "model/ParameterLaws.h"
#include "model/ParameterTable.h"
#include "model/StateRecord.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
    /** The slots as users, hosts and saved projects know them, written out by hand: a slip in the
        shared table shows up here as a difference.
    */
    struct ExpectedSlot
    {
        int index;
        const char* name;
        const char* id;
        std::vector<std::string> texts;   // empty for a continuous parameter
        // Normalised. Except for Power On, a stepped default is its step over the count: "1 Bar"
        // is step 5 of 9, hence 5/9.
        float defaultValue;
    };

    const std::vector<ExpectedSlot> expectedSlots {
        { 4, "Power On", "powerOn", { "Off", "On" }, 1.0f },
        { 8, "Loop Length", "loopLength", { "1/16", "1/8 T", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" }, 5.0f / 9.0f },
        { 12, "Mode", "mode", { "1.5x", "2x", "4x" }, 1.0f / 3.0f },
        { 16, "Fade In", "fadeIn", { "Instant", "Fast", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars" }, 1.0f / 11.0f },
        { 17, "Fade Out", "fadeOut", { "Instant", "Fast", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars" }, 1.0f / 11.0f },
        { 20, "Smooth Length", "smoothLength", {}, 0.6432169f },
        { 24, "Split Low", "splitLow", {}, 0.0f },
        { 25, "Split High", "splitHigh", {}, 1.0f },
        { 26, "Solo Band", "soloBand", { "Off", "On" }, 0.0f },
        { 28, "Mix", "mix", {}, 1.0f },
    };

    // Returns nullptr for an index not listed, which the table test reads as a reserved slot.
    const ExpectedSlot* expectedAt (int index)
    {
        for (const auto& slot : expectedSlots)
            if (slot.index == index)
                return &slot;

        return nullptr;
    }
}

TEST (ParameterTable, EverySlotHasItsNameIdStepsTextsAndDefault)
{
    ASSERT_EQ (ParameterTable::numParameters, 48);
    EXPECT_STREQ (ParameterTable::reservedName, "X (Reserved)");
    EXPECT_STREQ (ParameterTable::reservedIdPrefix, "reserved");

    for (int i = 0; i < 48; ++i)
    {
        SCOPED_TRACE (i);
        const auto* expected = expectedAt (i);
        const auto* parameter = ParameterTable::find (i);

        if (expected == nullptr)
        {
            EXPECT_EQ (parameter, nullptr);
            // A reserved slot has no table entry, yet its default must still read as 0.
            EXPECT_EQ (StateRecord::defaultValue (i), 0.0f);
            continue;
        }

        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->index, i);
        EXPECT_STREQ (parameter->name, expected->name);
        EXPECT_STREQ (parameter->id, expected->id);
        // Stops the test on a mismatch, because the loop below uses steps to index the expected
        // texts and a larger count would read past them.
        ASSERT_EQ (parameter->steps, (int) expected->texts.size());
        EXPECT_EQ (parameter->choices == nullptr, expected->texts.empty());

        for (int k = 0; k < parameter->steps; ++k)
            EXPECT_EQ (parameter->choices[k], expected->texts[(size_t) k]) << k;

        EXPECT_FLOAT_EQ (StateRecord::defaultValue (i), expected->defaultValue);
    }
}

TEST (ParameterLaws, LoopLengthsAndBandEdges)
{
    // In beats, four to a bar: "1/8 T" is two thirds of 0.5, and "1 Bar" at step 5 is 4.
    const double beats[] = { 0.25, 1.0 / 3.0, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };

    for (int step = 0; step < 9; ++step)
        EXPECT_EQ (ParameterLaws::loopLengthInBeats (step), beats[step]) << step;

    // Steps outside 0 to 8 clamp to the nearest end.
    EXPECT_EQ (ParameterLaws::loopLengthInBeats (-1), 0.25);
    EXPECT_EQ (ParameterLaws::loopLengthInBeats (9), 32.0);

    // 25 Hz at 0, 9.5 octaves up at 1; "200Hz" is 3 octaves up.
    EXPECT_EQ (ParameterLaws::splitFrequency (0.0f), 25.0);
    // 25 * 2^9.5 is about 18101.93.
    EXPECT_NEAR (ParameterLaws::splitFrequency (1.0f), 18101.93, 0.01);
    // The inverse law: 200 / 25 = 2^3, and 3 of 9.5 octaves is about 0.316.
    EXPECT_FLOAT_EQ (ParameterLaws::splitValueForFrequency (200.0), 3.0f / 9.5f);
    EXPECT_DOUBLE_EQ (ParameterLaws::splitFilterUnit (44100.0), 25.0 * 3.141592653589793 / 44100.0);
}
