// Writes the expectations of the golden recordings again: for each recording NAME.replay under
// tests/golden/, NAME.stdout (the lines replaying it prints) and NAME.state (every body at the
// end), from a replay through the game manager exactly as the golden test makes it.
//
//     xvfb-run -a build/tools/velmora-golden [NAME...]
//
// With no name it writes every recording's expectations. Run it from the repository root so that
// the assets load. Exits with 1 when a recording cannot be replayed or a file cannot be written.

#include "support/GoldenRecording.hpp"

#include <SFML/Window/Context.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        std::cerr << "velmora-golden: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

bool writeExpectations(const GoldenRecording& recording)
{
    const std::string base = std::string(kGoldenDirectory) + recording.name;
    const GoldenReplay replay = replayRecording(base + ".replay");
    if (!replay.error.empty())
    {
        std::cerr << "velmora-golden: " << replay.error << std::endl;
        return false;
    }
    std::string output;
    for (const std::string& line : replay.lines)
        output += line + "\n";
    if (!writeFile(base + ".stdout", output) ||
        !writeFile(base + ".state", formatStateFile(replay.state)))
        return false;
    std::cout << recording.name << ": " << replay.updates << " updates, " << replay.lines.size()
              << " lines, " << replay.state.bodies.size() << " bodies" << std::endl;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> names(argv + 1, argv + argc);
    for (const std::string& name : names)
    {
        bool known = false;
        for (const GoldenRecording& recording : kGoldenRecordings)
            known = known || name == recording.name;
        if (!known)
        {
            std::cerr << "velmora-golden: no golden recording is named " << name << std::endl;
            return 1;
        }
    }

    const sf::Context context;
    bool written = true;
    for (const GoldenRecording& recording : kGoldenRecordings)
    {
        bool wanted = names.empty();
        for (const std::string& name : names)
            wanted = wanted || name == recording.name;
        if (wanted)
            written = writeExpectations(recording) && written;
    }
    return written ? 0 : 1;
}
