/*
 * Supplies the seed for sound variation, from the environment variable if it is set and otherwise
 * from random_device and the clock. A set but malformed value is an error and never falls back to
 * a random seed.
 */
#include "sound/SoundSeed.hpp"

#include <chrono>
#include <cstdlib>
#include <random>

bool parseSoundSeed(const std::string& text, std::uint32_t& seed)
{
    // Ten digits are enough for 4294967295 and keep `value` below 10^10, so the 64-bit sum cannot
    // overflow before the range check.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

bool sessionSoundSeed(std::uint32_t& seed, std::string& error)
{
    const char* fixed = std::getenv(kSoundSeedVariable);
    if (fixed != nullptr)
    {
        if (parseSoundSeed(fixed, seed))
            return true;
        error = std::string("velmora: the environment variable ") + kSoundSeedVariable +
                " must be a whole number from 0 to 4294967295";
        return false;
    }
    // The device's entropy where there is some, mixed with the clock where it is poor.
    std::random_device device;
    const auto now =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed = device() ^ now;
    return true;
}
