/*
 * Delivers event records to the handlers subscribed to their id and can pass each record on to a
 * linked peer dispatcher. The editor's dispatcher copies posted records into one ring per record
 * kind, and deliverQueued later drains those rings through deliver. Handlers may subscribe,
 * unsubscribe or post while a delivery runs, so removals are deferred until the outermost delivery
 * has ended.
 */
#include "messaging/EventDispatcher.h"
#include "messaging/EventHandler.h"
#include <algorithm>

EventDispatcher::~EventDispatcher()
{
    // Handlers that outlive this dispatcher must not unsubscribe from it later.
    for (auto& entry : subscriptions)
        for (auto* handler : entry.second)
            if (handler != nullptr)
                handler->forgetDispatcher();
}

void EventDispatcher::subscribe (EventHandler* handler, int eventId)
{
    // Duplicates are not filtered: a handler subscribed twice to an id is called twice for each
    // event.
    subscriptions[eventId].push_back (handler);
}

// Removes the handler from the lists of all ids, duplicates included.
void EventDispatcher::unsubscribe (EventResponder* handler)
{
    for (auto it = subscriptions.begin(); it != subscriptions.end();)
    {
        auto& handlers = it->second;

        if (deliveryDepth > 0)
        {
            // A list may be walked right now: blank the entries and erase them afterwards.
            for (auto& h : handlers)
                if (h == handler)
                {
                    h = nullptr;
                    hasRemovedEntries = true;
                }
            ++it;
            continue;
        }

        handlers.erase (std::remove (handlers.begin(), handlers.end(), handler), handlers.end());
        it = handlers.empty() ? subscriptions.erase (it) : std::next (it);
    }
}

int EventDispatcher::getNumSubscribers (int eventId) const
{
    auto it = subscriptions.find (eventId);
    if (it == subscriptions.end())
        return 0;

    // Entries blanked during a delivery are still in the list, so they are left out of the count.
    return (int) std::count_if (it->second.begin(), it->second.end(), [] (auto* h) { return h != nullptr; });
}

void EventDispatcher::deliver (const Event& e, bool forward)
{
    // Forwarding comes before the lookup, so the peer gets the event even when nobody here
    // subscribes to its id.
    if (forward)
        forwardToPeer (e);

    auto it = subscriptions.find (e.id);
    if (it == subscriptions.end())
        return;

    ++deliveryDepth;

    // By index: a handler may subscribe others (growing the list) while we walk it.
    auto& handlers = it->second;
    // The size is read again on each turn, so a handler added to this id during the walk receives
    // this same event.
    for (size_t i = 0; i < handlers.size(); ++i)
        if (auto* handler = handlers[i])
            handler->handleEvent (e);

    // Deliveries can nest when a handler triggers another one; erasing at an inner level would
    // shift entries under the outer walk.
    if (--deliveryDepth == 0 && hasRemovedEntries)
        eraseRemovedEntries();
}

void EventDispatcher::eraseRemovedEntries()
{
    hasRemovedEntries = false;

    for (auto it = subscriptions.begin(); it != subscriptions.end();)
    {
        auto& handlers = it->second;
        handlers.erase (std::remove (handlers.begin(), handlers.end(), nullptr), handlers.end());
        it = handlers.empty() ? subscriptions.erase (it) : std::next (it);
    }
}

void EventDispatcher::forwardToPeer (const Event& e)
{
    // Posting with forward false keeps the event from bouncing back and forth between the two
    // peers.
    peer.use ([&e] (EventDispatcher& other) { other.post (e, false); });
}

void EventDispatcher::link (EventDispatcher& audioSide, EventDispatcher& guiSide) noexcept
{
    guiSide.peer.set (&audioSide);
    audioSide.peer.set (&guiSide);
}

void EventDispatcher::unlink (EventDispatcher& audioSide, EventDispatcher& guiSide) noexcept
{
    audioSide.peer.clearAndWait();
    guiSide.peer.clearAndWait();
}

//==============================================================================
EventDispatcherGui::EventDispatcherGui()
{
    startTimer (timerPeriodMs);
}

EventDispatcherGui::~EventDispatcherGui()
{
    stopTimer();
}

void EventDispatcherGui::post (const Event& e, bool forward)
{
    // The casts rely on kind matching the record's real class. Copying into the ring by concrete
    // type keeps the payload, which a copy as plain Event would slice off.
    switch (e.kind)
    {
        case Event::intKind:
        {
            const auto& record = static_cast<const IntEvent&> (e);
            integers.push ({ record, forward });
            break;
        }
        case Event::midiLearnKind:
        {
            const auto& record = static_cast<const MidiLearnEvent&> (e);
            midiLearns.push ({ record, forward });
            break;
        }
        case Event::stringKind:
        {
            const auto& record = static_cast<const StringEvent&> (e);
            strings.push ({ record, forward });
            break;
        }
        default:
        {
            // Any other kind is reduced to its id.
            ActionEvent record (e.id);
            actions.push ({ record, forward });
            break;
        }
    }
}

template <typename Record>
void EventDispatcherGui::deliverRing (Ring<Record>& ring)
{
    Slot<Record> slot;

    // Taking the slot first frees it, so a handler may post again while it runs.
    while (ring.pop (slot))
        deliver (slot.record, slot.forward);
}

void EventDispatcherGui::deliverQueued()
{
    // Posting order holds within a ring but not across them: an integer event posted before an
    // action is delivered after it. An action posted by an integer handler waits for the next
    // call, as the action ring has already been drained.
    deliverRing (actions);
    deliverRing (integers);
    deliverRing (midiLearns);
    deliverRing (strings);
}
