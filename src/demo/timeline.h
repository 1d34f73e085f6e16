// The process-wide pointers to the timeline objects. Their owner (the demo
// object) sets them when it builds them and clears them when it destroys
// them; until then they are null and the timing controls do nothing.
#pragma once

class DemoClock;
class DemoPartManager;
class Music;
class PhysicsWorld;
struct TimingInputs;

inline DemoClock* g_demoClock = nullptr;
inline Music* g_music = nullptr;
inline TimingInputs* g_timingInputs = nullptr;
inline DemoPartManager* g_partManager = nullptr;
inline PhysicsWorld* g_physicsWorld = nullptr;
