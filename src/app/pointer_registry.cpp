/*
 * Keeps the pointer listeners in a heap vector reached only through registry(). It is null until
 * createPointerRegistry and after destroyPointerRegistry. Dispatch walks it by index.
 */
#include "app/pointer_registry.h"

#include "app/debug_log.h"
#include "app/pointer_listener.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<std::vector<PointerListener*>>& registry()
{
    static std::unique_ptr<std::vector<PointerListener*>> listeners;
    return listeners;
}

} // namespace

void createPointerRegistry()
{
    registry() = std::make_unique<std::vector<PointerListener*>>();
}

void destroyPointerRegistry()
{
    registry().reset();
}

bool pointerRegistryExists()
{
    return registry() != nullptr;
}

void addPointerListener(PointerListener* listener)
{
    if (registry() && listener)
        registry()->push_back(listener);
}

void removePointerListener(PointerListener* listener)
{
    if (registry())
        std::erase(*registry(), listener);
}

void dispatchPointerMoved()
{
    if (!registry()) {
        debugLog("Warning! Pointer moved without instance!");
        return;
    }
    // A listener may add or remove listeners while being called.
    for (std::size_t i = 0; registry() && i < registry()->size(); ++i)
        (*registry())[i]->pointerMoved();
}

void dispatchPointerButton(bool pressed)
{
    if (!registry()) {
        debugLog("Warning! Pressed without instance!");
        return;
    }
    for (std::size_t i = 0; registry() && i < registry()->size(); ++i)
        (*registry())[i]->pointerButton(0, pressed);
}
