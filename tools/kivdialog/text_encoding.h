#ifndef KIVDIALOG_TEXT_ENCODING_H
#define KIVDIALOG_TEXT_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace kivdialog {

// What the bytes of one record say about the encoding they were written in. The library reads
// every byte as the ISO 8859-1 character of the same value.
struct EncodingFault {
  enum class Kind {
    None,
    Utf8,         // a UTF-8 sequence: the library shows its bytes as two or three characters
    Windows1252,  // a byte that is a control character in ISO 8859-1 (0x80 to 0x9F)
  };
  Kind kind = Kind::None;
  std::size_t offset = 0;  // where the first such character begins
  std::size_t length = 0;  // its bytes
  std::string character;   // Utf8: the character meant, in ISO 8859-1, or empty when it has no form there
  bool fitsLatin1 = true;  // Utf8: every character of the record has an ISO 8859-1 form
};

// A record holding non-ASCII text that is well-formed UTF-8 is taken as UTF-8 (ISO 8859-1
// accented text almost never is). The byte 0x92 (the Windows apostrophe) is no fault: the
// library drops it where it compares texts.
EncodingFault encodingFault(std::string_view bytes);

// An ISO 8859-1 text in the encoding of the terminal's locale (UTF-8 or left as it is).
std::string forTerminal(const std::string& latin1);

}  // namespace kivdialog

#endif
