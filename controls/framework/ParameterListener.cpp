/*
 * Enters listeners in the table's lists and takes them out on destruction, when the table must
 * still exist. An index outside the table registers nothing.
 */
#include "controls/framework/ParameterListener.h"
#include <algorithm>

ParameterListener::~ParameterListener()
{
    for (auto& list : *listenersByParameter)
    {
        if (list == nullptr)
            continue;

        list->erase (std::remove (list->begin(), list->end(), this), list->end());

        if (list->empty())
            list.reset();
    }
}

void ParameterListener::listenTo (int index)
{
    if (index < 0 || index >= (int) listenersByParameter->size())
        return;

    auto& list = (*listenersByParameter)[(size_t) index];

    if (list == nullptr)
        list = std::make_unique<std::vector<ParameterListener*>>();

    list->push_back (this);
}
