#pragma once

// Extension lists as GLX and EGL give them: names separated by blanks.

// Whether `token` is a whole name of `list` (null: none).
bool ListHasToken(const char* list, const char* token);
