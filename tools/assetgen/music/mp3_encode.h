// Stand-in MP3 encoder for the soundtrack until the shared MP3 writer is available: LAME at
// 192 kbit/s CBR with the LAME/Xing tag, so decoders drop the encoder delay and padding.
#pragma once
#include <string>
#include <vector>

namespace synth {

// Writes planar float stereo (-1..1, 44 100 Hz) to path. False, with a message on stderr, on failure.
bool EncodeMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right);

} // namespace synth
