#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A mono sound as 16-bit samples.
struct WavSound
{
    std::vector<std::int16_t> samples;
    /// Samples per second.
    unsigned int sampleRate = 0;
};

/// Decodes the bytes of a 16-bit mono PCM WAV file. On failure returns nothing and sets `error`
/// to what is wrong, in words that follow the file's name ("is not a WAV file", ...).
std::optional<WavSound> decodeWav(const std::vector<unsigned char>& bytes, std::string& error);

/// Reads and decodes the WAV file at `path`; `error` says why it could not, as decodeWav does,
/// or "cannot be read" when the file cannot be opened.
std::optional<WavSound> readWav(const std::string& path, std::string& error);
