// The two display switches of the bombs scene, toggled by keys 0 and 9:
// the ground's paint canvas and the bombs' own canvas are drawn only while
// their switch is on.
#pragma once

inline bool g_showBombsGroundLayer = true;
inline bool g_showBombsLayer = true;
