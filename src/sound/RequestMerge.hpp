#pragma once

#include "sound/SoundQueue.hpp"

#include <cstddef>

/// The volume of two sounds of one kind heard as one: their energies added, at most 1.
float combinedVolume(float a, float b);

/// Merges the requests of one kind among the first `count` of `requests` into one, in place, so
/// that sounds that would start on the same sample do not stack up into a peak: the merged
/// request takes the combined volume of them all and the place of the loudest. Keeps the order
/// of each kind's first request and returns how many requests are left.
std::size_t mergeSameKind(SoundRequest* requests, std::size_t count);
