// The media libraries' own warnings and errors go to the program's debug
// log (TAVLIN_LOG=1) instead of standard error.
#pragma once

namespace corvel::media {

// Installs the routing once; safe to call from any thread, any number of
// times. Every wrapper that opens a file or codec calls it.
void routeLibraryLog();

} // namespace corvel::media
