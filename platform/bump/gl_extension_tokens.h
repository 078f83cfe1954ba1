#pragma once

// Blank-separated lists of names, as OpenGL, GLX and EGL give their
// extensions and the override setting gives the names it hides.

#include <cstddef>
#include <cstring>

// Walks the blank-separated tokens of a list in place.
class ExtensionTokenCursor {
 public:
  explicit ExtensionTokenCursor(const char* list) : next_(list == nullptr ? "" : list) {}

  // Moves to the next token; false at the end of the list.
  bool Next() {
    while (IsBlank(*next_)) ++next_;
    if (*next_ == '\0') return false;
    begin_ = next_;
    while (*next_ != '\0' && !IsBlank(*next_)) ++next_;
    return true;
  }
  const char* Begin() const { return begin_; }
  size_t Length() const { return static_cast<size_t>(next_ - begin_); }
  bool Equals(const char* name, size_t nameLength) const {
    return Length() == nameLength && std::memcmp(begin_, name, nameLength) == 0;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  const char* next_;
  const char* begin_ = nullptr;
};

// Whether `name` is a whole token of `list` (null: none).
bool HasExtensionToken(const char* list, const char* name);
