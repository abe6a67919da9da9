#pragma once

#include <clap/events.h>
#include <vector>

/** The events a host hands to process() or flush(): parameter values, in the order of their
    times. The storage is reserved up front, so filling it while audio runs allocates nothing.
*/
class ClapInputEvents
{
public:
    explicit ClapInputEvents (size_t capacity = 1024);

    void clear() noexcept { events.clear(); }

    /** Adds a parameter value at a sample of the block, after any earlier ones of the same time;
        returns false when the list is full.
    */
    bool addParameterValue (clap_id parameter, double value, uint32_t time) noexcept;

    const clap_input_events_t* get() const noexcept { return &list; }

private:
    static uint32_t size (const clap_input_events_t* list);
    static const clap_event_header_t* get (const clap_input_events_t* list, uint32_t index);

    clap_input_events_t list;
    std::vector<clap_event_param_value_t> events;

public:
    ClapInputEvents (const ClapInputEvents&) = delete;
    ClapInputEvents& operator= (const ClapInputEvents&) = delete;
};

/** What a plug-in sends back from process() or flush(): parameter values and the beginnings and
    ends of gestures, copied into storage reserved up front. Other events are refused.
*/
class ClapOutputEvents
{
public:
    union Event
    {
        clap_event_header_t header;
        clap_event_param_value_t value;
        clap_event_param_gesture_t gesture;
    };

    explicit ClapOutputEvents (size_t capacity = 1024);

    void clear() noexcept { events.clear(); }
    const std::vector<Event>& received() const noexcept { return events; }

    const clap_output_events_t* get() const noexcept { return &list; }

private:
    static bool tryPush (const clap_output_events_t* list, const clap_event_header_t* event);

    clap_output_events_t list;
    std::vector<Event> events;

public:
    ClapOutputEvents (const ClapOutputEvents&) = delete;
    ClapOutputEvents& operator= (const ClapOutputEvents&) = delete;
};
