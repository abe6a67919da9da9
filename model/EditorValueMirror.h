#pragma once

#include "messaging/LockFreeRing.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <array>

/** An open editor's copy of the latest applied value of every parameter slot, and the indices of
    the values that changed since its last tick.

    Whichever thread applies a value writes it here; the editor's timer reads the values and takes
    the indices. The class has no virtual functions on purpose: the processor may write into it
    from the audio thread while the editor that owns it is still being constructed, and a virtual
    call would then read an object's virtual table while the constructor rewrites it.
*/
class EditorValueMirror
{
public:
    static constexpr int numParameters = ParameterTable::numParameters;
    static constexpr int changeRingSlots = 1049;   // at most 1048 indices wait

    /** Any thread that applies a value: keeps it and queues its index. When the ring is full the
        index is dropped and the value still kept, so the next change of the slot shows it.
    */
    void receive (const ParameterValue& value) noexcept;

    /** Keeps a value without queueing its index, for an editor that tells its listeners itself. */
    void store (const ParameterValue& value) noexcept { values[(size_t) value.index].store (value); }

    ParameterValue read (int index) const noexcept { return values[(size_t) index].load(); }

    /** Takes the index of the oldest queued change; false when none waits. */
    bool popChangedIndex (int& index) noexcept { return changedIndices.pop (index); }

private:
    std::array<AtomicParameterValue, numParameters> values;
    LockFreeRing<int, changeRingSlots - 1> changedIndices;
};
