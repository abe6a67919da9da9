#include "model/StateRecord.h"
#include "model/ParameterRecord.h"
#include <cmath>
#include <cstring>

namespace
{
    int32_t readInt32 (const uint8_t* p) noexcept
    {
        return (int32_t) juce::ByteOrder::littleEndianInt (p);
    }

    void writeInt32 (uint8_t* p, int32_t v) noexcept
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((uint32_t) v);
        std::memcpy (p, &littleEndian, sizeof (littleEndian));
    }

    float readFloat (const uint8_t* p) noexcept
    {
        const auto bits = juce::ByteOrder::littleEndianInt (p);
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    void writeFloat (uint8_t* p, float v) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        writeInt32 (p, (int32_t) bits);
    }

    // State version 0, program version 0, name "Lentamo"; the values, as float32 bit patterns:
    // slot 4 1.0, 8 0x3F0E38E4 (5/9), 12 0x3EAAAAAB (1/3), 16 and 17 0.1, 20 0.7, 25 and 28 1.0.
    // Sixteen bytes a line, as the record is laid out.
    // clang-format off
    const std::array<uint8_t, StateRecord::stateSize> storedDefaultPreset {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4c, 0x65, 0x6e, 0x74, 0x61, 0x6d, 0x6f, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xe4, 0x38, 0x0e, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xab, 0xaa, 0xaa, 0x3e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xcd, 0xcc, 0xcc, 0x3d, 0xcd, 0xcc, 0xcc, 0x3d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x33, 0x33, 0x33, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // clang-format on
}

StateRecord::StateRecord() noexcept
{
    writeInt32 (bytes.data(), 1);
}

float StateRecord::getValue (int slot) const noexcept
{
    return readFloat (program() + valuesOffset + 4 * slot);
}

void StateRecord::setValue (int slot, float v) noexcept
{
    writeFloat (program() + valuesOffset + 4 * slot, v);
}

juce::String StateRecord::getName() const
{
    const auto* name = reinterpret_cast<const char*> (program() + nameOffset);
    auto length = (int) strnlen (name, nameSize);

    // Names come from saved projects: keep only the part that is valid UTF-8. JUCE's check passes
    // overlong forms (0xc1 0xac for "l"), which its decoder turns into bytes that are no UTF-8 at
    // all, and surrogates, which no UTF-8 reader takes; so a part counts as valid only when it
    // decodes into characters that every encoding can hold and encodes back to the same bytes.
    const auto isValid = [name] (int n) {
        if (! juce::CharPointer_UTF8::isValidString (name, n))
            return false;

        const auto decoded = juce::String::fromUTF8 (name, n);

        for (auto c : decoded)
            if (! juce::CharPointer_UTF16::canRepresent (c))
                return false;

        return decoded.getNumBytesAsUTF8() == (size_t) n && std::memcmp (decoded.toRawUTF8(), name, (size_t) n) == 0;
    };

    while (length > 0 && ! isValid (length))
        --length;

    return juce::String::fromUTF8 (name, length);
}

void StateRecord::setName (const juce::String& name) noexcept
{
    auto* dst = program() + nameOffset;
    std::memset (dst, 0, nameSize);

    const auto* utf8 = name.toRawUTF8();
    size_t length = std::strlen (utf8);

    if (length > nameSize - 1)
    {
        length = nameSize - 1;

        // Step back over continuation bytes so the cut falls on a character boundary.
        while (length > 0 && (((uint8_t) utf8[length]) & 0xc0) == 0x80)
            --length;
    }

    std::memcpy (dst, utf8, length);
}

float StateRecord::convertSmoothLength (float x) noexcept
{
    const float third = 0.33333334f;

    if (x < 0.45f)
    {
        const float t = (0.45f - x) / 0.45f;
        return 0.45f - 0.45f * std::pow (0.08f * t * t, third);
    }

    if (x > 0.55f)
    {
        const float t = (x - 0.55f) / 0.45f;
        return 0.55f + 0.45f * std::pow (0.08f * t * t, third);
    }

    return x;
}

bool StateRecord::convertProgram (const uint8_t* src, uint8_t* dst) noexcept
{
    const auto version = readInt32 (src);

    if (version == 1)
    {
        std::memmove (dst, src, programSize);
        return true;
    }

    if (version != 0)
        return false;

    uint8_t converted[programSize] {};
    writeInt32 (converted, 1);

    // The name up to and including its zero byte, never beyond its 24 bytes.
    const auto* name = src + nameOffset;
    const auto nameLength = strnlen (reinterpret_cast<const char*> (name), nameSize);
    std::memcpy (converted + nameOffset, name, nameLength);

    std::memcpy (converted + valuesOffset, src + valuesOffset, 4 * numValues);

    // The fades had 10 choices and have 11 now: each keeps its choice index.
    static_assert (ParameterTable::fadeIn.steps == 11 && ParameterTable::fadeOut.steps == 11,
                   "version 1 programs hold the fades on 11 steps");
    for (auto slot : { ParameterTable::fadeIn.index, ParameterTable::fadeOut.index })
    {
        auto* p = converted + valuesOffset + 4 * slot;
        // Clamped first: a damaged project may hold any bit pattern here, and converting a
        // value that has no int (NaN, 1e30) to one is undefined.
        const auto k = ParameterRecord::choiceIndex (ParameterRecord::clampValue (readFloat (p)), 10);
        writeFloat (p, (float) k / 11.0f);
    }

    auto* smooth = converted + valuesOffset + 4 * ParameterTable::smoothLength.index;
    writeFloat (smooth, convertSmoothLength (readFloat (smooth)));

    std::memcpy (dst, converted, programSize);
    return true;
}

bool StateRecord::restoreState (const void* data, size_t size) noexcept
{
    if (data == nullptr || size < (size_t) stateSize)
        return false;

    const auto* src = static_cast<const uint8_t*> (data);
    const auto version = readInt32 (src);

    if (version == 1)
    {
        std::memcpy (bytes.data(), src, stateSize);
        return true;
    }

    if (version != 0)
        return false;

    // A program of unknown version is as unreadable as an unknown state: the state stays.
    StateRecord converted;

    if (! convertProgram (src + programOffset, converted.program()))
        return false;

    bytes = converted.bytes;
    return true;
}

bool StateRecord::restoreProgram (const void* data, size_t size) noexcept
{
    if (data == nullptr || size < (size_t) programSize)
        return false;

    return convertProgram (static_cast<const uint8_t*> (data), program());
}

const std::array<uint8_t, StateRecord::stateSize>& StateRecord::defaultPreset() noexcept
{
    return storedDefaultPreset;
}

float StateRecord::defaultValue (int slot) noexcept
{
    static const auto converted = [] {
        StateRecord record;
        record.restoreState (storedDefaultPreset.data(), storedDefaultPreset.size());
        return record;
    }();

    return converted.getValue (slot);
}
