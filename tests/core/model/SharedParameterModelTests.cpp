#include "model/SharedParameterModel.h"
#include <array>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    /** 48 slots like the plug-in's, reserved, stepped and continuous ones, each set to 0.5 by a
        program as a new instance is, on a clock that the test moves by hand.
    */
    struct ModelFixture
    {
        static bool isReserved (int i) { return i % 4 == 0; }
        static bool isStepped (int i) { return i % 4 == 1; }

        ModelFixture()
        {
            for (int i = 0; i < SharedParameterModel::numParameters; ++i)
            {
                if (isReserved (i))
                {
                    model.registerRecord (model.makeReservedRecord(), "X (Reserved)", true);
                }
                else
                {
                    records.push_back (std::make_unique<ParameterRecord> (isStepped (i) ? 9 : 0));
                    model.registerRecord (*records.back(), "Slot " + std::to_string (i), false);
                }

                model.setProgramValue (i, 0.5f);
            }

            model.finishInitialisation();
        }

        void passHoldTime() { now += SharedParameterModel::holdTimeMs + 1; }

        /** Hands the mirror every current value and attaches it, as an editor opens. */
        void attachFilledMirror (EditorValueMirror& mirror)
        {
            for (int i = 0; i < SharedParameterModel::numParameters; ++i)
                if (! isReserved (i))
                    mirror.store (model.currentValue (i));

            model.attachMirror (mirror);
        }

        /** Engine, host and mirror show the same value in every slot that the engine reads. */
        void expectAllAgree (const EditorValueMirror& mirror) const
        {
            for (int i = 0; i < SharedParameterModel::numParameters; ++i)
            {
                if (isReserved (i))
                    continue;

                const auto& r = model.record (i);
                const auto shown = model.getValue (i);

                if (r.isStepped())
                {
                    EXPECT_EQ (r.choice(), ParameterRecord::choiceIndex (shown, r.steps)) << i;
                    EXPECT_EQ (mirror.read (i).choice, r.choice()) << i;
                }
                else
                {
                    EXPECT_EQ (r.cell(), shown) << i;
                    EXPECT_EQ (mirror.read (i).value, shown) << i;
                }
            }
        }

        std::atomic<uint32_t> now { 1000 };
        std::vector<std::unique_ptr<ParameterRecord>> records;
        SharedParameterModel model { [this] { return now.load(); } };
    };

    /** What one line of a case does to the continuous slot `subject`. */
    enum class Act
    {
        host,
        offlineHost,
        editor,
        program,
        drain,
        passHold,
        fillQueue,
        discard,
        expectCell,
        expectShown
    };

    struct Step
    {
        Act act;
        float value = 0.0f;
    };

    constexpr int subject = 2;
    constexpr int filler = 3;   // another continuous slot, whose host writes fill the queue
}

