// Token lists: the driver's extensions string and the override setting.

#include "platform/bump/gl_extension_override.h"

#include <cstring>

const char kExtensionOverrideVariable[] = "LUMORA_EXTENSION_OVERRIDE";

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the blank-separated tokens of a list in place.
class TokenCursor {
 public:
  // A null list becomes an empty one, so callers can pass an unset variable or a missing driver
  // string and the first Next() returns false.
  explicit TokenCursor(const char* list) : next_(list == nullptr ? "" : list) {}

  // Moves to the next token; false at the end of the list.
  bool Next() {
    while (IsBlank(*next_)) ++next_;
    if (*next_ == '\0') return false;
    begin_ = next_;
    while (*next_ != '\0' && !IsBlank(*next_)) ++next_;
    return true;
  }
  // Begin and Length are meaningful only after Next() has returned true. The token points into the
  // list and is not null-terminated, so it must be used with its length.
  const char* Begin() const { return begin_; }
  size_t Length() const { return static_cast<size_t>(next_ - begin_); }
  bool Equals(const char* name, size_t nameLength) const {
    // Comparing lengths first keeps memcmp inside the token and stops a prefix from matching:
    // GL_EXT_texture is not found in GL_EXT_texture3D.
    return Length() == nameLength && std::memcmp(begin_, name, nameLength) == 0;
  }

 private:
  const char* next_;
  const char* begin_ = nullptr;
};

// Takes a length because the names tested may be tokens in the middle of the driver's list.
bool OverrideHides(const char* override, const char* name, size_t nameLength) {
  TokenCursor token(override);
  while (token.Next()) {
    // The extra character is the minus sign: a name of 4 characters is hidden only by a token of
    // 5.
    if (token.Begin()[0] == '-' && token.Length() == nameLength + 1 &&
        std::memcmp(token.Begin() + 1, name, nameLength) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool HasExtensionToken(const char* list, const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  const size_t nameLength = std::strlen(name);
  TokenCursor token(list);
  while (token.Next()) {
    if (token.Equals(name, nameLength)) return true;
  }
  return false;
}

bool OverrideHides(const char* override, const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  return OverrideHides(override, name, std::strlen(name));
}

std::string BuildAdvertisedExtensions(const char* driverList, const char* override,
                                      const char* addedName) {
  std::string advertised;
  // The 32 spare bytes leave room for a separator and the added name; a longer name merely makes
  // the string grow.
  advertised.reserve((driverList == nullptr ? 0 : std::strlen(driverList)) + 32);
  TokenCursor token(driverList);
  while (token.Next()) {
    if (OverrideHides(override, token.Begin(), token.Length())) continue;
    if (!advertised.empty()) advertised += ' ';
    advertised.append(token.Begin(), token.Length());
  }
  // The override is asked about the added name too, so a setting that hides it also keeps the
  // layer from putting it back.
  if (addedName != nullptr && !OverrideHides(override, addedName) &&
      !HasExtensionToken(driverList, addedName)) {
    if (!advertised.empty()) advertised += ' ';
    advertised += addedName;
  }
  return advertised;
}
