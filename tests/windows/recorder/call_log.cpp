/*
 * Builds log lines token by token and holds them in one process-wide record until a frame ends, so
 * that a frame is either written whole or dropped whole. Append adds a finished line to the held
 * text; EndFrame writes that text for the first frames and later only counts it; Finish adds a
 * note on the frames dropped and writes the rest. The output is opened by the first Append or
 * EndFrame, and when that yields no file, both do nothing from then on.
 */
#include "tests/windows/recorder/call_log.h"

#include <cstdio>

#include "tests/windows/recorder/call_log_host.h"

namespace call_log {
namespace {

// Frames written in full: the first is compared, the others show that the
// saver went on drawing.
constexpr uint64_t kFramesWritten = 3;
constexpr const char kPathVariable[] = "LUMORA_GL_RECORDING";

struct Log {
  bool opened = false;
  bool writing = false;
  std::string held;  // lines not yet written
  uint64_t framesEnded = 0;
  // Lines in held since it was last written or dropped, the swap's own line included; EndFrame
  // adds them to callsLeftOut when it drops a frame.
  uint64_t heldCalls = 0;
  uint64_t framesLeftOut = 0;
  uint64_t callsLeftOut = 0;

  // The process's end writes whatever is held.
  ~Log() { Finish(); }
};

Log recording;

// Opens the file named by the environment on first use; without one the
// driver still answers, and nothing is written.
bool Writing() {
  if (!recording.opened) {
    // Set before the attempt, so a missing variable or a failed opening is not tried again on each
    // call.
    recording.opened = true;
    const std::string path = call_log_host::EnvironmentValue(kPathVariable);
    recording.writing = !path.empty() && call_log_host::OpenOutput(path);
    if (recording.writing) recording.held = std::string(kFormatLine) + "\n";
  }
  return recording.writing;
}

void Write() {
  call_log_host::WriteOutput(recording.held);
  recording.held.clear();
}

// The 64-bit FNV-1a digest: a few lines, and the same on every host.
uint64_t Fnv1a64(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string Formatted(const char* format, double value) {
  // The longest result of %.17g has 24 characters: sign, 17 digits, point and an exponent such as
  // e-308.
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void CallLine::Begin(char kind) {
  text_ += answer_ ? " =" : " ";
  text_ += kind;
}

CallLine& CallLine::Int(int64_t value) {
  Begin('i');
  text_ += std::to_string(value);
  return *this;
}

CallLine& CallLine::Float(float value) {
  Begin('f');
  // Nine digits are enough to tell any two 32-bit floats apart.
  text_ += Formatted("%.9g", value);
  return *this;
}

CallLine& CallLine::Double(double value) {
  Begin('d');
  text_ += Formatted("%.17g", value);
  return *this;
}

CallLine& CallLine::Handle(const void* value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)));
  Begin('h');
  text_ += text;
  return *this;
}

CallLine& CallLine::Pointer(const void* value) {
  Begin('p');
  text_ += value != nullptr ? '1' : '0';
  return *this;
}

CallLine& CallLine::Text(const char* text) {
  Begin('s');
  text_ += ':';
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const unsigned code = static_cast<unsigned char>(*p);
    // Escaping blanks and control bytes keeps the line splittable at its blanks, and escaping '%'
    // keeps the text reversible: "a b%" becomes a%20b%25. A null text gives the same bare "s:" as
    // an empty one.
    if (code <= 32 || code >= 127 || *p == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", code);
      text_ += escaped;
    } else {
      text_ += *p;
    }
  }
  return *this;
}

CallLine& CallLine::Record(const int64_t* values, size_t count) {
  Begin('v');
  text_ += ':';
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text_ += ',';
    text_ += std::to_string(values[i]);
  }
  return *this;
}

CallLine& CallLine::Bytes(const uint8_t* data, size_t size) {
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(data, size)));
  Begin('b');
  text_ += std::to_string(size) + ":" + digest;
  return *this;
}

CallLine& CallLine::Answer() {
  answer_ = true;
  return *this;
}

void Append(const CallLine& line) {
  if (!Writing()) return;
  recording.held += line.text();
  recording.held += '\n';
  ++recording.heldCalls;
}

void EndFrame() {
  if (!Writing()) return;
  ++recording.framesEnded;
  if (recording.framesEnded <= kFramesWritten) {
    Write();
  } else {
    ++recording.framesLeftOut;
    recording.callsLeftOut += recording.heldCalls;
    recording.held.clear();
  }
  recording.heldCalls = 0;
}

void Finish() {
  // Tests the flag rather than calling Writing(), so that finishing a log nobody used does not
  // create a file.
  if (!recording.writing) return;
  if (recording.framesLeftOut > 0) {
    const std::string note = "# frames " + std::to_string(kFramesWritten + 1) + " to " +
                             std::to_string(kFramesWritten + recording.framesLeftOut) +
                             " counted, not written: " + std::to_string(recording.callsLeftOut) +
                             " calls\n";
    // The note goes in front because the held calls came after the frames left out. With five
    // frames ended it reads "frames 4 to 5".
    recording.held.insert(0, note);
    recording.framesLeftOut = 0;
    recording.callsLeftOut = 0;
  }
  Write();
  recording.heldCalls = 0;
}

}  // namespace call_log
