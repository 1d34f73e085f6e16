#include "platform/message_queue.h"

namespace {
bool g_quitPosted = false;
}

void PostQuitMessage(int)
{
    g_quitPosted = true;
}

bool quitMessagePosted()
{
    return g_quitPosted;
}
