#include "sound/AudioProbe.hpp"

#include <alc.h>
#include <cstdlib>

#ifdef VELMORA_QUIET_ALSA
#include <cstdarg>
// The local error handler's declaration lies outside the header's C linkage block.
extern "C"
{
#include <alsa/error.h>
}
#endif

namespace
{
#ifdef VELMORA_QUIET_ALSA
void ignoreAlsaError(const char*, int, const char*, int, const char*, va_list) {}
#endif
} // namespace

void quietenOpenAl()
{
    // OpenAL Soft reads its log level once, at its first call.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void quietenAlsaInThisThread()
{
#ifdef VELMORA_QUIET_ALSA
    snd_lib_error_set_local(ignoreAlsaError);
#endif
}

bool probeAudioDevice()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return false;
    alcCloseDevice(device);
    return true;
}
