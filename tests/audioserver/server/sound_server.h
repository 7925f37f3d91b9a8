#ifndef KIV_TESTS_AUDIOSERVER_SOUND_SERVER_H
#define KIV_TESTS_AUDIOSERVER_SOUND_SERVER_H

// A PulseAudio daemon of the test's own, with no hardware: null sinks whose monitors are the
// capture sources, a runtime directory under /tmp that nothing else uses, and ALSA's pulse
// plugin as the default device, so that PortAudio's default input is that server, as a game
// on a desktop would have it. Started and stopped by the test; no system service is touched.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kiv::test {

struct NullSink {
  std::string name;         // the sink's name; its monitor "NAME.monitor" is a capture source
  std::string description;  // what a learner sees
  int rate = 16000;
  int channels = 1;
};

class SoundServer {
 public:
  SoundServer() = default;
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  ~SoundServer();

  // Writes the configuration, points this process's clients at the server and starts it: the
  // first sink is the default, its monitor the default source. False, with the reason in
  // why(), when the daemon is not installed or does not come up.
  bool start(const std::vector<NullSink>& sinks);
  // Ends the daemon and waits for it; its clients lose their streams.
  void stop();
  // The daemon again, with the same sinks, after stop().
  bool restart();

  // Plays an audio file into a sink (empty: the default) and returns once it has played.
  bool play(const std::string& wavPath, const std::string& sink = "");
  // Plays it without waiting; finishPlaying waits for it.
  bool startPlaying(const std::string& wavPath, const std::string& sink = "");
  bool finishPlaying();
  // Whether what startPlaying began still plays (without waiting).
  bool playing();

  // Runs pactl against the server: true when it exits 0; its output in *out.
  bool pactl(const std::vector<std::string>& arguments, std::string* out = nullptr);

  // Takes a sink (and so its monitor) off the server, as a microphone unplugged; adds one of
  // those given to start back, as plugged in again, and waits until it runs.
  bool removeSink(const std::string& name);
  bool addSink(const NullSink& sink);

  const std::string& why() const { return why_; }
  const std::string& directory() const { return directory_; }

 private:
  bool launch();
  bool waitUntilAnswering();
  bool waitUntilLive();
  bool startRoomTone(const NullSink& sink);
  std::string moduleOf(const std::string& sinkName);

  std::string directory_;
  std::vector<NullSink> sinks_;
  pid_t daemon_ = -1;
  pid_t player_ = -1;
  std::vector<pid_t> roomTones_;  // pacat feeding silence into each sink
  std::string why_;
};

// Runs a program (looked up on PATH, never through a shell) with a bound on its time: its exit
// status, or -1 when it could not run or was killed at the bound. Its standard output in *out.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr, int limitSeconds = 30);

}  // namespace kiv::test

#endif
