/*
 * Loads a whole wave file, walks its chunks and splits the interleaved samples into left and
 * right, which the measuring methods then scan. Samples and rate are filled in only at a data
 * chunk that follows an accepted format chunk, so any rejection returns an empty wave.
 */
#include "measure/soundcheck/StereoWave.hpp"

#include "sound/RiffBytes.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
constexpr unsigned int kPcm = 1;
constexpr unsigned int kExtensible = 0xfffe;

double energyOf(const std::vector<std::int16_t>& channel, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < std::min(to, channel.size()); ++i)
        sum += static_cast<double>(channel[i]) * channel[i];
    return sum;
}
} // namespace

StereoWave StereoWave::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    StereoWave wave;
    if (bytes.size() < 12 || !hasTag(bytes, 0, "RIFF"))
        return wave;
    // Walk the chunks to the samples; the writer may leave the last size unwritten, so the
    // samples run to the end of the file.
    unsigned int rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const std::size_t size = readU32(bytes, at + 4);
        // All 16 format bytes after the 8-byte chunk header must be present; a cut-off chunk is
        // passed over and leaves the rate at 0.
        if (hasTag(bytes, at, "fmt ") && at + 24 <= bytes.size())
        {
            // Plain PCM, or the extensible format that the writer uses to name the speakers.
            const unsigned int format = readU16(bytes, at + 8);
            if ((format != kPcm && format != kExtensible) || readU16(bytes, at + 10) != 2 ||
                readU16(bytes, at + 22) != 16)
                return wave;
            rate = readU32(bytes, at + 12);
        }
        else if (hasTag(bytes, at, "data"))
        {
            if (rate == 0)
                return wave;
            // A frame is four bytes, left then right; an incomplete one at the end is dropped, so
            // both channels stay equally long.
            for (std::size_t i = at + 8; i + 4 <= bytes.size(); i += 4)
            {
                wave.left.push_back(static_cast<std::int16_t>(readU16(bytes, i)));
                wave.right.push_back(static_cast<std::int16_t>(readU16(bytes, i + 2)));
            }
            wave.sampleRate = rate;
            return wave;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on 8 +
        // 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1u);
    }
    return wave;
}

int StereoWave::peak(std::size_t from, std::size_t to) const
{
    // Samples are widened to int below so that -32768 can give 32768; an empty range gives 0.
    int largest = 0;
    for (std::size_t i = from; i < std::min(to, frames()); ++i)
        largest = std::max({largest, std::abs(int{left[i]}), std::abs(int{right[i]})});
    return largest;
}

std::size_t StereoWave::firstSound(std::size_t from) const
{
    for (std::size_t i = from; i < frames(); ++i)
    {
        if (left[i] != 0 || right[i] != 0)
            return i;
    }
    return frames();
}

double StereoWave::leftEnergy(std::size_t from, std::size_t to) const
{
    return energyOf(left, from, to);
}

double StereoWave::rightEnergy(std::size_t from, std::size_t to) const
{
    return energyOf(right, from, to);
}
