/*
 * Backs the tick count and sleeping with std::chrono and the standard thread library; COM start-up
 * and shut-down do nothing and report success.
 */
#include "platform/kernel_services.h"

#include <chrono>
#include <thread>

DWORD GetTickCount()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    // The 64-bit millisecond count is cut to 32 bits, so the value wraps about every 49.7 days.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HRESULT CoInitialize(LPVOID)
{
    return S_OK;
}

void CoUninitialize() {}
