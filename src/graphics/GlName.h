#pragma once

#include <cstdint>

namespace pelra {

// An OpenGL texture or display list name that names nothing: what a handle
// holds before its object is made and after it is freed.
inline constexpr std::uint32_t noGlName = 9999;

}  // namespace pelra
