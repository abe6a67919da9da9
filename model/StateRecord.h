#pragma once

#include "model/ParameterTable.h"
#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>

/** The plug-in's whole saved state: a state version followed by one program (program version,
    a 24-byte name and the 48 normalised parameter values). Little-endian, no padding.

        state:   0  int32 state version (1; 0 is converted on load)
                 4  program (220 bytes)
        program: 0  int32 program version (1; 0 is converted on load)
                 4  name, 24 bytes of UTF-8, zero-terminated when shorter
                28  48 float32 values
*/
class StateRecord
{
public:
    static constexpr int stateSize = 224;
    static constexpr int programSize = 220;
    static constexpr int programOffset = 4;
    static constexpr int nameOffset = 4;   // within the program
    static constexpr int nameSize = 24;
    static constexpr int valuesOffset = 28;   // within the program
    static constexpr int numValues = ParameterTable::numParameters;
    static_assert (programSize == valuesOffset + 4 * numValues, "the program ends with its values");

    /** A zeroed record with state version 1. */
    StateRecord() noexcept;

    const uint8_t* data() const noexcept { return bytes.data(); }
    uint8_t* program() noexcept { return bytes.data() + programOffset; }
    const uint8_t* program() const noexcept { return bytes.data() + programOffset; }

    float getValue (int slot) const noexcept;
    void setValue (int slot, float v) noexcept;

    juce::String getName() const;

    /** Stores the longest prefix of the name's UTF-8 that ends on a character boundary and fits
        in 23 bytes, followed by zeros.
    */
    void setName (const juce::String& name) noexcept;

    /** Converts a saved state of any version into this record. Data shorter than a state record,
        or of an unknown version, fails and leaves the record as it was; bytes beyond the record
        are ignored.
    */
    bool restoreState (const void* data, size_t size) noexcept;

    /** The same for a program record, which replaces this record's program. */
    bool restoreProgram (const void* data, size_t size) noexcept;

    /** The built-in default preset, stored in the version 0 layout. */
    static const std::array<uint8_t, stateSize>& defaultPreset() noexcept;

    /** A slot's value in the default preset, after its conversion to the current version. */
    static float defaultValue (int slot) noexcept;

    /** A version 0 or 1 program converted to version 1 into dst; false for other versions. */
    static bool convertProgram (const uint8_t* src, uint8_t* dst) noexcept;

    /** The version 0 smoothing value moved onto the current smoothing law. */
    static float convertSmoothLength (float x) noexcept;

private:
    std::array<uint8_t, stateSize> bytes {};
};
