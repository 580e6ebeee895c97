// Member tables of the device library's Direct3D classes and of the two
// Direct3D data blobs, in the order of walkers/devices/Direct3D.def: the walks
// that count the memory Direct3D holds for the device library's resources.
//
// Each Direct3D object a resource holds is one record keyed by its interface
// pointer, with the device memory that the resource reports; the byte count
// is asked before the pointer is tested, so a resource is asked as often
// whatever it holds. None of these tables adds to the size of its object.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"
#include "walkers/devices/DeviceRecords.h"

namespace Qel::Utilities {

using namespace Qel::Devices;
using Qel::Objects::AAttachable;

namespace {

// A Direct3D object is recorded as a block of pointers would be.
constexpr std::uint64_t kDirect3DElementSize = 8;

// The record of one Direct3D object under `name`; null: nothing.
void RecordDirect3DObject(RecordMemory* recorder, const char* name, const void* object, std::uint64_t bytes) {
  if (!object) return;
  recorder->RecordObject(name, name, bytes, kDirect3DElementSize, recorder->AddVisited(object));
}

}  // namespace

template <class I>
void RecordComObject(RecordMemory* recorder, I* object, std::uint64_t bytes) {
  RecordDirect3DObject(recorder, rtti::ReadableNameOf<I>(), object, bytes);
}

template QDU_EXPORT void RecordComObject<IDXGISwapChain>(RecordMemory*, IDXGISwapChain*, std::uint64_t);
template QDU_EXPORT void RecordComObject<ID3D11Texture2D>(RecordMemory*, ID3D11Texture2D*, std::uint64_t);
template QDU_EXPORT void RecordComObject<ID3D10Texture2D>(RecordMemory*, ID3D10Texture2D*, std::uint64_t);

namespace {

std::uint64_t DeviceMemory(IDeviceResource* resource) { return resource->MemorySize(IDeviceResource::kDeviceMemory); }

// A texture of Direct3D 10 or 11 holds the interface of its dimension; each of
// the three is recorded with the whole device memory of the texture, asked
// anew for each.
template <class Texture>
void TextureInterfaceMembers(Texture* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<ASimpleTexture>(object, recorder, size);
  const auto& interfaces = object->Interfaces();
  RecordComObject(recorder, interfaces.mTexture1D, DeviceMemory(object));
  RecordComObject(recorder, interfaces.mTexture2D, DeviceMemory(object));
  RecordComObject(recorder, interfaces.mTexture3D, DeviceMemory(object));
}

// A target of Direct3D 10 or 11: its 2D texture.
template <class Target>
void TargetTextureMembers(Target* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<ATarget>(object, recorder, size);
  RecordComObject(recorder, object->Texture(), DeviceMemory(object));
}

template <class SwapChain>
void SwapChainMembers(SwapChain* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<ASwapChain>(object, recorder, size);
  WalkByDynamicType<ACreationParameters>(object->CreationParameters(), recorder);
  RecordComObject(recorder, object->SwapChain(), DeviceMemory(object));
}

// What a device buffer's Direct3D buffers hold, as its owner tells: the owner's
// words on the device, or its index data, each a signed 32-bit count. A device
// buffer that has lost its owner has no one to ask: its buffers are recorded
// with no bytes.
std::uint64_t DeviceBytesOf(VertexBuffer* owner) { return owner ? BufferBytes(owner->DeviceWordCount(0), 4) : 0; }
std::uint64_t DeviceBytesOf(AIndexBuffer* owner) { return owner ? BufferBytes(owner->IndexDataSize(), 1) : 0; }

// Each Direct3D buffer of a device buffer, from the first, under `name`, with
// the owner's count asked anew for each.
template <class DeviceBuffer>
void DeviceBufferRecords(DeviceBuffer* object, RecordMemory* recorder, const char* name) {
  const auto& links = object->Links();
  for (const auto* buffer : links.mBuffers) RecordDirect3DObject(recorder, name, buffer, DeviceBytesOf(links.mOwner));
}

// A data blob's bytes, under the name of void*: the size first, then the data.
template <class Blob>
void BlobMembers(Blob* object, RecordMemory* recorder) {
  const std::uint64_t bytes = object->GetBufferSize();
  const void* data = object->GetBufferPointer();
  RecordArray<void>(recorder, data, bytes);
}

}  // namespace

// ---- Textures. --------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::TextureDx9) {
  WalkBasePart<ASimpleTexture>(object, recorder, size);
  RecordComObject(recorder, object->Texture(), DeviceMemory(object));
}
QDU_MEMBER_TABLE(Qel::Devices::TextureDx10) { TextureInterfaceMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::TextureDx11) { TextureInterfaceMembers(object, recorder, size); }

// ---- Render targets. --------------------------------------------------------

// One interface member, a surface or a texture as the target's flag says.
QDU_MEMBER_TABLE(Qel::Devices::TargetDx9) {
  WalkBasePart<ATarget>(object, recorder, size);
  const std::uint64_t bytes = DeviceMemory(object);
  const char* name =
      object->IsSurface() ? rtti::ReadableNameOf<IDirect3DSurface9>() : rtti::ReadableNameOf<IDirect3DTexture9>();
  RecordDirect3DObject(recorder, name, object->Interface(), bytes);
}
QDU_MEMBER_TABLE(Qel::Devices::TargetDx10) { TargetTextureMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::TargetDx11) { TargetTextureMembers(object, recorder, size); }

// ---- Swap chains. -----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx9) { SwapChainMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx10) { SwapChainMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx11) { SwapChainMembers(object, recorder, size); }

// ---- Queries and effects. ---------------------------------------------------

// The Direct3D query and effect objects are not recorded.
QDU_MEMBER_TABLE(Qel::Devices::QueryDx9) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::QueryDx10) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::QueryDx11) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx9) { WalkBasePart<AFXEffect>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx10) { WalkBasePart<AFXEffect>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx11) { WalkBasePart<AFXEffect>(object, recorder, size); }

// ---- Device buffers. --------------------------------------------------------

// Direct3D 9 names its buffers by interface; the two buffers of Direct3D 10
// and 11 come under labels of their own.
QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx9) {
  DeviceBufferRecords(object, recorder, rtti::ReadableNameOf<IDirect3DVertexBuffer9>());
}
QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx10) {
  DeviceBufferRecords(object, recorder, "Dx10 VertexDeviceBuffer");
}
QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx11) {
  DeviceBufferRecords(object, recorder, "Dx11 VertexDeviceBuffer");
}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx9) {
  DeviceBufferRecords(object, recorder, rtti::ReadableNameOf<IDirect3DIndexBuffer9>());
}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx10) {
  DeviceBufferRecords(object, recorder, "Dx10 IndexDeviceBuffer");
}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx11) {
  DeviceBufferRecords(object, recorder, "Dx11 IndexDeviceBuffer");
}

// ---- Data blobs. ------------------------------------------------------------

QDU_MEMBER_TABLE(ID3DXBuffer) { BlobMembers(object, recorder); }
QDU_MEMBER_TABLE(ID3D10Blob) { BlobMembers(object, recorder); }

}  // namespace Qel::Utilities
