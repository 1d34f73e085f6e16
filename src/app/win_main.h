// The program: reads the configuration, opens the window and the display
// device, builds and starts the demo, runs the loop and tears everything
// down in order.
#pragma once

#include "platform/win_types.h"

#include <exception>
#include <string>

// 0 after a normal run; 1 (kFatalExitCode) when the configuration or the
// demo's data could not be read, a fatal error was reported during the run
// (a broken font, a frame that could not be saved) or no window could be
// made; the user has been told which file and why. A device that cannot be
// made ends the process with -1.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The message telling the user what went wrong, naming the file at fault
// when the error concerns one.
std::string describeError(const std::exception& error);
// Shows the error (caption "Tavlin") and returns the exit code for it.
int reportError(const std::exception& error);
