/*
 * Both texts come from VELMORA_VERSION; without it the build stops here.
 */
#include "common/Version.hpp"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

std::string versionNumber()
{
    return VELMORA_VERSION;
}

std::string versionLine()
{
    return "velmora " + versionNumber();
}
