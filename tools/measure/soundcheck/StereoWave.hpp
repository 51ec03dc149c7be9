#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// A 16-bit stereo wave file as OpenAL Soft's wave writer leaves it, read in full.
class StereoWave
{
public:
    /// Reads `path`; empty (rate 0) when it is not a 16-bit stereo PCM wave file.
    static StereoWave read(const std::string& path);

    std::size_t frames() const { return left.size(); }
    unsigned int rate() const { return sampleRate; }

    /// The largest absolute sample of either channel over frames [from, to).
    int peak(std::size_t from, std::size_t to) const;
    /// The first frame at or after `from` where either channel is not exactly 0; frames() if
    /// none.
    std::size_t firstSound(std::size_t from) const;
    /// The sum of squares of each channel over frames [from, to).
    double leftEnergy(std::size_t from, std::size_t to) const;
    double rightEnergy(std::size_t from, std::size_t to) const;

private:
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
    unsigned int sampleRate = 0;
};
