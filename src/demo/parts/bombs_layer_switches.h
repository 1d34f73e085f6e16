// The two display switches of the bombs scene, toggled by keys 0 and 9:
// the ground's paint canvas and the bombs' own canvas are drawn only while
// their switch is on. Both start on: the show is seen with both layers,
// and either key hides one layer to look at the other alone.
#pragma once

inline bool g_showBombsGroundLayer = true;
inline bool g_showBombsLayer = true;
