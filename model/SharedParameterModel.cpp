#include "model/SharedParameterModel.h"
#include <juce_core/juce_core.h>

static_assert (SharedParameterModel::numParameters <= 64, "the unqueued changes keep a bit per slot in 64 bits");

SharedParameterModel::SharedParameterModel (Clock c)
    : clock (std::move (c))
{
    reservedRecords.reserve (numParameters);
}

//==============================================================================
int SharedParameterModel::registerRecord (ParameterRecord& r, const std::string& name, bool reserved)
{
    if (registrationCount >= numParameters)
    {
        jassertfalse;   // the table has exactly numParameters slots
        return -1;
    }

    r.name = name;
    r.reserved = reserved ? 1 : 0;
    r.index = registrationCount;
    records[(size_t) registrationCount] = &r;
    return registrationCount++;
}

ParameterRecord& SharedParameterModel::makeReservedRecord()
{
    reservedRecords.push_back (std::make_unique<ParameterRecord>());
    auto& r = *reservedRecords.back();
    r.value = 0.0f;
    return r;
}

void SharedParameterModel::finishInitialisation()
{
    drain();
    initialised.store (true);
}

//==============================================================================
float SharedParameterModel::getValue (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return 0.0f;

    return hostValues[(size_t) index].load (std::memory_order_relaxed);
}

void SharedParameterModel::setHostValue (int index, float newValue, bool offline)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    const auto v = ParameterRecord::clampValue (newValue);
    auto& current = hostValues[(size_t) index];

    if (! offline && initialised.load() && ! queue.isFull())
    {
        if (v == current.load (std::memory_order_relaxed))
            return;

        current.store (v, std::memory_order_relaxed);
        appendMessage (index, ParameterMessage::hostValue, 0.0f);
        return;
    }

    // Offline rendering, construction, or a full queue: apply on the calling thread.
    if (v == current.load (std::memory_order_relaxed) && initialised.load())
        return;

    current.store (v, std::memory_order_relaxed);
    applyValue (index, v);
}

void SharedParameterModel::setEditorValue (int index, float value)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    holdUntil[(size_t) index].store (clock() + holdTimeMs, std::memory_order_relaxed);
    queueEditorValue (index, value);
}

void SharedParameterModel::setProgramValue (int index, float value) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // Only the slot waits: a host value set before the next drain replaces the program's here,
    // and the host reads, hears and saves what it set last.
    hostValues[(size_t) index].store (value, std::memory_order_relaxed);
    appendMessage (index, ParameterMessage::programValue, 0.0f);
}

void SharedParameterModel::queueEditorValue (int index, float value) noexcept
{
    hostValues[(size_t) index].store (value, std::memory_order_relaxed);
    appendMessage (index, ParameterMessage::editorValue, value);
}

void SharedParameterModel::discardPendingChanges() noexcept
{
    queue.discardAll();
    unqueuedHostSlots.store (0);
    unqueuedProgramSlots.store (0);
    unqueuedEditorSlots.store (0);
}

void SharedParameterModel::appendMessage (int index, ParameterMessage::Kind kind, float value) noexcept
{
    const auto bit = (uint64_t) 1 << index;

    if (kind != ParameterMessage::editorValue)
    {
        // The value itself waits in hostValues; only the slot has to be remembered.
        if (! queue.push ({ index, kind, 0.0f }))
            (kind == ParameterMessage::hostValue ? unqueuedHostSlots : unqueuedProgramSlots).fetch_or (bit, std::memory_order_release);

        return;
    }

    // Once an editor change of a slot waits outside the queue, later ones of that slot join it,
    // so the value the next drain applies last is always the newest.
    if ((unqueuedEditorSlots.load (std::memory_order_acquire) & bit) == 0
        && queue.push ({ index, kind, value }))
        return;

    unqueuedEditorValues[(size_t) index].store (value, std::memory_order_relaxed);
    unqueuedEditorSlots.fetch_or (bit, std::memory_order_release);
}

