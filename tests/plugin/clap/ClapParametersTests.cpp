#include "clap/ClapParameters.h"
#include "tests/support/TestProcessor.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{
    /** A host that offers no extensions, with an event list that takes events only while it is
        told to.
    */
    struct TestHost
    {
        TestHost()
        {
            host.clap_version = CLAP_VERSION;
            host.name = "test";
            host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
            host.request_restart = [] (const clap_host_t*) {};
            host.request_process = [] (const clap_host_t*) {};
            host.request_callback = [] (const clap_host_t*) {};
            out.ctx = this;
            out.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* event) {
                auto& self = *static_cast<TestHost*> (list->ctx);

                if (! self.accepting)
                    return false;

                const auto id = event->type == CLAP_EVENT_PARAM_VALUE
                                    ? reinterpret_cast<const clap_event_param_value_t*> (event)->param_id
                                    : reinterpret_cast<const clap_event_param_gesture_t*> (event)->param_id;
                self.received.push_back ({ event->type, id });
                return true;
            };
        }

        int count (uint16_t type, clap_id id) const
        {
            return (int) std::count (received.begin(), received.end(), std::make_pair (type, id));
        }

        clap_host_t host {};
        clap_output_events_t out {};
        bool accepting = true;
        std::vector<std::pair<uint16_t, clap_id>> received;
    };

    struct ClapParameterQueue : public ::testing::Test
    {
        ClapParameterQueue() { parameters.setProcessing (true); }

        void moveInsideGesture (int slot, int steps)
        {
            for (int i = 0; i < steps; ++i)
                processor.setParameterFromEditor (slot, (float) (i % 100) / 100.0f, true);
        }

        TestProcessor processor;
        TestHost test;
        ClapHost host { test.host };
        ClapParameters parameters { processor, host };
    };
}

// A touch that the host opened must be closed, or its automation stays latched on the slot.
TEST_F (ClapParameterQueue, EveryGestureTheHostHeardBeginEndsWhenTheHostRefusesEventsOrTheQueueIsFull)
{
    // The host's list refuses the events of a block: they wait, in order, for the next one.
    processor.beginParameterGesture (28);
    moveInsideGesture (28, 3);
    processor.endParameterGesture (28);
    test.accepting = false;
    parameters.sendEditorChanges (test.out);
    test.accepting = true;
    parameters.sendEditorChanges (test.out);
    ASSERT_EQ (test.received.size(), 5u);
    EXPECT_EQ (test.received.front().first, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (test.received.back().first, CLAP_EVENT_PARAM_GESTURE_END);

    // A long drag with no block in between fills the queue; its end still comes. A gesture
    // begun while the queue is full never reached the host, so it gets no end either.
    test.received.clear();
    processor.beginParameterGesture (28);
    moveInsideGesture (28, 5000);
    processor.beginParameterGesture (20);
    processor.endParameterGesture (20);
    processor.endParameterGesture (28);
    parameters.sendEditorChanges (test.out);

    EXPECT_EQ (test.count (CLAP_EVENT_PARAM_GESTURE_BEGIN, 20), test.count (CLAP_EVENT_PARAM_GESTURE_END, 20));
    EXPECT_EQ (test.count (CLAP_EVENT_PARAM_GESTURE_BEGIN, 28), 1);
    EXPECT_EQ (test.count (CLAP_EVENT_PARAM_GESTURE_END, 28), 1);
    EXPECT_EQ (test.received.back(), std::make_pair ((uint16_t) CLAP_EVENT_PARAM_GESTURE_END, (clap_id) 28));
}
