// Names in blank-separated extension lists.

#include "platform/window_core/token_list.h"

#include <cstring>

// Tries each substring hit until one is bounded by blanks or the list's ends, so "ab" in "abc ab"
// matches second.
bool ListHasToken(const char* list, const char* token) {
  if (list == nullptr) return false;
  const size_t length = std::strlen(token);
  for (const char* at = std::strstr(list, token); at != nullptr; at = std::strstr(at + 1, token)) {
    // Testing for the list's start first keeps at[-1] inside the string.
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}
