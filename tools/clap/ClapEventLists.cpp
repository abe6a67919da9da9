/*
 * Keeps the event lists that pass between a CLAP host and a plug-in, one for each direction. The C
 * callbacks recover their list object from ctx, which holds its address, so an object has to stay
 * where it was built while a plug-in uses it.
 */
#include "ClapEventLists.h"
#include <algorithm>
#include <cstring>
#include <iterator>

ClapInputEvents::ClapInputEvents (size_t capacity)
    : list { this, &ClapInputEvents::size, &ClapInputEvents::get }
{
    events.reserve (capacity);
}

bool ClapInputEvents::addParameterValue (clap_id parameter, double value, uint32_t time) noexcept
{
    // Growing a full vector would allocate, and could throw out of a noexcept method.
    if (events.size() == events.capacity())
        return false;

    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = parameter;
    event.cookie = nullptr;
    // In CLAP, -1 is the wildcard: the value applies to the parameter as a whole, not to one note,
    // port, channel or key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;

    // Plug-ins read the list in order and expect the times not to go back.
    auto position = events.end();
    // With times 0, 32 and 64 in the list, a new event at 32 steps back past 64 only and lands
    // after the old 32, so the value added last also takes effect last.
    while (position != events.begin() && std::prev (position)->header.time > time)
        --position;

    events.insert (position, event);
    return true;
}

uint32_t ClapInputEvents::size (const clap_input_events_t* list)
{
    return (uint32_t) static_cast<const ClapInputEvents*> (list->ctx)->events.size();
}

const clap_event_header_t* ClapInputEvents::get (const clap_input_events_t* list, uint32_t index)
{
    const auto& events = static_cast<const ClapInputEvents*> (list->ctx)->events;
    return index < events.size() ? &events[index].header : nullptr;
}

ClapOutputEvents::ClapOutputEvents (size_t capacity)
    : list { this, &ClapOutputEvents::tryPush }
{
    events.reserve (capacity);
}

bool ClapOutputEvents::tryPush (const clap_output_events_t* list, const clap_event_header_t* event)
{
    auto& events = static_cast<ClapOutputEvents*> (list->ctx)->events;

    if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID || events.size() == events.capacity())
        return false;

    // The size has to cover the whole struct of its type, since readers of the union will access
    // that member in full.
    const bool known = (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof (clap_event_param_value_t))
                       || ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
                           && event->size >= sizeof (clap_event_param_gesture_t));

    if (! known)
        return false;

    Event copy;
    // An event may be longer than the union, so the copy stops at the union's end.
    std::memcpy (&copy, event, std::min<size_t> (event->size, sizeof (copy)));
    events.push_back (copy);
    return true;
}
