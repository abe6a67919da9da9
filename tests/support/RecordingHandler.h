/*
 * Turns the events a handler receives into comparable text: each handler subscribes to its ids on
 * construction and appends to a log it only refers to, so several handlers can share one log.
 */
#pragma once

#include "messaging/EventHandler.h"
#include <string>
#include <vector>

namespace EventTestSupport
{
    /** Records (side, id, kind) of every record that reaches it. */
    struct Log
    {
        std::vector<std::string> entries;
    };

    class RecordingHandler : public EventHandler
    {
    public:
        RecordingHandler (EventDispatcher& d, Log& l, std::string sideName, std::initializer_list<int> ids)
            : EventHandler (&d), log (l), side (std::move (sideName))
        {
            for (auto id : ids)
                subscribe (id);
        }

        void handleEvent (const Event& e) override
        {
            /* Id 7 with kind 2 at side "a" becomes "a:7:2". */
            log.entries.push_back (side + ":" + std::to_string (e.id) + ":" + std::to_string (e.kind));
        }

        Log& log;
        std::string side;
    };
}
