// The thread's message queue (provisional subset: the quit request).
#pragma once

void PostQuitMessage(int exitCode);
bool quitMessagePosted();
