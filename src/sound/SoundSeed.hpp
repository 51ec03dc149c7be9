#pragma once

#include <cstdint>
#include <string>

/// The environment variable that fixes the seed of the sounds' random variation, so that a test
/// hears the same choices on every run. Without it every session draws a seed of its own.
constexpr const char* kSoundSeedVariable = "VELMORA_SOUND_SEED";

/// The seed for this session: the one the environment names, or a fresh one. Returns false and
/// sets `error` to one line naming the variable when its value is not a whole number from 0 to
/// 4294967295.
bool sessionSoundSeed(std::uint32_t& seed, std::string& error);

/// Reads a seed written as a whole number from 0 to 4294967295; false for anything else.
bool parseSoundSeed(const std::string& text, std::uint32_t& seed);
