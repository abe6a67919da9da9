#pragma once

#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <array>
#include <memory>
#include <vector>

class ParameterListener;

/** For each parameter slot, the listeners of an editor; a list exists only while it has entries.

    Not juce::ListenerLists: JUCE 7.0.5's list calls the last-added listener first and ignores a
    second add of one already listed, while a slot's listeners here are told in the order they
    were added, and a listener that listens to a slot twice is listed twice.
*/
using ParameterListenerTable = std::array<std::unique_ptr<std::vector<ParameterListener*>>, ParameterTable::numParameters>;

/** Something in the editor that follows the value of one or more parameters. It removes itself
    from every list that holds it when it is destroyed.
*/
class ParameterListener
{
public:
    explicit ParameterListener (ParameterListenerTable& table) noexcept : listenersByParameter (&table) {}
    virtual ~ParameterListener();

    virtual void parameterChanged (const ParameterValue& value) = 0;

    void listenTo (int index);

private:
    ParameterListenerTable* listenersByParameter;

    ParameterListener (const ParameterListener&) = delete;
    ParameterListener& operator= (const ParameterListener&) = delete;
};
