#pragma once

#include "objects/SoundSink.hpp"

#include <array>
#include <atomic>
#include <cstddef>

/// One sound to play, as the game reported it.
struct SoundRequest
{
    SoundKind kind = SoundKind::CueStrike;
    float volume = 0.0f;
    float x = 0.0f;
};

/// A fixed ring of requests between one thread that pushes (the game's) and one that pops (the
/// player's). Neither side ever waits: a push onto a full ring is dropped.
class SoundQueue
{
public:
    /// Returns false, dropping the request, when the ring is full.
    bool push(const SoundRequest& request)
    {
        const std::size_t tail = pushed.load(std::memory_order_relaxed);
        if (tail - popped.load(std::memory_order_acquire) == kCapacity)
            return false;
        slots[tail % kCapacity] = request;
        pushed.store(tail + 1, std::memory_order_release);
        return true;
    }

    /// Takes the oldest request into `request`; false when there is none.
    bool pop(SoundRequest& request)
    {
        const std::size_t head = popped.load(std::memory_order_relaxed);
        if (head == pushed.load(std::memory_order_acquire))
            return false;
        request = slots[head % kCapacity];
        popped.store(head + 1, std::memory_order_release);
        return true;
    }

    /// Whether there is nothing to pop; called by the popping side.
    bool isEmpty() const
    {
        return popped.load(std::memory_order_relaxed) == pushed.load(std::memory_order_acquire);
    }

    /// More than a break makes within the few milliseconds between two pops.
    static constexpr std::size_t kCapacity = 256;

private:
    std::array<SoundRequest, kCapacity> slots{};
    std::atomic<std::size_t> pushed{0};
    std::atomic<std::size_t> popped{0};
};
