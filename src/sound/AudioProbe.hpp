#pragma once

// The audio libraries print their own complaints about a missing or broken device on standard
// error, a page of them without a sound card. The game says it once in its own words instead.

/// Switches OpenAL's own log off for the whole process, unless ALSOFT_LOGLEVEL is already set.
/// Call before any audio call and before starting any thread: it changes the environment.
void quietenOpenAl();

/// Keeps ALSA's error messages off standard error for the calling thread only.
void quietenAlsaInThisThread();

/// Opens the default audio output and closes it again; whether it could be opened.
bool probeAudioDevice();
