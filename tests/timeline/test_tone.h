// Short MP3 files made at test time: near-silence with a loud 5 ms burst at
// every marker, so the position of the decoded audio can be read back.
#pragma once

#include <string>

inline constexpr int kMarkerSpacingMs = 250;

// Writes `seconds` of 44.1 kHz stereo with a burst every kMarkerSpacingMs
// (the first at 0) to `path`, with the encoder-delay tag decoders use to
// trim the start. Returns false when the file cannot be written.
bool writeMarkerMp3(const std::string& path, int seconds);

// A fresh empty directory under the system's temporary folder.
std::string makeTemporaryDirectory();
