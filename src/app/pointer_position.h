// The pointer as the tools read it: (x, y, 0) with x and y in -1 ... 1 over
// the window's client area, 0 at its centre, y growing downwards.
#pragma once

#include "app/vector3.h"

inline Vector3 g_pointerPosition;

// Reads the cursor and updates g_pointerPosition (twice per frame).
void samplePointer();
// samplePointer, then the new position: what the demo's frame samples.
Vector3 sampledPointer();
// The normalised position of a point in client coordinates of a client
// area of the given size.
Vector3 normalisedPointer(int clientX, int clientY, int clientWidth, int clientHeight);
