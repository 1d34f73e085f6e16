// The pointer listeners, called in registration order from the window
// procedure. The registry exists from just before the demo is built until
// shutdown; pointer events outside that span only log a warning.
#pragma once

class PointerListener;

void createPointerRegistry();
void destroyPointerRegistry();
bool pointerRegistryExists();

// Appends the listener (not owned); does nothing without a registry.
void addPointerListener(PointerListener* listener);
// Takes the listener out again (a listener destroyed before the registry).
void removePointerListener(PointerListener* listener);

void dispatchPointerMoved();
void dispatchPointerButton(bool pressed);
