#pragma once

#include "controls/framework/ParameterListener.h"
#include <memory>
#include <vector>

/** Owns listeners that belong to no control (the choice rows' listeners, for example) and
    deletes them, last first, when it goes.
*/
class ParameterListenerOwner
{
public:
    explicit ParameterListenerOwner (ParameterListenerTable& table) noexcept : listenersByParameter (&table) {}
    virtual ~ParameterListenerOwner();

    /** Takes ownership of the listener and registers it for the parameter. */
    ParameterListener& addOwnedListener (std::unique_ptr<ParameterListener> listener, int index);

    int getNumOwnedListeners() const noexcept { return (int) ownedListeners.size(); }

protected:
    ParameterListenerTable* listenersByParameter;

private:
    std::vector<std::unique_ptr<ParameterListener>> ownedListeners;

    ParameterListenerOwner (const ParameterListenerOwner&) = delete;
    ParameterListenerOwner& operator= (const ParameterListenerOwner&) = delete;
};
