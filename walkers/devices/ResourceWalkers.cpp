// Member tables of the device library's resource types, in the order of
// walkers/devices/Resources.def: buffers, vertex formats, meshes and geometry,
// textures, targets, swap chains, atlases, cameras and render items.
//
// Only atlases, mesh bindings and bound vertices add to the size of their
// object (the storage they own inline of the walk); everything else a
// resource owns is reached through a pointer and recorded on its own.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"
#include "walkers/devices/DeviceRecords.h"

namespace Qel::Utilities {

using namespace Qel::Devices;
using Qel::Objects::AAttachable;

namespace {

// The three adjacent members of an element array, read once.
template <class E>
void WalkElementArray(const ElementArray<E>& array, RecordMemory* recorder) {
  WalkElementBuffer(array.mData, array.mCount, array.mCapacity, recorder);
}

// The system-memory copy of a buffer, fetched by the caller before its size
// is asked: the size is asked whether or not there is a copy, and a copy is
// recorded under the name of Name*, keyed by its address, so that buffers
// sharing their data count it once.
template <class Name>
void RecordSystemCopy(IDeviceResource* resource, void* data, RecordMemory* recorder) {
  const std::uint64_t bytes = resource->MemorySize(IDeviceResource::kSystemMemory);
  RecordArray(recorder, static_cast<const Name*>(data), bytes);
}

// The usages whose bindings a mesh supplement's walk follows, in the order it
// follows them: the first four, then usage 2 of each of the 15 further sets
// (2 + 256 k).
constexpr std::int32_t kWalkedVertexUsages[] = {0,    1,    7,    2,    258,  514,  770,  1026, 1282, 1538,
                                                1794, 2050, 2306, 2562, 2818, 3074, 3330, 3586, 3842};

// Each atlas entry that an atlas owns, and each 32-bit value that a mesh
// binding or bound vertex holds, lies outside the walk; their bytes are the
// object's own.
constexpr std::uint64_t kAtlasEntryBytes = 72;
constexpr std::uint64_t kBoundValueBytes = 4;

// A binding or bound vertex: the values that its count names.
template <class Bound>
void AddBoundValues(const Bound* object, std::uint64_t& size) {
  size += BufferBytes(object->mCount, kBoundValueBytes);
}

// A split or level-of-detail mesh: its attachments, then its geometries.
template <class Mesh>
void GeomArrayMembers(Mesh* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkElementArray(object->Geoms(), recorder);
}

}  // namespace

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::ICacheable) {}
QDU_MEMBER_TABLE(Qel::Devices::ITextures) {}
QDU_MEMBER_TABLE(Qel::Devices::IRenderItem) {}
QDU_MEMBER_TABLE(Qel::Devices::IRenderCamera) {}
QDU_MEMBER_TABLE(Qel::Devices::ADeviceBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::ASymbol) {}
QDU_MEMBER_TABLE(Qel::Devices::ATextureDesc) {}

// ---- Types that walk their attachable part alone. ---------------------------

QDU_MEMBER_TABLE(Qel::Devices::IDeviceResource) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ICacheableResource) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::IBuffer) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::BufferImp<Qel::Devices::IBuffer>) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::IRenderGeom) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::IConsolidateableGeom) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::IBaseRaster) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ADeviceQuery) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ARenderCamera) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ACreationParameters) { WalkBasePart<AAttachable>(object, recorder, size); }
// The attachable part of a vertex format lies in its device resource part.
QDU_MEMBER_TABLE(Qel::Devices::AVertexFormat) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::VertexFormat) { WalkBasePart<AAttachable>(object, recorder, size); }

// ---- Buffers. ---------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::AVertexBuffer) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<AVertexFormat>(object->VertexFormat(), recorder);
}

// The vertex buffers below walk their attachments and vertex format first,
// as every vertex buffer does.
QDU_MEMBER_TABLE(Qel::Devices::BufferImp<Qel::Devices::AVertexBuffer>) {
  WalkBasePart<AVertexBuffer>(object, recorder, size);
}

