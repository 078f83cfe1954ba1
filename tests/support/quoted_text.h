#pragma once

#include <ostream>

// Prints the text quoted, with blanks, control bytes and bytes above 126 as
// \xNN, so that parameterised test names and messages stay plain.
inline void PrintQuoted(const char* text, std::ostream* out) {
  static const char kDigits[] = "0123456789abcdef";
  *out << '"';
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 32 || c > 126) {
      *out << "\\x" << kDigits[c >> 4] << kDigits[c & 15];
    } else {
      *out << *p;
    }
  }
  *out << '"';
}
