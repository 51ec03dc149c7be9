/*
 * Replays a recording through a fresh game and turns the table it ends in into text that can be
 * read back. Floats travel as their raw bits in hexadecimal, so a comparison is exact and no
 * rounding in print can hide a difference. replayRecording captures the end state and the printed
 * lines, formatStateFile writes such a state with a hash per body, and parseStateFile takes that
 * text apart again, so the two must agree on the separators.
 */
#include "support/GoldenRecording.hpp"

#include "app/KeyboardSource.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/CoutCapture.hpp"

#include <cstring>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>

namespace
{
/// The comment that opens every state file.
const char kStateFileHeading[] =
    "# Every body at the end of the replay, in the world's order: name: hash | x y angle\n"
    "# velocity-x velocity-y angular-velocity (float bits, hexadecimal) | awake. Then the game's\n"
    "# values. Written by velmora-golden; never edit by hand.\n";

// The width is a minimum filled with zeros, which keeps columns even: hex(0x1f, 8) gives 0000001f.
std::string hex(std::uint64_t value, int digits)
{
    std::ostringstream text;
    text << std::hex << std::setw(digits) << std::setfill('0') << value;
    return text.str();
}

// Copies the bits rather than converting the number: 0x3f800000 becomes 1.0, not 1065353216.
float floatOf(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

GoldenReplay replayRecording(const std::string& path)
{
    GoldenReplay result;
    const ReplayReading reading = readReplay(path);
    if (!reading.error.empty() || !reading.warning.empty())
    {
        // A golden recording is whole: a cut-off last line is as wrong as a bad one.
        result.error = reading.error.empty() ? reading.warning : reading.error;
        return result;
    }

    // Capturing starts before the game exists and is read after the inner block has destroyed it,
    // so lines printed while it is built or torn down count too.
    CoutCapture output;
    {
        GameManager game;
        InputState idle;
        ReplaySource replay(reading.updates, std::make_unique<KeyboardSource>(idle));
        for (const UpdateInput& recorded : reading.updates)
        {
            // Main asks the source once its recorded length has passed, and passes the update on.
            const std::optional<UpdateInput> update = replay.nextUpdate(recorded.seconds, game);
            if (!update)
            {
                // Updates are numbered from one here, while result.updates counts those already
                // played. This return leaves the state and lines empty.
                result.error = path + ": update " + std::to_string(result.updates + 1) +
                               " was not given when its length had passed";
                return result;
            }
            game.play(*update);
            ++result.updates;
        }
        // The state has to be taken inside the block, while the game still lives.
        result.state = captureState(game);
    }
    result.lines = output.lines();
    return result;
}

// The name is not hashed: two bodies with equal bits and awake flags share a hash. Each byte is
// mixed in by exclusive or first, then the multiplication, and swapping the two would change every
// stored hash.
std::uint64_t bodyHash(const BodyState& body)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](unsigned char byte)
    {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (const std::uint32_t bits : body.bits)
    {
        // Shifting takes the lowest byte first whatever the machine's byte order: 0x3f800000 is
        // mixed as 00, 00, 80, 3f.
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<unsigned char>(bits >> shift));
    }
    mix(body.awake ? 1 : 0);
    return hash;
}

GoldenBody goldenBody(const BodyState& body)
{
    return GoldenBody{body.name, bodyHash(body), body.bits, body.awake};
}

// None of these lines may contain a bar between spaces, since parseStateFile would then take it
// for a body.
std::vector<std::string> gameValueLines(const GameState& state)
{
    std::string pocketed = "pocketed balls:";
    for (std::size_t i = 0; i < state.pocketed.size(); ++i)
        pocketed += state.pocketed[i] ? " 1" : " 0";
    return {"pocketed count: " + std::to_string(state.pocketedCount),
            "charge: " + hex(state.chargeBits, 8), "aim angle: " + hex(state.aimAngleBits, 8),
            pocketed};
}

std::string formatStateFile(const GameState& state)
{
    std::string text = kStateFileHeading;
    for (const BodyState& body : state.bodies)
    {
        text += body.name + ": " + hex(bodyHash(body), 16) + " |";
        for (const std::uint32_t bits : body.bits)
            text += " " + hex(bits, 8);
        text += body.awake ? " | 1\n" : " | 0\n";
    }
    for (const std::string& line : gameValueLines(state))
        text += line + "\n";
    return text;
}

// Appends to the values without clearing them, and leaves the error untouched when every line
// reads well.
std::vector<GoldenBody> parseStateFile(const std::string& text, std::vector<std::string>& values,
                                       std::string& error)
{
    std::vector<GoldenBody> bodies;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t bar = line.find(" | ");
        if (bar == std::string::npos)
        {
            values.push_back(line);
            continue;
        }
        // Searching backwards from the bar finds the last colon before the hash, so a name may
        // hold a colon and a space itself.
        const std::size_t colon = line.rfind(": ", bar);
        GoldenBody body;
        std::istringstream fields(line.substr(bar + 3));
        std::string separator;
        int awake = 0;
        bool read = colon != std::string::npos;
        if (read)
        {
            body.name = line.substr(0, colon);
            read = static_cast<bool>(std::istringstream(line.substr(colon + 2, bar - colon - 2)) >>
                                     std::hex >> body.hash);
            // Once one read fails the rest are skipped. With fewer than six words, the hexadecimal
            // read meets the bar and fails.
            for (std::uint32_t& bits : body.bits)
                read = read && static_cast<bool>(fields >> std::hex >> bits);
            // The stream stays in hexadecimal until told otherwise, hence the switch back for the
            // flag. A seventh word would land in the separator and be refused.
            read = read && static_cast<bool>(fields >> separator >> std::dec >> awake) &&
                   separator == "|";
        }
        if (!read)
        {
            // The number counts headings and blank lines as well, so it matches what an editor
            // shows. Bodies read before this line are still returned.
            error = "line " + std::to_string(number) + " is not a body: " + line;
            return bodies;
        }
        body.awake = awake != 0;
        bodies.push_back(body);
    }
    return bodies;
}

// Nine significant digits are enough to tell any two different floats apart.
std::string describeBits(const std::array<std::uint32_t, 6>& bits)
{
    std::ostringstream text;
    text << std::setprecision(9) << "position (" << floatOf(bits[0]) << ", " << floatOf(bits[1])
         << "), angle " << floatOf(bits[2]) << ", velocity (" << floatOf(bits[3]) << ", "
         << floatOf(bits[4]) << "), angular velocity " << floatOf(bits[5]);
    return text.str();
}