//==============================================================================
void SharedParameterModel::drain()
{
    if (queue.isEmpty()
        && unqueuedHostSlots.load (std::memory_order_relaxed) == 0
        && unqueuedProgramSlots.load (std::memory_order_relaxed) == 0
        && unqueuedEditorSlots.load (std::memory_order_relaxed) == 0)
        return;

    const auto now = clock();
    uint64_t deferred = 0;
    ParameterMessage message;

    while (queue.pop (message))
    {
        const auto i = message.index;
        if (! juce::isPositiveAndBelow (i, numParameters))
            continue;

        if (message.kind == ParameterMessage::hostValue)
            applyHostValueOrDefer (i, now, deferred);
        else if (message.kind == ParameterMessage::programValue)
            applyShownValue (i);
        else
            applyEditorValue (i, message.value, deferred);
    }

    applyUnqueuedChanges (now, deferred);

    // Held host changes wait in the queue and are looked at again by every later drain.
    for (int i = 0; i < numParameters; ++i)
        if ((deferred >> i) & 1)
            appendMessage (i, ParameterMessage::hostValue, 0.0f);
}

void SharedParameterModel::applyHostValueOrDefer (int index, uint32_t now, uint64_t& deferred)
{
    if (holdUntil[(size_t) index].load (std::memory_order_relaxed) < now)
        applyValue (index, hostValues[(size_t) index].load (std::memory_order_relaxed));
    else
        deferred |= (uint64_t) 1 << index;
}

void SharedParameterModel::applyEditorValue (int index, float value, uint64_t& deferred)
{
    // An editor value wins over a host value of the same slot inside the hold time.
    deferred &= ~((uint64_t) 1 << index);
    hostValues[(size_t) index].store (value, std::memory_order_relaxed);
    applyValue (index, value);
}

void SharedParameterModel::applyShownValue (int index)
{
    // Whatever set the slot after the program has already written the value the host reads.
    applyValue (index, hostValues[(size_t) index].load (std::memory_order_relaxed));
}

void SharedParameterModel::applyUnqueuedChanges (uint32_t now, uint64_t& deferred)
{
    // Taken after the queue: these changes are newer than any message of their slot in it.
    const auto hostSlots = unqueuedHostSlots.exchange (0, std::memory_order_acquire);
    const auto programSlots = unqueuedProgramSlots.exchange (0, std::memory_order_acquire);
    const auto editorSlots = unqueuedEditorSlots.exchange (0, std::memory_order_acquire);

    for (int i = 0; i < numParameters; ++i)
    {
        if ((programSlots >> i) & 1)
            applyShownValue (i);

        if ((hostSlots >> i) & 1)
            applyHostValueOrDefer (i, now, deferred);

        if ((editorSlots >> i) & 1)
            applyEditorValue (i, unqueuedEditorValues[(size_t) i].load (std::memory_order_relaxed), deferred);
    }
}

void SharedParameterModel::applyValue (int index, float v)
{
    if (! juce::isPositiveAndBelow (index, registrationCount))
        return;

    auto& r = record (index);
    if (r.reserved != 0)
        return;

    ParameterValue p;

    if (r.isStepped())
    {
        const auto k = ParameterRecord::choiceIndex (v, r.steps);

        if (initialised.load() && k == r.choice())
            return;

        r.setChoice (k);
        p = ParameterValue::forChoice (index, k);
    }
    else
    {
        if (initialised.load() && v == r.value.load (std::memory_order_relaxed))
            return;

        const auto c = ParameterRecord::clampValue (v);
        r.value.store (c, std::memory_order_relaxed);
        r.setCell (c);
        p = ParameterValue::forValue (index, v);
    }

    editorMirror.use ([&p] (EditorValueMirror& mirror) { mirror.receive (p); });
}

ParameterValue SharedParameterModel::currentValue (int index) const
{
    const auto& r = record (index);

    if (r.isStepped())
        return ParameterValue::forChoice (index, r.choice());

    return ParameterValue::forValue (index, r.value.load (std::memory_order_relaxed));
}
