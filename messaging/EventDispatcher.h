#pragma once

#include "messaging/Event.h"
#include "messaging/GuardedPointer.h"
#include "messaging/LockFreeRing.h"
#include <atomic>
#include <juce_events/juce_events.h>
#include <map>
#include <vector>

class EventResponder;
class EventHandler;

/** Delivers event records to the handlers subscribed to their ids, and hands records to the
    dispatcher of the other side (the peer) while an editor exists.
*/
class EventDispatcher
{
public:
    EventDispatcher() = default;
    virtual ~EventDispatcher();

    virtual void post (const Event& e, bool forward) = 0;

    void subscribe (EventHandler* handler, int eventId);
    void unsubscribe (EventResponder* handler);

    /** Hands the record to the peer (when forward is set), then calls the subscribers of its id
        in subscription order. Handlers may subscribe or unsubscribe during delivery.
    */
    void deliver (const Event& e, bool forward);

    /** Links two dispatchers in both directions (message thread, when an editor is created). */
    static void link (EventDispatcher& audioSide, EventDispatcher& guiSide) noexcept;

    /** Clears both peers and waits until no thread is still posting through them
        (message thread, before the editor's dispatcher is destroyed).
    */
    static void unlink (EventDispatcher& audioSide, EventDispatcher& guiSide) noexcept;

    EventDispatcher* getPeer() const noexcept { return peer.get(); }
    int getNumSubscribers (int eventId) const;

private:
    void forwardToPeer (const Event& e);
    void eraseRemovedEntries();

    std::map<int, std::vector<EventResponder*>> subscriptions;
    GuardedPointer<EventDispatcher> peer;
    int deliveryDepth = 0;
    bool hasRemovedEntries = false;

    JUCE_DECLARE_NON_COPYABLE (EventDispatcher)
};

/** The processor's dispatcher: delivers at once on the posting thread. */
class EventDispatcherAudio : public EventDispatcher
{
public:
    void post (const Event& e, bool forward) override { deliver (e, forward); }
};

/** The editor's dispatcher: queues records in one ring per kind and delivers them on the
    message thread every 30 ms. Any thread may post; posting never blocks.
*/
class EventDispatcherGui : public EventDispatcher,
                           private juce::Timer
{
public:
    static constexpr int ringSlots = 501;
    static constexpr int timerPeriodMs = 30;

    EventDispatcherGui();
    ~EventDispatcherGui() override;

    void post (const Event& e, bool forward) override;

    /** Delivers everything queued, kind by kind (action, integer, MIDI learn, string). */
    void deliverQueued();

private:
    void timerCallback() override { deliverQueued(); }

    template <typename Record>
    struct Slot
    {
        Record record;
        bool forward = false;
    };

    template <typename Record>
    using Ring = LockFreeRing<Slot<Record>, ringSlots - 1>;

    template <typename Record>
    void deliverRing (Ring<Record>& ring);

    Ring<ActionEvent> actions;
    Ring<IntEvent> integers;
    Ring<MidiLearnEvent> midiLearns;
    Ring<StringEvent> strings;
};
