#ifndef KIVTALK_AUDIO_PLAYER_H
#define KIVTALK_AUDIO_PLAYER_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace kivtalk {

// Plays the characters' sound files on the default output device (PortAudio, files read by
// libsndfile), one at a time on a thread of its own: a new clip cuts the one playing. Without
// an output device, or when switched off, playing does nothing.
class AudioPlayer {
 public:
  explicit AudioPlayer(bool enabled);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  bool available() const { return available_; }
  // False when switched off (--no-sound).
  bool enabled() const { return enabled_; }
  // Starts playing the file; returns at once. False when there is no device or no file.
  bool play(const std::string& path);
  void stop();

 private:
  void run(const std::string& path);

  bool enabled_ = false;
  bool available_ = false;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::thread worker_;
};

// True when PortAudio finds a capture device (the microphone the library would open).
bool captureDeviceExists();

}  // namespace kivtalk

#endif
