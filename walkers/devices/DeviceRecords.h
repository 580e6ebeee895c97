// What the device walkers record beside the objects they walk: the names of
// the system-memory copies of vertex and index buffers, and the record of one
// Direct3D object that a resource holds.
#pragma once

#include <cstdint>

#include "Direct3D/Direct3D.h"
#include "Export.h"
#include "recorder/RecordMemory.h"

namespace Qel::Utilities {

// Empty on purpose: a buffer's system-memory data is recorded under the name
// of a pointer to one of these, one byte per element, so that the report
// tells vertex data from index data whatever the device library keeps in it.
struct SystemVertices {};
struct SystemIndices {};

static_assert(sizeof(SystemVertices) == 1 && sizeof(SystemIndices) == 1,
              "system-memory copies are recorded with an element size of one byte");

// The record of one Direct3D object held by a resource: `object` is recorded
// once per interface pointer under the readable name of I as both names, with
// `bytes` (the device memory that its resource reports) and an element size
// of 8. A null pointer records nothing. Nothing is pushed and nothing inside
// the Direct3D object is walked, so two resources that hold one interface
// count its bytes once.
template <class I>
void RecordComObject(RecordMemory* recorder, I* object, std::uint64_t bytes);

extern template QDU_EXPORT void RecordComObject<IDXGISwapChain>(RecordMemory*, IDXGISwapChain*, std::uint64_t);
extern template QDU_EXPORT void RecordComObject<ID3D11Texture2D>(RecordMemory*, ID3D11Texture2D*, std::uint64_t);
extern template QDU_EXPORT void RecordComObject<ID3D10Texture2D>(RecordMemory*, ID3D10Texture2D*, std::uint64_t);

}  // namespace Qel::Utilities
