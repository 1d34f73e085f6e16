// Messages to the user: a modal box owned by the main window, and the same
// followed by a quit request (the caller continues; the run ends at the next
// turn of the main loop).
#pragma once

// The exit status of a run ended by a fatal error (a file that cannot be
// read, a frame that cannot be saved): never 0, so that a script can tell
// it from success.
inline constexpr int kFatalExitCode = 1;

void showMessage(const char* caption, const char* text);
// Shows the message and requests the end of the run with kFatalExitCode.
void fatalError(const char* caption, const char* text);
// Whether a fatal error has been reported in this process (a later quit
// request, Escape for example, does not clear it).
bool fatalErrorReported();
