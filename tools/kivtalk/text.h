#ifndef KIVTALK_TEXT_H
#define KIVTALK_TEXT_H

#include <string>

namespace kivtalk {

// The library's texts are ISO 8859-1; terminals and web pages take UTF-8.
std::string toUtf8(const char* latin1);
inline std::string toUtf8(const std::string& latin1) { return toUtf8(latin1.c_str()); }
// UTF-8 typed by the learner back to ISO 8859-1; characters outside it become "?".
std::string toLatin1(const std::string& utf8);
// A library text that may be null.
inline std::string orEmpty(const char* text) { return text != nullptr ? text : ""; }
// Scores are hundredths: shown divided by 100, cut toward zero.
inline int scoreUnits(int hundredths) { return hundredths / 100; }

}  // namespace kivtalk

#endif
