#pragma once

#include "measure/soundcheck/Checks.hpp"

#include <ostream>
#include <string>

/// Measures every file the player reads under `folder` (assets/sounds), prints a table of them
/// by kind and one of every file, and checks each against what a sound of the table must be:
/// 44100 samples a second, peaks below -1 dBFS, no partial with more than a third of the energy,
/// the impacts (all but the drops into a pocket, which rattle) 40 dB down within 40 ms, every
/// file within 4 dB of the ball click's A-weighted level with and without its bass, and a harder
/// hit brighter than a softer one.
void reportFiles(const std::string& folder, std::ostream& out, Checks& checks);
