#pragma once

#include <cstddef>

/** The plug-in's parameter slots: how many there are, and the number, name, id, steps and step
    texts of each one the effect uses. Every other slot is reserved.

    The processor registers its parameters from this table, the engine sizes its stepped records
    by it, the saved state places values by its slot numbers, and the editor and the render tool
    show its texts. Slot numbers and ids are what saved projects and host automation remember, so
    they never move.
*/
namespace ParameterTable
{
    /** Every slot, used or reserved: hosts see this many parameters and a program saves this many values. */
    constexpr int numParameters = 48;

    /** The name of each reserved slot; its id is reservedIdPrefix followed by the slot number ("reserved3"). */
    constexpr const char* reservedName = "X (Reserved)";
    constexpr const char* reservedIdPrefix = "reserved";

    struct Parameter
    {
        int index;                    // the slot
        const char* name;             // as hosts and the render tool show it
        const char* id;               // for hosts that address parameters by name (LV2)
        int steps;                    // 0 for a continuous parameter
        const char* const* choices;   // the text of each step; nullptr for a continuous parameter
    };

    /** The texts of the steps, in step order. */
    namespace Texts
    {
        inline constexpr const char* offOn[] = { "Off", "On" };
        inline constexpr const char* loopLength[] = { "1/16", "1/8 T", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" };
        inline constexpr const char* mode[] = { "1.5x", "2x", "4x" };
        inline constexpr const char* fade[] = { "Instant", "Fast", "1/16", "1/8", "1/4", "1/2",
                                                "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars" };
    }

    /** A stepped parameter has one step for each of its texts. */
    template <size_t numSteps>
    constexpr Parameter stepped (int index, const char* name, const char* id, const char* const (&texts)[numSteps]) noexcept
    {
        return { index, name, id, (int) numSteps, texts };
    }

    constexpr Parameter continuous (int index, const char* name, const char* id) noexcept
    {
        return { index, name, id, 0, nullptr };
    }

    inline constexpr Parameter powerOn = stepped (4, "Power On", "powerOn", Texts::offOn);
    inline constexpr Parameter loopLength = stepped (8, "Loop Length", "loopLength", Texts::loopLength);
    inline constexpr Parameter mode = stepped (12, "Mode", "mode", Texts::mode);
    inline constexpr Parameter fadeIn = stepped (16, "Fade In", "fadeIn", Texts::fade);
    inline constexpr Parameter fadeOut = stepped (17, "Fade Out", "fadeOut", Texts::fade);
    inline constexpr Parameter smoothLength = continuous (20, "Smooth Length", "smoothLength");
    inline constexpr Parameter splitLow = continuous (24, "Split Low", "splitLow");
    inline constexpr Parameter splitHigh = continuous (25, "Split High", "splitHigh");
    inline constexpr Parameter soloBand = stepped (26, "Solo Band", "soloBand", Texts::offOn);
    inline constexpr Parameter mix = continuous (28, "Mix", "mix");

    /** The parameters the effect uses, in slot order. */
    inline constexpr Parameter parameters[] = { powerOn, loopLength, mode, fadeIn, fadeOut,
                                                smoothLength, splitLow, splitHigh, soloBand, mix };

    /** The parameter in a slot, or nullptr for a reserved slot. */
    constexpr const Parameter* find (int index) noexcept
    {
        for (const auto& p : parameters)
            if (p.index == index)
                return &p;

        return nullptr;
    }

    constexpr bool inSlotOrder() noexcept
    {
        int previous = -1;

        for (const auto& p : parameters)
        {
            if (p.index <= previous || p.index >= numParameters)
                return false;

            previous = p.index;
        }

        return true;
    }

    // The processor registers the slots in this order, filling the gaps with reserved ones.
    static_assert (inSlotOrder(), "parameters are listed in ascending slot order, inside the slots");
}
