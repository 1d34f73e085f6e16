// The D3DX utility library as the program uses it.
#pragma once

#include "platform/d3d9.h"
#include "platform/d3dx9_core.h"
#include "platform/d3dx9_effect.h"
#include "platform/d3dx9_math.h"
#include "platform/d3dx9_mesh.h"
#include "platform/d3dx9_tex.h"
