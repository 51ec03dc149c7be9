/*
 * Folds requests of one kind into the first of them, compacting the array as it goes. Volumes
 * combine as a root of summed squares, so 0.3 and 0.4 give 0.5, capped at 1.
 */
#include "sound/RequestMerge.hpp"

#include <algorithm>
#include <array>
#include <cmath>

float combinedVolume(float a, float b)
{
    return std::min(1.0f, std::sqrt(a * a + b * b));
}

std::size_t mergeSameKind(SoundRequest* requests, std::size_t count)
{
    // Where each kind's merged request stands among those kept, and its loudest single volume.
    std::array<std::size_t, kSoundKindCount> slot;
    // `count` marks a kind not yet seen: kept slots are always below it.
    slot.fill(count);
    std::array<float, kSoundKindCount> loudest{};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const SoundRequest request = requests[i];
        const auto kind = static_cast<std::size_t>(request.kind);
        if (slot[kind] == count)
        {
            slot[kind] = kept;
            loudest[kind] = request.volume;
            requests[kept++] = request;
            continue;
        }
        SoundRequest& merged = requests[slot[kind]];
        merged.volume = combinedVolume(merged.volume, request.volume);
        // Compares single volumes, not the merged one: after 0.5 and 0.5 (merged about 0.71), a
        // 0.6 still moves `x`.
        if (request.volume > loudest[kind])
        {
            loudest[kind] = request.volume;
            merged.x = request.x;
        }
    }
    return kept;
}
