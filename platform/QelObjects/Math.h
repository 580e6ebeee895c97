// Stands in for the foundation library's vector and matrix value types.
#pragma once

#pragma GCC visibility push(default)

namespace Qel {

template <class T>
struct vec2 {
  T x, y;
};

template <class T>
struct vec3 {
  T x, y, z;
};

template <class T>
struct vec4 {
  T x, y, z, w;
};

// Column-major 4x4 matrix; no virtual functions.
template <class T>
struct mat4 {
  T m[16];
};

}  // namespace Qel

#pragma GCC visibility pop
