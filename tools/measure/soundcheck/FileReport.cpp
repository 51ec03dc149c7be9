/*
 * Reads the sound files kind by kind, measures them and turns the figures into Markdown tables and
 * pass-or-fail entries. reportFiles works in passes over one array of lists, indexed by kind: the
 * first fills it, the next takes the ball click's mean levels from it, and the last two print a
 * row per kind and a row per file. The passes can't be merged, since the files of each kind are
 * compared with the ball click's means. A file that can't be read leaves one failed check and
 * appears nowhere else. The tables go to the stream at once, while the checks are only collected
 * for the caller to print.
 */
#include "measure/soundcheck/FileReport.hpp"

#include "generate/sounds/SoundAnalysis.hpp"
#include "generate/sounds/Synthesis.hpp"
#include "sound/SoundFiles.hpp"
#include "sound/WavFile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

namespace
{
// The checks' messages repeat these limits in words ("a third", "within 40 ms"), so a change here
// needs the same change there.
constexpr double kHighestPeakDb = -1.0;
constexpr double kLargestPartialShare = 1.0 / 3.0;
constexpr double kLongestFallMs = 40.0;
constexpr double kBalanceDb = 4.0;

// Indexed by the numeric value of a SoundKind, so the order must follow that enumeration. A name
// too few would leave a null pointer at the end, which the std::string built from it below can't
// take.
const char* const kKindNames[kSoundKindCount] = {
    "cue strike", "ball click", "cushion", "pocket drop", "cube knock", "cube drop", "mechanism",
};

/// One file, measured.
struct Measured
{
    std::string name;
    // Counts from 0, the softest; the checks' messages print it plus one. It indexes arrays of
    // kSoundStrengths elements, so it must stay below that.
    int strength = 0;
    sounds::SoundMeasures measures;
};

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

/// "a" when both round alike, "a to b" otherwise.
std::string range(double low, double high, int decimals)
{
    // The rounded texts are compared, not the numbers: 0.101 and 0.104 at two decimals give just
    // "0.10".
    const std::string a = fixed(low, decimals);
    const std::string b = fixed(high, decimals);
    return a == b ? a : a + " to " + b;
}

/// Whether the kind is an impact, all of whose sound dies within 40 ms; a drop rattles on.
bool isImpact(SoundKind kind)
{
    return kind != SoundKind::BallDrop && kind != SoundKind::CubeDrop;
}

// The pointer to member chooses which measure is averaged, so one function serves both ball click
// levels. Levels are averaged as decibels, not as energies. An empty list gives 0 instead of
// dividing by zero.
double meanOf(const std::vector<Measured>& files, double sounds::SoundMeasures::*value)
{
    double sum = 0.0;
    for (const Measured& file : files)
        sum += file.measures.*value;
    return files.empty() ? 0.0 : sum / static_cast<double>(files.size());
}
} // namespace

