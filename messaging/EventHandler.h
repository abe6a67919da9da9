#pragma once

#include "messaging/Event.h"

class EventDispatcher;

/** Receives event records from the dispatcher that it subscribed to. */
class EventResponder
{
public:
    explicit EventResponder (EventDispatcher* d) noexcept : dispatcher (d) {}
    virtual ~EventResponder();

    virtual void handleEvent (const Event&) {}

    /** Called by a dispatcher that is destroyed while this object is still subscribed to it. */
    virtual void forgetDispatcher() noexcept { dispatcher = nullptr; }

    EventDispatcher* dispatcher = nullptr;   // null once that dispatcher is gone

private:
    JUCE_DECLARE_NON_COPYABLE (EventResponder)
};

/** Sends event records through a dispatcher. */
class EventPoster
{
public:
    explicit EventPoster (EventDispatcher* d) noexcept : dispatcher (d) {}

    /** Posts the record towards both sides (forward = true). */
    void post (const Event& e) const;

    EventDispatcher* dispatcher = nullptr;
};

/** Everything that both posts and receives records; both halves use the same dispatcher. */
class EventHandler : public EventResponder,
                     public EventPoster
{
public:
    explicit EventHandler (EventDispatcher* d) noexcept : EventResponder (d), EventPoster (d) {}

    /** Subscribes this handler to an id on its dispatcher. */
    void subscribe (int eventId);

    void forgetDispatcher() noexcept override
    {
        EventResponder::dispatcher = nullptr;
        EventPoster::dispatcher = nullptr;
    }
};