TEST (SharedParameterModel, HoldsAndTheFullQueueKeepTheRulesOfWhichValueWins)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };

    using A = Act;
    const Case cases[] = {
        { "a host value waits for the audio thread",
          { { A::host, 0.8f }, { A::expectCell, 0.5f }, { A::drain }, { A::expectCell, 0.8f } } },
        { "offline, a host value applies on the calling thread",
          { { A::offlineHost, 0.05f }, { A::expectCell, 0.05f } } },
        { "the user's value holds the host off until the hold has passed",
          { { A::editor, 0.2f }, { A::drain }, { A::expectCell, 0.2f }, { A::host, 0.8f }, { A::drain }, { A::expectCell, 0.2f }, { A::expectShown, 0.8f }, { A::passHold }, { A::drain }, { A::expectCell, 0.8f } } },
        { "an editor value beats a host value queued before it in the same drain",
          { { A::host, 0.8f }, { A::editor, 0.3f }, { A::drain }, { A::expectCell, 0.3f }, { A::passHold }, { A::drain }, { A::expectCell, 0.3f }, { A::expectShown, 0.3f } } },
        { "a program holds nothing off",
          { { A::program, 0.4f }, { A::drain }, { A::expectCell, 0.4f }, { A::host, 0.6f }, { A::drain }, { A::expectCell, 0.6f } } },
        { "editor values that find the queue full wait beside it, and the newest applies",
          { { A::fillQueue }, { A::editor, 0.3f }, { A::editor, 0.35f }, { A::drain }, { A::expectCell, 0.35f }, { A::expectShown, 0.35f } } },
        { "an editor value beside the full queue still wins over a later host value",
          { { A::fillQueue }, { A::editor, 0.4f }, { A::host, 0.9f }, { A::drain }, { A::expectCell, 0.4f }, { A::passHold }, { A::host, 0.6f }, { A::drain }, { A::expectCell, 0.6f } } },
        { "a host value set after a program and before the drain wins",
          { { A::program, 0.4f }, { A::host, 0.3f }, { A::drain }, { A::expectCell, 0.3f }, { A::expectShown, 0.3f } } },
        { "a program value beside the full queue still yields to a later host value",
          { { A::fillQueue }, { A::program, 0.4f }, { A::host, 0.3f }, { A::drain }, { A::expectCell, 0.3f }, { A::expectShown, 0.3f } } },
        { "an editor value set after a program and before the drain wins",
          { { A::program, 0.4f }, { A::editor, 0.2f }, { A::drain }, { A::expectCell, 0.2f }, { A::expectShown, 0.2f } } },
        { "a program replaces the user's held value, and a host value after the program wins",
          { { A::editor, 0.2f }, { A::drain }, { A::discard }, { A::program, 0.4f }, { A::host, 0.6f }, { A::drain }, { A::expectCell, 0.6f }, { A::expectShown, 0.6f } } },
        { "discarding forgets the queued changes and those beside the queue",
          { { A::host, 0.8f }, { A::fillQueue }, { A::editor, 0.3f }, { A::discard }, { A::drain }, { A::expectCell, 0.5f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModelFixture f;
        auto& model = f.model;

        for (size_t line = 0; line < c.steps.size(); ++line)
        {
            const auto& step = c.steps[line];
            SCOPED_TRACE ("line " + std::to_string (line));

            switch (step.act)
            {
                case Act::host: model.setHostValue (subject, step.value, false); break;
                case Act::offlineHost: model.setHostValue (subject, step.value, true); break;
                case Act::editor: model.setEditorValue (subject, step.value); break;
                case Act::program: model.setProgramValue (subject, step.value); break;
                case Act::drain: model.drain(); break;
                case Act::passHold: f.passHoldTime(); break;
                case Act::discard: model.discardPendingChanges(); break;
                case Act::expectCell: EXPECT_EQ (model.record (subject).cell(), step.value); break;
                case Act::expectShown: EXPECT_EQ (model.getValue (subject), step.value); break;
                case Act::fillQueue:
                    // Each write differs from the one before, so each takes a place in the queue.
                    for (int i = 0; i < SharedParameterModel::queueSlots - 1; ++i)
                        model.setHostValue (filler, i % 2 == 0 ? 0.1f : 0.2f, false);
                    break;
            }
        }
    }
}

// Two host threads and an editor thread write while the audio thread drains, as a busy host
// drives the plug-in, and the editor's clock runs holds out meanwhile. Each round writes fewer
// changes than the queue holds: a host change that finds the queue full applies on the host's
// own thread, where it may cross an older value that the audio thread applies at the same moment
// (the next host change of the slot puts that right), so the rounds agree only without that.
// Under ThreadSanitizer this shows any unsynchronised access between the threads.
TEST (SharedParameterModel, HostEditorAndAudioThreadsAgreeOnceTheySettle)
{
    ModelFixture f;
    auto& model = f.model;

    EditorValueMirror mirror;
    f.attachFilledMirror (mirror);

    // Held host changes go back into the queue at each drain, at most one a slot; the room left
    // beside the round's changes takes several drains' worth of them.
    constexpr int hostWrites = 300, editorWrites = 200;
    static_assert (2 * hostWrites + editorWrites + 4 * SharedParameterModel::numParameters < SharedParameterModel::queueSlots - 1,
                   "no change of a round may find the queue full");

    for (unsigned round = 0; round < 40; ++round)
    {
        auto host = [&model] (unsigned seed) {
            std::mt19937 random (seed);
            for (int i = 0; i < hostWrites; ++i)
                model.setHostValue ((int) (random() % 48), (float) (random() % 1000) / 999.0f, false);
        };

        auto editor = [&f, &mirror, round] {
            std::mt19937 random (round);
            int index = 0;
            for (int i = 0; i < editorWrites; ++i)
            {
                f.model.setEditorValue ((int) (random() % 48), (float) (random() % 100) / 99.0f);
                f.now += 7;   // holds start and run out while the others write
                while (mirror.popChangedIndex (index))
                {}
            }
        };

        std::atomic<bool> writing { true };
        std::thread audio ([&] {
            while (writing)
            {
                model.drain();
                std::this_thread::yield();
            }
        });

        std::thread hostA (host, 2 * round + 100), hostB (host, 2 * round + 101), editorThread (editor);
        hostA.join();
        hostB.join();
        editorThread.join();
        writing = false;
        audio.join();

        f.passHoldTime();
        model.drain();
        SCOPED_TRACE (round);
        f.expectAllAgree (mirror);
    }

    model.detachMirror();
}

// The editor writes in bursts longer than the queue. Every other burst runs while the audio
// thread drains, the rest while it waits for the lock that a host holds around a block, so the
// queue fills and the changes go beside it; the last burst is one of those, so the newest value
// of every slot waits beside the queue. Each must reach the engine and the mirror.
TEST (SharedParameterModel, EditorChangesBesideAFullQueueAreNeverLost)
{
    ModelFixture f;
    auto& model = f.model;

    EditorValueMirror mirror;
    f.attachFilledMirror (mirror);

    std::mutex blockLock;
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        while (running)
        {
            {
                const std::lock_guard<std::mutex> block (blockLock);
                model.drain();
            }

            std::this_thread::yield();
        }
    });

    std::mt19937 random (11);
    std::array<float, SharedParameterModel::numParameters> newest {};
    newest.fill (0.5f);

    auto writeBurst = [&] {
        for (int i = 0; i < SharedParameterModel::queueSlots + 400; ++i)
        {
            const auto index = (int) (random() % 48);
            newest[(size_t) index] = (float) (random() % 1000) / 999.0f;
            model.setEditorValue (index, newest[(size_t) index]);
        }
    };

    for (int burst = 0; burst < 20; ++burst)
    {
        if (burst % 2 == 0)
        {
            writeBurst();
        }
        else
        {
            const std::lock_guard<std::mutex> audioWaits (blockLock);
            writeBurst();
        }
    }

    running = false;
    audio.join();

    model.drain();
    f.expectAllAgree (mirror);
    model.detachMirror();

    for (int i = 0; i < SharedParameterModel::numParameters; ++i)
    {
        if (ModelFixture::isReserved (i))
            continue;

        EXPECT_EQ (model.getValue (i), newest[(size_t) i]) << i;
    }
}

TEST (SharedParameterModel, ADetachedMirrorIsNeverWrittenAgain)
{
    ModelFixture f;
    auto& cell = f.model.record (subject);
    std::atomic<bool> running { true };

    std::thread audio ([&] {
        std::mt19937 random (7);
        while (running)
        {
            f.model.setHostValue (subject, (float) (random() % 1000) / 999.0f, false);
            f.model.drain();
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        auto mirror = std::make_unique<EditorValueMirror>();
        f.model.attachMirror (*mirror);

        int index = -1;
        while (! mirror->popChangedIndex (index))
            std::this_thread::yield();

        // Once detaching returns, the audio thread is done with the mirror.
        f.model.detachMirror();
        while (mirror->popChangedIndex (index))
        {}
        const auto kept = mirror->read (subject);

        // The engine goes on changing; none of it may reach the mirror.
        const auto cellAtDetach = cell.cell();
        while (cell.cell() == cellAtDetach)
            std::this_thread::yield();

        ASSERT_FALSE (mirror->popChangedIndex (index)) << round;
        ASSERT_EQ (mirror->read (subject).value, kept.value) << round;
        mirror.reset();   // a late write would now land in freed memory, which the sanitizers report
    }

    running = false;
    audio.join();
}
