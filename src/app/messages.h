// Messages to the user: a modal box owned by the main window, and the same
// followed by a quit request (the caller continues; the run ends at the next
// turn of the main loop).
#pragma once

void showMessage(const char* caption, const char* text);
void fatalError(const char* caption, const char* text);
