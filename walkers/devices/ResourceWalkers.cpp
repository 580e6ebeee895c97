// Member tables of the device library's resource types, in the order of
// walkers/devices/Resources.def: buffers, vertex formats, meshes and geometry,
// textures, targets, swap chains, atlases, cameras and render items.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::ICacheable) {}
QDU_MEMBER_TABLE(Qel::Devices::ITextures) {}
QDU_MEMBER_TABLE(Qel::Devices::IRenderItem) {}
QDU_MEMBER_TABLE(Qel::Devices::IRenderCamera) {}
QDU_MEMBER_TABLE(Qel::Devices::ADeviceBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::ASymbol) {}
QDU_MEMBER_TABLE(Qel::Devices::ATextureDesc) {}

// ---- Types that walk their attachable part alone. ---------------------------

QDU_MEMBER_TABLE(Qel::Devices::IDeviceResource) {}
QDU_MEMBER_TABLE(Qel::Devices::ICacheableResource) {}
QDU_MEMBER_TABLE(Qel::Devices::IBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::BufferImp<Qel::Devices::IBuffer>) {}
QDU_MEMBER_TABLE(Qel::Devices::IRenderGeom) {}
QDU_MEMBER_TABLE(Qel::Devices::IConsolidateableGeom) {}
QDU_MEMBER_TABLE(Qel::Devices::IBaseRaster) {}
QDU_MEMBER_TABLE(Qel::Devices::ADeviceQuery) {}
QDU_MEMBER_TABLE(Qel::Devices::ARenderCamera) {}
QDU_MEMBER_TABLE(Qel::Devices::ACreationParameters) {}
QDU_MEMBER_TABLE(Qel::Devices::AVertexFormat) {}
QDU_MEMBER_TABLE(Qel::Devices::VertexFormat) {}

// ---- Buffers. ---------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::AVertexBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::BufferImp<Qel::Devices::AVertexBuffer>) {}
QDU_MEMBER_TABLE(Qel::Devices::VertexBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::AIndexBuffer) {}
QDU_MEMBER_TABLE(Qel::Devices::VertexBufferSet) {}

// ---- Meshes and geometry. ---------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::SimpleMesh) {}
QDU_MEMBER_TABLE(Qel::Devices::ASplitMesh) {}
QDU_MEMBER_TABLE(Qel::Devices::LODMesh) {}
QDU_MEMBER_TABLE(Qel::Devices::MultiMesh) {}
QDU_MEMBER_TABLE(Qel::Devices::SSubGeom) {}
QDU_MEMBER_TABLE(Qel::Devices::GeomInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::MeshSupplement) {}
QDU_MEMBER_TABLE(Qel::Devices::MeshBinding) {}
QDU_MEMBER_TABLE(Qel::Devices::MeshBoundVertex) {}
QDU_MEMBER_TABLE(Qel::Devices::ASymbolSet) {}

// ---- Textures, targets, atlases and swap chains. ----------------------------

QDU_MEMBER_TABLE(Qel::Devices::ARenderTexture) {}
QDU_MEMBER_TABLE(Qel::Devices::ASimpleTexture) {}
QDU_MEMBER_TABLE(Qel::Devices::LODTexture) {}
QDU_MEMBER_TABLE(Qel::Devices::ATarget) {}
QDU_MEMBER_TABLE(Qel::Devices::ASwapChain) {}
QDU_MEMBER_TABLE(Qel::Devices::AAtlas) {}

// ---- Render items. ----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::RenderItem) {}

}  // namespace Qel::Utilities