void reportFiles(const std::string& folder, std::ostream& out, Checks& checks)
{
    // Read and measure every file of every kind.
    std::array<std::vector<Measured>, kSoundKindCount> kinds;
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        for (int index = 0; index < soundFileCount(kind); ++index)
        {
            // The index runs through all takes of one strength before the next strength begins;
            // the division further down relies on this order.
            const std::string name = soundFileName(kind, index);
            std::string error;
            const std::optional<WavSound> sound = readWav(folder + "/" + name, error);
            // Recorded for success as well as failure, so the list of checks names each file that
            // was looked for.
            checks.expect(sound.has_value(), name + " can be read", sound ? "read" : error);
            if (!sound)
                continue;
            // A file at another rate fails here but is still measured, at its own rate, and takes
            // part in all that follows.
            checks.expect(sound->sampleRate == sounds::kSampleRate,
                          name + " has 44100 samples a second", std::to_string(sound->sampleRate));
            // Integer division turns the index into a strength: with 3 takes, files 0 to 2 have
            // strength 0 and files 3 to 5 have strength 1.
            kinds[k].push_back(Measured{name, index / soundTakes(kind),
                                        sounds::measureSound(sound->samples, sound->sampleRate)});
        }
    }
    const auto ball = static_cast<std::size_t>(SoundKind::BallClick);
    // These means are the reference for all kinds, the ball click's own files included, so those
    // are held to within 4 dB of their own average.
    const double ballLevel = meanOf(kinds[ball], &sounds::SoundMeasures::aWeightedDb);
    const double ballSmallSpeaker =
        meanOf(kinds[ball], &sounds::SoundMeasures::aWeightedSmallSpeakerDb);

    // Each kind in one row: the range over its files, the brightness by strength.
    out << "| sound | files | duration, s | peak, dBFS | RMS, dBFS | centroid, Hz (soft, medium, "
           "hard) | loudest partial, share | fall by 40 dB, ms | below 200 Hz | A-weighted, dB "
           "| A-weighted without < 300 Hz, dB |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        const std::vector<Measured>& files = kinds[k];
        // Skipping an empty kind also protects low and high: on an empty list min_element returns
        // the end, which must not be dereferenced.
        if (files.empty())
            continue;
        const auto low = [&](double sounds::SoundMeasures::*value)
        {
            return std::min_element(files.begin(), files.end(),
                                    [&](const Measured& a, const Measured& b)
                                    { return a.measures.*value < b.measures.*value; })
                       ->measures.*
                   value;
        };
        const auto high = [&](double sounds::SoundMeasures::*value)
        {
            return std::max_element(files.begin(), files.end(),
                                    [&](const Measured& a, const Measured& b)
                                    { return a.measures.*value < b.measures.*value; })
                       ->measures.*
                   value;
        };
        // Sums first, then means: the loop over the files adds up, and the loop over the strengths
        // divides.
        std::array<double, kSoundStrengths> centroid{};
        std::array<int, kSoundStrengths> count{};
        for (const Measured& file : files)
        {
            centroid[file.strength] += file.measures.centroidHz;
            ++count[file.strength];
        }
        std::string brightness;
        for (int s = 0; s < kSoundStrengths; ++s)
        {
            // The divisor is at least 1, so a strength without files stays at 0 Hz instead of
            // becoming not-a-number.
            centroid[s] /= std::max(1, count[s]);
            brightness += (s > 0 ? ", " : "") + fixed(centroid[s], 0);
        }
        using M = sounds::SoundMeasures;
        // Peak and partial share show only their highest value, since their checks set only an
        // upper limit. Shares are stored as fractions and multiplied by 100 for print.
        out << "| " << kKindNames[k] << " | " << files.size() << " | "
            << range(low(&M::seconds), high(&M::seconds), 2) << " | " << fixed(high(&M::peakDb), 1)
            << " | " << range(low(&M::rmsDb), high(&M::rmsDb), 1) << " | " << brightness << " | "
            << fixed(100.0 * high(&M::partialShare), 0) << " % | "
            << range(low(&M::fallMs), high(&M::fallMs), 0) << " | "
            << range(100.0 * low(&M::lowShare), 100.0 * high(&M::lowShare), 0) << " % | "
            << range(low(&M::aWeightedDb), high(&M::aWeightedDb), 1) << " | "
            << range(low(&M::aWeightedSmallSpeakerDb), high(&M::aWeightedSmallSpeakerDb), 1)
            << " |\n";

        // Starts at 1 because each strength is compared with the one below it. The means must rise
        // strictly: 3000 Hz followed by 3000 Hz fails.
        for (int s = 1; s < kSoundStrengths; ++s)
        {
            checks.expect(centroid[s] > centroid[s - 1],
                          std::string(kKindNames[k]) + ": strength " + std::to_string(s + 1) +
                              " brighter than strength " + std::to_string(s),
                          fixed(centroid[s - 1], 0) + " Hz, then " + fixed(centroid[s], 0) + " Hz");
        }
        for (const Measured& file : files)
        {
            const M& m = file.measures;
            checks.expect(m.peakDb <= kHighestPeakDb, file.name + " peaks at or below -1 dBFS",
                          fixed(m.peakDb, 1) + " dBFS");
            checks.expect(m.partialShare <= kLargestPartialShare,
                          file.name + " holds at most a third of its energy in one partial",
                          fixed(100.0 * m.partialShare, 0) + " % at " + fixed(m.partialHz, 0) +
                              " Hz");
            // The pocket drop and the cube drop get no check of their fall, though the tables
            // still show it.
            if (isImpact(kind))
            {
                checks.expect(m.fallMs <= kLongestFallMs, file.name + " falls 40 dB within 40 ms",
                              fixed(m.fallMs, 1) + " ms");
            }
            // The limit holds both ways: with the ball click at -30 dB, a file at -33.5 passes and
            // one at -34.5 fails. The unrounded difference decides, so 4.04 dB fails although it
            // prints as 4.0.
            checks.expect(std::abs(m.aWeightedDb - ballLevel) <= kBalanceDb,
                          file.name + " within 4 dB of the ball click, A-weighted",
                          fixed(m.aWeightedDb - ballLevel, 1) + " dB");
            checks.expect(std::abs(m.aWeightedSmallSpeakerDb - ballSmallSpeaker) <= kBalanceDb,
                          file.name + " within 4 dB of the ball click, A-weighted without < 300 Hz",
                          fixed(m.aWeightedSmallSpeakerDb - ballSmallSpeaker, 1) + " dB");
        }
    }

    // The blank line after the summary matters: without it, Markdown would take the table for part
    // of the HTML block and show it as plain text.
    out << "\n<details><summary>Every file</summary>\n\n"
        << "| file | duration, s | peak, dBFS | RMS, dBFS | centroid, Hz | loudest partial, Hz "
           "| its share | fall by 40 dB, ms | below 200 Hz | A-weighted, dB | A-weighted without "
           "< 300 Hz, dB |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::vector<Measured>& files : kinds)
    {
        for (const Measured& file : files)
        {
            const sounds::SoundMeasures& m = file.measures;
            out << "| " << file.name << " | " << fixed(m.seconds, 3) << " | " << fixed(m.peakDb, 1)
                << " | " << fixed(m.rmsDb, 1) << " | " << fixed(m.centroidHz, 0) << " | "
                << fixed(m.partialHz, 0) << " | " << fixed(100.0 * m.partialShare, 0) << " % | "
                << fixed(m.fallMs, 1) << " | " << fixed(100.0 * m.lowShare, 1) << " % | "
                << fixed(m.aWeightedDb, 1) << " | " << fixed(m.aWeightedSmallSpeakerDb, 1)
                << " |\n";
        }
    }
    out << "\n</details>\n\n";
}
