#include "platform/gl_backend.h"

GlBackend::~GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::create(SDL_Window*, const D3DPRESENT_PARAMETERS&, std::string& reason)
{
    reason = "the OpenGL backend is not built yet";
    return nullptr;
}
