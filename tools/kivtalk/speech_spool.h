#ifndef KIVTALK_SPEECH_SPOOL_H
#define KIVTALK_SPEECH_SPOOL_H

#include <string>

namespace kivtalk {

// The learner's voice where there is no microphone: texts spoken by espeak-ng into a spool
// directory that the library's audio input plays (KIV_AUDIO_IN=spool:DIR). Each file is
// written under a name the spool never touches and renamed into place when complete, and the
// names sort in the order spoken.
class SpeechSpool {
 public:
  SpeechSpool() = default;
  ~SpeechSpool();
  SpeechSpool(const SpeechSpool&) = delete;
  SpeechSpool& operator=(const SpeechSpool&) = delete;

  // Makes a new private directory under TMPDIR (or uses dir when given) and points the
  // library's audio input at it. Call before recognition starts.
  bool open(const std::string& dir, std::string* error);
  const std::string& directory() const { return dir_; }
  // Speaks an ISO 8859-1 text (Spanish voice). False when espeak-ng fails or is missing.
  bool speak(const std::string& latin1Text);
  void setVoice(const std::string& voice, int wordsPerMinute);

 private:
  // Removes the answers spoken before, played or not.
  void dropEarlierAnswers() const;
  std::string dir_;
  bool ownDirectory_ = false;
  int counter_ = 0;
  std::string voice_ = "es";
  int wordsPerMinute_ = 140;
};

// True when a program of that name is on PATH.
bool programOnPath(const char* name);

}  // namespace kivtalk

#endif
