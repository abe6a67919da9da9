#pragma once

#include <atomic>
#include <thread>

/** A pointer that other threads use for a moment at a time, and that its owner can clear and
    then be sure nobody uses any more. Users never wait; only clearAndWait() does, and only for
    the few instructions that a use in progress still needs.
*/
template <typename Target>
class GuardedPointer
{
public:
    void set (Target* target) noexcept { pointer.store (target); }

    Target* get() const noexcept { return pointer.load(); }

    /** Calls f (target) when a target is set; the target stays alive until f returns. */
    template <typename Function>
    void use (Function&& f) noexcept
    {
        // Counted before the pointer is read, so clearAndWait() sees every use that may hold it.
        users.fetch_add (1);

        if (auto* target = pointer.load())
            f (*target);

        users.fetch_sub (1);
    }

    void clearAndWait() noexcept
    {
        pointer.store (nullptr);

        while (users.load() > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<Target*> pointer { nullptr };
    std::atomic<int> users { 0 };
};
