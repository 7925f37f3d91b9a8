#ifndef KIV_TEST_SPEECH_H
#define KIV_TEST_SPEECH_H

#include <string>

namespace kiv::test {

// Speaks an ISO 8859-1 text with espeak-ng into a WAV file (22050 Hz mono). The text goes to
// espeak-ng as a file, never through a shell. False when espeak-ng fails or is missing.
bool synthesizeSpanish(const std::string& latin1Text, const std::string& path,
                       const std::string& voice = "es", int wordsPerMinute = 140);

// Speaks the text into a spool directory (KIV_AUDIO_IN=spool:DIR): the file is written under
// a temporary name and renamed into place once complete. `fileName` empty: the next name of
// this process, "speech-000001.wav" and on, so that files play in the order spoken.
bool speakInto(const std::string& spoolDir, const std::string& latin1Text, const std::string& voice = "es",
               int wordsPerMinute = 140, const std::string& fileName = "");

// ISO 8859-1 to UTF-8.
std::string latin1ToUtf8(const std::string& latin1);

// UTF-8 to ISO 8859-1, as the grammars and dialogs hold their texts; a character beyond
// U+00FF becomes a space.
std::string utf8ToLatin1(const std::string& utf8);

}  // namespace kiv::test

#endif
