// The override setting and the extensions string built with it.

#include "platform/bump/gl_extension_override.h"

#include <cstring>

// Filters the driver's extension list through the override text and joins what is left with single
// spaces. Both texts are walked in place by ExtensionTokenCursor, so names travel as pointer and
// length, and a null text counts as empty.
const char kExtensionOverrideVariable[] = "LUMORA_EXTENSION_OVERRIDE";

namespace {

bool OverrideHides(const char* override, const char* name, size_t nameLength) {
  ExtensionTokenCursor token(override);
  while (token.Next()) {
    // The length must match exactly and is tested before the bytes: "-GL_EXT_a" hides GL_EXT_a but
    // not GL_EXT_ab, and memcmp stays inside the token.
    if (token.Begin()[0] == '-' && token.Length() == nameLength + 1 &&
        std::memcmp(token.Begin() + 1, name, nameLength) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool OverrideHides(const char* override, const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  return OverrideHides(override, name, std::strlen(name));
}

std::string BuildAdvertisedExtensions(const char* driverList, const char* override,
                                      const char* addedName) {
  std::string advertised;
  advertised.reserve((driverList == nullptr ? 0 : std::strlen(driverList)) + 32);
  ExtensionTokenCursor token(driverList);
  while (token.Next()) {
    if (OverrideHides(override, token.Begin(), token.Length())) continue;
    if (!advertised.empty()) advertised += ' ';
    advertised.append(token.Begin(), token.Length());
  }
  if (addedName != nullptr && !OverrideHides(override, addedName) &&
      !HasExtensionToken(driverList, addedName)) {
    if (!advertised.empty()) advertised += ' ';
    advertised += addedName;
  }
  return advertised;
}
