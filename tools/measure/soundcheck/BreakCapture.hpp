#pragma once

#include "measure/soundcheck/Checks.hpp"

#include <cstdint>
#include <ostream>

/// Plays a scripted session through the real sound player into OpenAL Soft's wave writer, its
/// limiter off, and measures what was written: a second of the table at rest, probes of the ball
/// click across the table, then a full-power break. Reports and checks the peak (at or below
/// -1 dBFS), the silence at rest (every sample exactly 0), the pan by table position, and the
/// time from each request to the mix that holds its first sample.
///
/// It sets ALSOFT_CONF, so it must run before anything else in the process touches OpenAL. The
/// game loads its textures, so it needs a display; it reads assets/ from the working directory.
void captureBreak(std::uint32_t seed, std::ostream& out, Checks& checks);
