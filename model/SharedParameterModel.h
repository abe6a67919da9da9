#pragma once

#include "messaging/GuardedPointer.h"
#include "messaging/LockFreeRing.h"
#include "model/EditorValueMirror.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/** A change waiting in the parameter queue for the audio thread. */
struct ParameterMessage
{
    enum Kind : int32_t
    {
        hostValue = 0,     // the host set the parameter; the value is read from the host-visible value when applied
        editorValue = 1,   // the editor set the parameter to `value`
        programValue = 2   // a program set the parameter; applied like a host value, but never held off
    };

    int32_t index = 0;
    int32_t kind = hostValue;
    float value = 0.0f;
};

/** The plug-in's parameter slots as the host's threads, the message thread and the audio thread
    share them.

    Host automation and editor changes write the host-visible value of a slot and append a
    message to the parameter queue; the audio thread drains the queue at the start of every block
    and applies each value to the record that the engine reads, and to the open editor's mirror.
    An editor change holds off host changes of the same slot for 1.2 s, so automation does not
    fight the user's hand. A change that finds the queue full waits in a mask for the next drain.

    It uses nothing of JUCE's plug-in or GUI classes: the processor owns it and speaks to hosts.
*/
class SharedParameterModel
{
public:
    static constexpr int numParameters = ParameterTable::numParameters;
    static constexpr int queueSlots = 1097;   // at most 1096 messages wait
    static constexpr uint32_t holdTimeMs = 1200;

    /** Milliseconds on a clock that never goes back; the hold times are measured on it. The owner
        gives it, so that tests can move it by hand.
    */
    using Clock = std::function<uint32_t()>;

    explicit SharedParameterModel (Clock clock);

    //==============================================================================
    // The slots, taken in order while the processor is being built.

    /** Gives the record the next slot and returns its index; -1 when all slots are taken. */
    int registerRecord (ParameterRecord& record, const std::string& name, bool reserved);

    /** A record of the model's own for a reserved slot, which nothing but the host reads. */
    ParameterRecord& makeReservedRecord();

    ParameterRecord& record (int index) const noexcept { return *records[(size_t) index]; }
    int getNumRegisteredParameters() const noexcept { return registrationCount; }

    /** Applies what the construction queued; from then on only changes reach the records. */
    void finishInitialisation();
    bool isInitialised() const noexcept { return initialised.load(); }

    //==============================================================================
    // The values.

    /** The host-visible value of a slot; 0 outside the slots. */
    float getValue (int index) const noexcept;

    /** A host thread sets a slot. The change waits in the queue for the audio thread, except
        offline, before initialisation or when the queue is full: then it applies on this thread.
    */
    void setHostValue (int index, float value, bool offline);

    /** The user set a slot in the editor: host changes of it wait for the hold time. */
    void setEditorValue (int index, float value);

    /** A program sets a slot. It holds nothing off, and the drain applies the host-visible value
        as it stands then, so a host or editor change that comes after the program wins.
    */
    void setProgramValue (int index, float value) noexcept;

    /** Forgets every change that waits; a program is about to replace them all. */
    void discardPendingChanges() noexcept;

    /** The audio thread's drain at the start of each block. Host changes inside an editor
        change's hold wait in the queue for a later drain.
    */
    void drain();

    /** Puts a value into the slot's record and the open editor's mirror; reserved slots keep
        none. After initialisation an unchanged value is not applied again.
    */
    void applyValue (int index, float value);

    /** The value that a slot's record holds now, as the editor shows it. */
    ParameterValue currentValue (int index) const;

    //==============================================================================
    /** The open editor's mirror, which receives applied values (message thread). Detaching
        waits until no thread is still writing into it.
    */
    void attachMirror (EditorValueMirror& mirror) noexcept { editorMirror.set (&mirror); }
    void detachMirror() noexcept { editorMirror.clearAndWait(); }

private:
    void queueEditorValue (int index, float value) noexcept;
    void appendMessage (int index, ParameterMessage::Kind kind, float value) noexcept;
    void applyHostValueOrDefer (int index, uint32_t now, uint64_t& deferred);
    void applyEditorValue (int index, float value, uint64_t& deferred);
    void applyShownValue (int index);
    void applyUnqueuedChanges (uint32_t now, uint64_t& deferred);

    Clock clock;
    std::array<ParameterRecord*, numParameters> records {};
    int registrationCount = 0;
    std::vector<std::unique_ptr<ParameterRecord>> reservedRecords;
    std::atomic<bool> initialised { false };

    std::array<std::atomic<float>, numParameters> hostValues {};
    std::array<std::atomic<uint32_t>, numParameters> holdUntil {};
    LockFreeRing<ParameterMessage, queueSlots - 1> queue;

    // Changes that found the queue full: a bit per slot, taken by the next drain, so no value that
    // the host or the editor shows is lost to the engine. An editor change keeps its value apart,
    // because a host change of the same slot inside the hold must not replace it.
    std::atomic<uint64_t> unqueuedHostSlots { 0 };
    std::atomic<uint64_t> unqueuedProgramSlots { 0 };
    std::atomic<uint64_t> unqueuedEditorSlots { 0 };
    std::array<std::atomic<float>, numParameters> unqueuedEditorValues {};

    GuardedPointer<EditorValueMirror> editorMirror;

    SharedParameterModel (const SharedParameterModel&) = delete;
    SharedParameterModel& operator= (const SharedParameterModel&) = delete;
};
