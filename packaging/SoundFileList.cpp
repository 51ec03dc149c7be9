// Writes the names of the sound files the game reads, one a line, into the file named by its
// argument: the build installs exactly these from assets/sounds. The names come from the rule in
// src/sound/SoundFiles.cpp, so the installed sounds follow it without a list kept by hand.

#include "sound/SoundFiles.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT" << std::endl;
        return 2;
    }
    std::ofstream out(argv[1]);
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        for (int i = 0; i < soundFileCount(kind); ++i)
            out << soundFileName(kind, i) << '\n';
    }
    out.close();
    if (!out)
    {
        std::cerr << "Could not write " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
