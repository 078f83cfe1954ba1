// Names in blank-separated extension lists.

#include "platform/bump/gl_extension_tokens.h"

// Compares whole tokens by length and bytes, so GL_EXT_a is not found in a list holding only
// GL_EXT_ab.
bool HasExtensionToken(const char* list, const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  const size_t nameLength = std::strlen(name);
  ExtensionTokenCursor token(list);
  while (token.Next()) {
    if (token.Equals(name, nameLength)) return true;
  }
  return false;
}
