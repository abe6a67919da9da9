/*
 * Registers each listener before storing it, and destroys them from the back while the listener
 * table must still exist.
 */
#include "controls/framework/ParameterListenerOwner.h"

ParameterListenerOwner::~ParameterListenerOwner()
{
    while (! ownedListeners.empty())
        ownedListeners.pop_back();
}

ParameterListener& ParameterListenerOwner::addOwnedListener (std::unique_ptr<ParameterListener> listener, int index)
{
    listener->listenTo (index);
    ownedListeners.push_back (std::move (listener));
    return *ownedListeners.back();
}
