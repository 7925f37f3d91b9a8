#ifndef KIV_AUDIOIN_SERVER_SOURCES_H
#define KIV_AUDIOIN_SERVER_SOURCES_H

#include <string>
#include <vector>

namespace kiv::audioin {

// A capture source of the sound server (PulseAudio, or PipeWire's PulseAudio service).
struct ServerSource {
  std::string name;         // "alsa_input.usb-...", "room.monitor"
  std::string description;  // "USB Headset Mono"
};

// The sources of the sound server that PULSE_SERVER or the session names; none when no server
// answers within about two seconds. Never starts a server.
std::vector<ServerSource> listServerSources();

// Whether a source's name may be put into an ALSA device name: the characters a server
// gives its names, and nothing that ALSA would read as syntax.
bool isPlainSourceName(const std::string& name);

}  // namespace kiv::audioin

#endif