// The device copy is walked whether or not there is a system copy.
QDU_MEMBER_TABLE(Qel::Devices::VertexBuffer) {
  WalkBasePart<AVertexBuffer>(object, recorder, size);
  RecordSystemCopy<SystemVertices>(object, object->SystemVertexData(0), recorder);
  WalkByDynamicType<ADeviceBuffer>(object->DeviceBuffer(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AIndexBuffer) {
  WalkBasePart<AAttachable>(object, recorder, size);
  RecordSystemCopy<SystemIndices>(object, object->SystemIndexData(), recorder);
  WalkByDynamicType<ADeviceBuffer>(object->DeviceBuffer(), recorder);
}

// The set's own vertex format, its buffers, then the buffer of its stream
// names alone: the set does not walk the strings themselves.
QDU_MEMBER_TABLE(Qel::Devices::VertexBufferSet) {
  WalkBasePart<AVertexBuffer>(object, recorder, size);
  WalkListBuffer(object->Buffers(), recorder);
  const ElementArray<Qel::Objects::UString*>& names = object->Names();
  RecordArray(recorder, names.mData, BufferBytes(names.mCapacity, sizeof(Qel::Objects::UString*)));
}

// ---- Meshes and geometry. ---------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::SimpleMesh) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<AVertexBuffer>(object->VertexBuffer(), recorder);
  WalkByDynamicType<AIndexBuffer>(object->IndexBuffer(), recorder);
  WalkByDynamicType<MeshSupplement>(object->Supplement(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::ASplitMesh) { GeomArrayMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::LODMesh) { GeomArrayMembers(object, recorder, size); }

// The sub-geometries are values of their buffer: their index buffers are
// walked with the buffer's type pushed, and the buffer is recorded after them.
QDU_MEMBER_TABLE(Qel::Devices::MultiMesh) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<VertexBufferSet>(object->FirstVertexBufferSet(), recorder);
  WalkByDynamicType<VertexBufferSet>(object->SecondVertexBufferSet(), recorder);
  WalkElementArray(object->SubGeoms(), recorder);
  WalkElementArray(object->Instances(), recorder);
  WalkByDynamicType<MeshSupplement>(object->Supplement(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::SSubGeom) { WalkByDynamicType<AIndexBuffer>(object->mIndexBuffer, recorder); }

// The instanced mesh first; the buffers come through the instance's own mesh
// accessors, and the supplement of a simple mesh is not the instance's.
QDU_MEMBER_TABLE(Qel::Devices::GeomInstance) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<MultiMesh>(object->Mesh(), recorder);
  WalkByDynamicType<AVertexFormat>(object->RequiredFields(), recorder);
  WalkByDynamicType<VertexBufferSet>(object->IndirectStreams(), recorder);
  WalkByDynamicType<AVertexBuffer>(object->VertexBuffer(), recorder);
  WalkByDynamicType<AIndexBuffer>(object->IndexBuffer(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::MeshSupplement) {
  WalkByDynamicType<MeshBoundVertex>(object->mBoundVertex, recorder);
  WalkByDynamicType<MeshBinding>(object->mBinding, recorder);
  for (const std::int32_t usage : kWalkedVertexUsages) {
    WalkByDynamicType<MeshBinding>(object->VertexBinding(static_cast<EVertexFieldUsage>(usage)), recorder);
  }
}

QDU_MEMBER_TABLE(Qel::Devices::MeshBinding) { AddBoundValues(object, size); }
QDU_MEMBER_TABLE(Qel::Devices::MeshBoundVertex) { AddBoundValues(object, size); }

// The symbols are values that hold nothing to walk: their buffer alone, as
// the element-buffer walk of such values records it.
QDU_MEMBER_TABLE(Qel::Devices::ASymbolSet) {
  WalkBasePart<AAttachable>(object, recorder, size);
  const auto& symbols = object->Symbols();
  RecordArray(recorder, symbols.mData, BufferBytes(symbols.mCapacity, sizeof(ASymbol)));
  WalkByDynamicType<SimpleMesh>(object->Mesh(), recorder);
  WalkByDynamicType<ARenderTexture>(object->Texture(), recorder);
}

// ---- Textures, targets, atlases and swap chains. ----------------------------

QDU_MEMBER_TABLE(Qel::Devices::ARenderTexture) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<ATextureDesc>(object->TextureDesc(), recorder);
  WalkByDynamicType<AAtlas>(object->Atlas(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::ASimpleTexture) {
  WalkBasePart<ARenderTexture>(object, recorder, size);
  WalkByDynamicType<LODTexture>(object->LODTexture(), recorder);
}

// The levels from the last to the first, as every fixed array of pointers is
// walked; the name is a part of the texture.
QDU_MEMBER_TABLE(Qel::Devices::LODTexture) {
  WalkBasePart<ARenderTexture>(object, recorder, size);
  for (int level = LODTexture::kTextureCount - 1; level >= 0; --level) {
    WalkByDynamicType<ARenderTexture>(object->Texture(level), recorder);
  }
  WalkByDynamicType<ATextureDesc>(object->LevelDesc(), recorder);
  WalkObjectImpl<Qel::Objects::KString>::WalkObject(&object->Name(), recorder, size);
}

QDU_MEMBER_TABLE(Qel::Devices::ATarget) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<AAtlas>(object->Atlas(), recorder);
}

// A swap chain's atlas is its target's.
QDU_MEMBER_TABLE(Qel::Devices::ASwapChain) { WalkBasePart<ATarget>(object, recorder, size); }

// The entries count before anything is walked; a later visit adds nothing.
QDU_MEMBER_TABLE(Qel::Devices::AAtlas) {
  size += BufferBytes(object->EntryCount(), kAtlasEntryBytes);
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<IBaseRaster>(object->Raster(), recorder);
}

// ---- Render items. ----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::RenderItem) {
  WalkByDynamicType<Qel::Objects::SharedMatrix>(object->Matrix(), recorder);
  WalkByDynamicType<IRenderGeom>(object->Geometry(), recorder);
  WalkByDynamicType<EffectInstance>(object->EffectInstance(), recorder);
  WalkByDynamicType<Qel::Objects::APlaneSetBase>(object->ClipPlanes(), recorder);
  WalkByDynamicType<Qel::Graphics::ConsolidationItem>(object->ConsolidationItem(), recorder);
}

}  // namespace Qel::Utilities
