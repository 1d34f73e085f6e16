/*
 * Defines the out-of-line virtual destructor of the abstract Shader interface.
 */
#include "corvel/directx/shader.h"

namespace corvel::directx {

Shader::~Shader() = default;

} // namespace corvel::directx
