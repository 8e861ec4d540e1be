// AudioFiles: sound files to clips (OGG through stb_vorbis, WAV through SDL), streamed music, and
// writing clips as WAV files.
#pragma once

#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace tarvane {

// Decodes a whole .ogg or .wav file into a clip named name; null with error set when it cannot.
ClipRef LoadSoundFile(const std::string& file, std::string name, std::string& error);

// A streamed clip of a .ogg or .wav file: the format is read now, the samples while it plays.
// Null with error set when the file cannot be read.
ClipRef OpenMusicFile(const std::string& file, std::string name, std::string& error);

// The optional resource at path ("Audio/sfx_win", tried as .ogg then .wav): null when there is
// none, and also null, with one log line, when the file is there but unreadable. stream picks
// OpenMusicFile over LoadSoundFile.
ClipRef LoadOptionalSound(std::string_view path, std::string name, bool stream);

// Writes the first channel of clip as a 16-bit PCM mono WAV file; false with error set on failure.
bool WriteWavFile(const std::string& file, const AudioClip& clip, std::string& error);

}  // namespace tarvane
