// Cached render-state setters: blend modes, texture-stage modes, textures
// per stage, the pixel-shader owner and the three transforms. A request for
// what is already current costs no device call. The caches only know what
// went through these functions; effects restore the states they change.
#pragma once

#include "platform/d3d9.h"

namespace corvel::directx {

class Shader;
class VornTexture;

namespace BlendMode {
enum : int {
    DISABLED = 0,
    ALPHA = 1,
    ALPHA2 = 2,
    ADDITIVE = 3,
    SUBTRACTIVE = 4,
    SCREEN = 5,
    MULTIPLY = 6,
    SPECIAL = 7,
};
} // namespace BlendMode

namespace TextureMode {
enum : int {
    COLOR_ONLY = 0,
    TEXTURE_ONLY = 1,
    MODULATE = 2,
};
} // namespace TextureMode

namespace TransformKind {
enum : int {
    WORLD = 0,
    VIEW = 1,
    PROJECTION = 2,
};
} // namespace TransformKind

inline constexpr int kTextureStageCount = 32;

// Modes 0-7; a value above 7 becomes current but sets no state.
void setBlendMode(int mode);
// One current mode for all stages: a request equal to it does nothing,
// whatever the stage.
void setTextureMode(int mode, int stage);
// Null unbinds the stage.
void setTexture(const VornTexture* texture, int stage);
void setShader(Shader* shader);
Shader* currentShader();
// Null means the identity; kinds other than 0-2 are ignored.
void setTransform(int kind, const D3DXMATRIX* matrix);
void getTransform(D3DXMATRIX* destination, int kind);
// flags bits: 1 target, 2 z-buffer, 4 stencil (none: target only).
void clearWithColor(D3DCOLOR color, int flags);
// Caches cleared; blend mode 0, texture mode 2 on stage 0, stage 0
// unbound, identity transforms, all stages forgotten.
void resetRenderStates();

// Forgets a texture that is being destroyed, so that a new texture at the
// same address is not mistaken for it.
void forgetTexture(const VornTexture* texture);
// Back to the start-up state (no current modes, nothing bound); used when
// a device is created or released.
void resetRenderStateCache();

} // namespace corvel::directx
