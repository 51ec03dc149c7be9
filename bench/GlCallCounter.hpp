#pragma once

namespace bench
{
/// OpenGL calls counted since the last reset. The benchmark program defines these GL entry
/// points itself and forwards them to the driver, so every call SFML makes passes through here.
struct GlCallCounts
{
    long drawArrays = 0;
    long bindTexture = 0;
    long loadMatrix = 0;
};

GlCallCounts glCallCounts();
void resetGlCallCounts();
} // namespace bench
