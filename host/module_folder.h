#pragma once

// Cuts an executable's full path to the folder that holds it, in place, at
// the last separator. A folder at the root keeps its separator ("/lumora"
// becomes "/", "C:\lumora.scr" becomes "C:\"): without it the text would be
// "" or a bare drive, which name other folders. A path without a separator
// is left as it is and false is returned.
bool CutToFolder(char* path, char separator);
