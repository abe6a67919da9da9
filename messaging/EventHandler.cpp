/*
 * Passes posts and subscriptions on to the dispatcher; with a null one they do nothing.
 */
#include "messaging/EventHandler.h"
#include "messaging/EventDispatcher.h"

EventResponder::~EventResponder()
{
    if (dispatcher != nullptr)
        dispatcher->unsubscribe (this);
}

void EventPoster::post (const Event& e) const
{
    if (dispatcher != nullptr)
        dispatcher->post (e, true);
}

void EventHandler::subscribe (int eventId)
{
    // Qualified because both base classes declare a dispatcher.
    if (EventResponder::dispatcher != nullptr)
        EventResponder::dispatcher->subscribe (this, eventId);
}
