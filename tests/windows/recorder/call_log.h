#pragma once

// The text a recording driver writes: one call a line, its name and then its
// arguments and answers as tokens separated by one blank. Tokens:
//   i<n>        an integer or enumerant, in decimal
//   f<x>        a 32-bit float, printed with 9 significant digits
//   d<x>        a double, printed with 17 significant digits
//   h<hex>      a handle (h0 for none); only its identity means anything
//   p0, p1      whether a pointer was given (or, as an answer, returned)
//   s:<text>    text, with bytes of code 32 or less, 127 or more and '%'
//               written as %XX
//   v:<n>,<n>   a record of integers (a pixel-format descriptor)
//   b<n>:<hex>  n bytes of image data and their 64-bit FNV-1a digest
// An answer (what the call returned or wrote back) carries a leading '='.
// Lines starting with '#' are notes. The first line names the format.
//
// The first frames (each ended by a line of the swap call) are written in
// full, as each frame ends; later frames are only counted, and the calls
// after the last swap are written when the log is finished, so start-up,
// the first frames and teardown are all there while the file stays small.

#include <cstddef>
#include <cstdint>
#include <string>

namespace call_log {

constexpr const char kFormatLine[] = "# lumora OpenGL call recording 1";

// One line, built token by token.
class CallLine {
 public:
  explicit CallLine(const char* name) : text_(name) {}

  CallLine& Int(int64_t value);
  CallLine& Float(float value);
  CallLine& Double(double value);
  CallLine& Handle(const void* value);
  CallLine& Pointer(const void* value);
  CallLine& Text(const char* text);
  CallLine& Record(const int64_t* values, size_t count);
  CallLine& Bytes(const uint8_t* data, size_t size);
  // Tokens added after this are answers.
  CallLine& Answer();

  const std::string& text() const { return text_; }

 private:
  void Begin(char kind);

  std::string text_;
  bool answer_ = false;
};

// Appends a call to the log; EndFrame after the line of a swap.
void Append(const CallLine& line);
void EndFrame();
// Writes what is still held: the count of frames left out and the calls
// after the last swap. Appending afterwards starts a new tail.
void Finish();

}  // namespace call_log
