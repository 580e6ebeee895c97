// Stands in for the device library's object model: device resources (buffers,
// vertex formats, meshes, textures, targets, swap chains, atlases, queries),
// render items and cameras, render states, effects and their instances,
// parameters, fragments and shader implementations, graphic schemes, lights
// and sample point sets, with the Direct3D 9, 10 and 11 implementations.
//
// Every class here is default-constructible and none is abstract, so that a
// host or a test can build any object of the model. A class has virtual
// functions exactly when the device library's class has them; the value types
// (sub-geometries, mesh bindings, constant-buffer bindings, declarations,
// sample points, state bundles) have none.
//
// Objects hold plain pointers to one another and own nothing they point to:
// whoever builds a graph keeps its objects alive while it is used and frees
// them afterwards. Lists held by value own their element buffers; the buffer
// of an ElementArray belongs to whoever set it. Every count, size and flag
// that an object answers can be set, so that a host can make a resource
// report any amount of memory.
//
// An accessor named like a class of this namespace (VertexFormat(),
// EffectInstance(), VertexBuffer(), ...) hides that class inside the classes
// that declare it and their subclasses, so their declarations name the
// classes qualified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Direct3D/Direct3D.h"
#include "QelObjects/ObjectModel.h"

#pragma GCC visibility push(default)

namespace Qel::Graphics {
class ConsolidationItem;
}  // namespace Qel::Graphics

namespace Qel::Devices {

class AAtlas;
class ACreationParameters;
class ADeviceBuffer;
class ARenderTexture;
class ASamplerState;
class AVertexFormat;
class EffectInstance;
class IRenderGeom;
class LODTexture;
class MultiMesh;
class OverrideDeviceState;
class OutParameter;
class TextureInstance;

// The usage of a vertex field: a 32-bit code of the device library.
enum EVertexFieldUsage : std::int32_t {};

static_assert(sizeof(EVertexFieldUsage) == 4, "vertex field usages are 32-bit codes");

// Three adjacent members in the layout of the foundation's lists: an element
// buffer, a signed 32-bit count of the elements in use and a signed 32-bit
// capacity. Unlike a list it owns nothing: the buffer belongs to whoever set
// it, and may hold more elements than are in use.
template <class E>
struct ElementArray {
  E* mData = nullptr;
  std::int32_t mCount = 0;
  std::int32_t mCapacity = 0;
};

static_assert(offsetof(ElementArray<int>, mCount) == sizeof(void*) &&
                  offsetof(ElementArray<int>, mCapacity) == sizeof(void*) + 4 &&
                  sizeof(ElementArray<int>) == 16,
              "an element array lies as a list's buffer, count and capacity");

// ---- Interfaces (QelDevices). -----------------------------------------------

class ICacheable {
 public:
  virtual ~ICacheable();
};

class ITextures {
 public:
  virtual ~ITextures();
};

class IParameterActivationTarget {
 public:
  virtual ~IParameterActivationTarget();
};

// ---- Render items (QelDevices). ---------------------------------------------

class IRenderItem : public Objects::IClone, public Objects::ARefCounted {
 public:
  ~IRenderItem() override;
};

// One drawable: geometry with the effect instance that draws it, placed by a
// matrix and clipped by a plane set.
class RenderItem : public IRenderItem {
 public:
  ~RenderItem() override;

  virtual Objects::SharedMatrix* Matrix() { return mMatrix; }
  virtual Devices::IRenderGeom* Geometry() { return mGeometry; }
  virtual Devices::EffectInstance* EffectInstance() { return mEffectInstance; }
  virtual Objects::APlaneSetBase* ClipPlanes() { return mClipPlanes; }
  // The consolidation item that this item was merged into, or null.
  virtual Graphics::ConsolidationItem* ConsolidationItem() { return mConsolidationItem; }

  void SetMatrix(Objects::SharedMatrix* matrix) { mMatrix = matrix; }
  void SetGeometry(Devices::IRenderGeom* geometry) { mGeometry = geometry; }
  void SetEffectInstance(Devices::EffectInstance* instance) { mEffectInstance = instance; }
  void SetClipPlanes(Objects::APlaneSetBase* planes) { mClipPlanes = planes; }
  void SetConsolidationItem(Graphics::ConsolidationItem* item) { mConsolidationItem = item; }

 private:
  Objects::SharedMatrix* mMatrix = nullptr;
  Devices::IRenderGeom* mGeometry = nullptr;
  Devices::EffectInstance* mEffectInstance = nullptr;
  Objects::APlaneSetBase* mClipPlanes = nullptr;
  Graphics::ConsolidationItem* mConsolidationItem = nullptr;
};

class ListOfRenderables : public Objects::_ArrayList<IRenderItem*, Objects::RefCountedLifetime<IRenderItem*>> {
 public:
  ~ListOfRenderables() override;
};

// ---- Device resources (QelDevices). -----------------------------------------

class ICacheableResource : public Objects::ARefCounted, public Objects::AAttachable {
 public:
  ~ICacheableResource() override;
};

// A resource with memory on the device, in system memory, or both.
class IDeviceResource : public ICacheableResource {
 public:
  // The kinds of memory that MemorySize tells apart.
  static constexpr int kDeviceMemory = 0;
  static constexpr int kSystemMemory = 1;

  ~IDeviceResource() override;

  // The bytes that the resource holds in memory of the given kind; 0 for a
  // kind other than the two above.
  virtual std::uint64_t MemorySize(int kind) {
    return kind == kDeviceMemory || kind == kSystemMemory ? mMemorySize[kind] : 0;
  }
  // A kind other than the two above is ignored.
  void SetMemorySize(int kind, std::uint64_t bytes) {
    if (kind == kDeviceMemory || kind == kSystemMemory) mMemorySize[kind] = bytes;
  }

 private:
  std::uint64_t mMemorySize[2] = {};
};

// ---- Buffers (QelDevices). --------------------------------------------------

class IBuffer : public IDeviceResource {
 public:
  ~IBuffer() override;
};

// The implementation part shared by the buffers below B.
template <class B>
class BufferImp : public B {};

class AVertexBuffer : public IBuffer {
 public:
  ~AVertexBuffer() override;

  Devices::AVertexFormat* VertexFormat() const { return mVertexFormat; }
  void SetVertexFormat(Devices::AVertexFormat* format) { mVertexFormat = format; }

 private:
  Devices::AVertexFormat* mVertexFormat = nullptr;
};

// A vertex buffer with a copy of its data in system memory and one on the
// device.
class VertexBuffer : public BufferImp<AVertexBuffer> {
 public:
  ~VertexBuffer() override;

  // The vertex data in system memory, or null; this stand-in holds one copy,
  // whatever stream is asked for.
  virtual void* SystemVertexData(int stream) {
    (void)stream;
    return mSystemVertexData;
  }
  virtual ADeviceBuffer* DeviceBuffer() { return mDeviceBuffer; }
  // The 4-byte words that the data takes on the device; this stand-in answers
  // the one count set, whatever it is asked with.
  virtual std::int32_t DeviceWordCount(int kind) {
    (void)kind;
    return mDeviceWordCount;
  }

  void SetSystemVertexData(void* data) { mSystemVertexData = data; }
  void SetDeviceBuffer(ADeviceBuffer* buffer) { mDeviceBuffer = buffer; }
  void SetDeviceWordCount(std::int32_t count) { mDeviceWordCount = count; }

 private:
  void* mSystemVertexData = nullptr;
  ADeviceBuffer* mDeviceBuffer = nullptr;
  std::int32_t mDeviceWordCount = 0;
};

// A vertex buffer made of several, with the names of its streams.
class VertexBufferSet : public AVertexBuffer {
 public:
  ~VertexBufferSet() override;

  Objects::_ArrayList<AVertexBuffer*, Objects::NoLifetime<AVertexBuffer*>>& Buffers() { return mBuffers; }
  const Objects::_ArrayList<AVertexBuffer*, Objects::NoLifetime<AVertexBuffer*>>& Buffers() const { return mBuffers; }
  const ElementArray<Objects::UString*>& Names() const { return mNames; }
  void SetNames(ElementArray<Objects::UString*> names) { mNames = names; }

 private:
  Objects::_ArrayList<AVertexBuffer*, Objects::NoLifetime<AVertexBuffer*>> mBuffers;
  ElementArray<Objects::UString*> mNames;
};

// An index buffer with a copy of its data in system memory and one on the
// device.
class AIndexBuffer : public BufferImp<IBuffer> {
 public:
  ~AIndexBuffer() override;

  virtual void* SystemIndexData() { return mSystemIndexData; }
  virtual ADeviceBuffer* DeviceBuffer() { return mDeviceBuffer; }
  // The bytes of the index data, as the device copy holds them.
  std::int32_t IndexDataSize() const { return mIndexDataSize; }

  void SetSystemIndexData(void* data) { mSystemIndexData = data; }
  void SetDeviceBuffer(ADeviceBuffer* buffer) { mDeviceBuffer = buffer; }
  void SetIndexDataSize(std::int32_t bytes) { mIndexDataSize = bytes; }

 private:
  void* mSystemIndexData = nullptr;
  ADeviceBuffer* mDeviceBuffer = nullptr;
  std::int32_t mIndexDataSize = 0;
};

// The device copy of a vertex or index buffer.
class ADeviceBuffer : public Objects::IDelete {
 public:
  ~ADeviceBuffer() override;
};

// What the device copy of a buffer holds: a back pointer to the buffer that
// owns it, then its N Direct3D buffers (one for Direct3D 9, two for
// Direct3D 10 and 11), null where a buffer is not made. No virtual functions.
template <class Owner, class Buffer, int N>
struct DeviceBufferLinks {
  Owner* mOwner = nullptr;
  Buffer* mBuffers[N] = {};
};

class VertexDeviceBufferDx9 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<VertexBuffer, IDirect3DVertexBuffer9, 1>;

  ~VertexDeviceBufferDx9() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

class VertexDeviceBufferDx10 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<VertexBuffer, ID3D10Buffer, 2>;

  ~VertexDeviceBufferDx10() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

class VertexDeviceBufferDx11 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<VertexBuffer, ID3D11Buffer, 2>;

  ~VertexDeviceBufferDx11() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

class IndexDeviceBufferDx9 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<AIndexBuffer, IDirect3DIndexBuffer9, 1>;

  ~IndexDeviceBufferDx9() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

class IndexDeviceBufferDx10 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<AIndexBuffer, ID3D10Buffer, 2>;

  ~IndexDeviceBufferDx10() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

class IndexDeviceBufferDx11 : public ADeviceBuffer {
 public:
  using BufferLinks = DeviceBufferLinks<AIndexBuffer, ID3D11Buffer, 2>;

  ~IndexDeviceBufferDx11() override;

  BufferLinks& Links() { return mLinks; }
  const BufferLinks& Links() const { return mLinks; }

 private:
  BufferLinks mLinks;
};

// ---- Vertex formats (QelDevices). -------------------------------------------

class AVertexFormat : public Objects::IClone,
                      public IDeviceResource,
                      public Objects::IVertexFormat,
                      public Objects::IValueEquals<AVertexFormat> {
 public:
  ~AVertexFormat() override;
};

class VertexFormat : public AVertexFormat {
 public:
  ~VertexFormat() override;
};

// ---- Geometry and meshes (QelDevices). --------------------------------------

class IRenderGeom : public Objects::ARefCounted, public Objects::IUniqueName, public Objects::AAttachable {
 public:
  ~IRenderGeom() override;
};

class IConsolidateableGeom : public IRenderGeom {
 public:
  ~IConsolidateableGeom() override;
};

// What a mesh knows of a group of vertices bound together: a word of its
// own, then the number of 32-bit values that the group holds. No virtual
// functions.
struct MeshBoundVertex {
  std::uint32_t mFlags = 0;
  std::int32_t mCount = 0;
};

// The binding of one vertex field usage: a word of its own, then the number
// of 32-bit values that the binding holds. No virtual functions.
struct MeshBinding {
  std::uint32_t mFlags = 0;
  std::int32_t mCount = 0;
};

static_assert(offsetof(MeshBoundVertex, mCount) == 4 && offsetof(MeshBinding, mCount) == 4,
              "the count of a mesh binding or bound vertex is its second 32-bit field");

// What a mesh carries beside its buffers: its bound vertices, a binding of
// its own and a binding per vertex field usage. No virtual functions.
struct MeshSupplement {
  MeshBoundVertex* mBoundVertex = nullptr;
  MeshBinding* mBinding = nullptr;

  // The binding of a usage, or null when the usage has none.
  MeshBinding* VertexBinding(EVertexFieldUsage usage) const;
  // A null binding removes the usage's.
  void SetVertexBinding(EVertexFieldUsage usage, MeshBinding* binding);

 private:
  std::map<std::int32_t, MeshBinding*> mVertexBindings;
};

class SimpleMesh : public Objects::IClone, public IConsolidateableGeom {
 public:
  ~SimpleMesh() override;

  Devices::AVertexBuffer* VertexBuffer() const { return mVertexBuffer; }
  Devices::AIndexBuffer* IndexBuffer() const { return mIndexBuffer; }
  MeshSupplement* Supplement() const { return mSupplement; }
  void SetVertexBuffer(Devices::AVertexBuffer* buffer) { mVertexBuffer = buffer; }
  void SetIndexBuffer(Devices::AIndexBuffer* buffer) { mIndexBuffer = buffer; }
  void SetSupplement(MeshSupplement* supplement) { mSupplement = supplement; }

 private:
  Devices::AVertexBuffer* mVertexBuffer = nullptr;
  Devices::AIndexBuffer* mIndexBuffer = nullptr;
  MeshSupplement* mSupplement = nullptr;
};

// An instance of a multi-mesh. It answers the mesh accessors of a simple mesh
// itself: it stands beside SimpleMesh below IConsolidateableGeom, not below it.
class GeomInstance : public IConsolidateableGeom {
 public:
  ~GeomInstance() override;

  Devices::MultiMesh* Mesh() const { return mMesh; }
  // The vertex fields that the instance needs of its mesh, or null.
  Devices::AVertexFormat* RequiredFields() const { return mRequiredFields; }
  // The streams that the instance reads beside its mesh's, or null.
  VertexBufferSet* IndirectStreams() const { return mIndirectStreams; }
  // As SimpleMesh::VertexBuffer() and SimpleMesh::IndexBuffer() answer.
  Devices::AVertexBuffer* VertexBuffer() const { return mVertexBuffer; }
  Devices::AIndexBuffer* IndexBuffer() const { return mIndexBuffer; }

  void SetMesh(Devices::MultiMesh* mesh) { mMesh = mesh; }
  void SetRequiredFields(Devices::AVertexFormat* format) { mRequiredFields = format; }
  void SetIndirectStreams(VertexBufferSet* streams) { mIndirectStreams = streams; }
  void SetVertexBuffer(Devices::AVertexBuffer* buffer) { mVertexBuffer = buffer; }
  void SetIndexBuffer(Devices::AIndexBuffer* buffer) { mIndexBuffer = buffer; }

 private:
  Devices::MultiMesh* mMesh = nullptr;
  Devices::AVertexFormat* mRequiredFields = nullptr;
  VertexBufferSet* mIndirectStreams = nullptr;
  Devices::AVertexBuffer* mVertexBuffer = nullptr;
  Devices::AIndexBuffer* mIndexBuffer = nullptr;
};

// A mesh split into parts.
class ASplitMesh : public IRenderGeom {
 public:
  ~ASplitMesh() override;

  const ElementArray<IRenderGeom*>& Geoms() const { return mGeoms; }
  void SetGeoms(ElementArray<IRenderGeom*> geoms) { mGeoms = geoms; }

 private:
  ElementArray<IRenderGeom*> mGeoms;
};

// A mesh with one geometry per level of detail.
class LODMesh : public IRenderGeom {
 public:
  ~LODMesh() override;

  const ElementArray<IRenderGeom*>& Geoms() const { return mGeoms; }
  void SetGeoms(ElementArray<IRenderGeom*> geoms) { mGeoms = geoms; }

 private:
  ElementArray<IRenderGeom*> mGeoms;
};

// One part of a multi-mesh: its index buffer, then 16 bytes of its own
// (where it starts and how far it reaches). No virtual functions.
struct SSubGeom {
  AIndexBuffer* mIndexBuffer = nullptr;

 private:
  unsigned char mReserved[16] = {};
};

static_assert(sizeof(SSubGeom) == 24, "a multi-mesh holds 24 bytes per sub-geometry");

// Meshes that share two sets of vertex streams, with their parts and their
// instances.
class MultiMesh : public IDeviceResource {
 public:
  ~MultiMesh() override;

  VertexBufferSet* FirstVertexBufferSet() const { return mFirstVertexBufferSet; }
  VertexBufferSet* SecondVertexBufferSet() const { return mSecondVertexBufferSet; }
  const ElementArray<SSubGeom>& SubGeoms() const { return mSubGeoms; }
  const ElementArray<GeomInstance*>& Instances() const { return mInstances; }
  MeshSupplement* Supplement() const { return mSupplement; }

  void SetFirstVertexBufferSet(VertexBufferSet* set) { mFirstVertexBufferSet = set; }
  void SetSecondVertexBufferSet(VertexBufferSet* set) { mSecondVertexBufferSet = set; }
  void SetSubGeoms(ElementArray<SSubGeom> subGeoms) { mSubGeoms = subGeoms; }
  void SetInstances(ElementArray<GeomInstance*> instances) { mInstances = instances; }
  void SetSupplement(MeshSupplement* supplement) { mSupplement = supplement; }

 private:
  VertexBufferSet* mFirstVertexBufferSet = nullptr;
  VertexBufferSet* mSecondVertexBufferSet = nullptr;
  ElementArray<SSubGeom> mSubGeoms;
  ElementArray<GeomInstance*> mInstances;
  MeshSupplement* mSupplement = nullptr;
};

// One symbol of a symbol set, stored by value: 64 bytes, its vtable pointer
// and 56 bytes of its own.
class ASymbol : public Objects::IClone {
 public:
  ~ASymbol() override;

 private:
  unsigned char mReserved[56] = {};
};

static_assert(sizeof(ASymbol) == 64, "a symbol set holds 64 bytes per symbol");

// Symbols drawn from one mesh with one texture.
class ASymbolSet : public Objects::IClone, public IRenderGeom {
 public:
  ~ASymbolSet() override;

  Objects::_ArrayList<ASymbol, Objects::NoLifetime<ASymbol>>& Symbols() { return mSymbols; }
  const Objects::_ArrayList<ASymbol, Objects::NoLifetime<ASymbol>>& Symbols() const { return mSymbols; }
  SimpleMesh* Mesh() const { return mMesh; }
  ARenderTexture* Texture() const { return mTexture; }
  void SetMesh(SimpleMesh* mesh) { mMesh = mesh; }
  void SetTexture(ARenderTexture* texture) { mTexture = texture; }

 private:
  Objects::_ArrayList<ASymbol, Objects::NoLifetime<ASymbol>> mSymbols;
  SimpleMesh* mMesh = nullptr;
  ARenderTexture* mTexture = nullptr;
};

// ---- Textures, targets, swap chains and atlases (QelDevices). ---------------

class IBaseRaster : public IDeviceResource {
 public:
  ~IBaseRaster() override;
};

class ATextureDesc : public Objects::IClone {
 public:
  ~ATextureDesc() override;
};

// Where the images of a raster lie: a table of 72-byte entries that the atlas
// owns, over the raster that holds them.
class AAtlas : public Objects::IClone, public Objects::ARefCounted, public Objects::AAttachable {
 public:
  ~AAtlas() override;

  virtual std::int32_t EntryCount() { return mEntryCount; }
  IBaseRaster* Raster() const { return mRaster; }
  void SetEntryCount(std::int32_t count) { mEntryCount = count; }
  void SetRaster(IBaseRaster* raster) { mRaster = raster; }

 private:
  IBaseRaster* mRaster = nullptr;
  std::int32_t mEntryCount = 0;
};

class ARenderTexture : public IBaseRaster {
 public:
  ~ARenderTexture() override;

  ATextureDesc* TextureDesc() const { return mTextureDesc; }
  AAtlas* Atlas() const { return mAtlas; }
  void SetTextureDesc(ATextureDesc* desc) { mTextureDesc = desc; }
  void SetAtlas(AAtlas* atlas) { mAtlas = atlas; }

 private:
  ATextureDesc* mTextureDesc = nullptr;
  AAtlas* mAtlas = nullptr;
};

class ASimpleTexture : public ARenderTexture {
 public:
  ~ASimpleTexture() override;

  // The level-of-detail texture that this texture is a level of, or null.
  Devices::LODTexture* LODTexture() const { return mLODTexture; }
  void SetLODTexture(Devices::LODTexture* texture) { mLODTexture = texture; }

 private:
  Devices::LODTexture* mLODTexture = nullptr;
};

// A texture with up to 16 levels of detail, each a texture of its own.
class LODTexture : public ARenderTexture {
 public:
  static constexpr int kTextureCount = 16;

  ~LODTexture() override;

  // The texture of a level, 0 to 15; null for an empty level or any other
  // index.
  ARenderTexture* Texture(int level) const { return level >= 0 && level < kTextureCount ? mTextures[level] : nullptr; }
  void SetTexture(int level, ARenderTexture* texture) {
    if (level >= 0 && level < kTextureCount) mTextures[level] = texture;
  }
  // The description of the levels, beside the texture's own.
  ATextureDesc* LevelDesc() const { return mLevelDesc; }
  void SetLevelDesc(ATextureDesc* desc) { mLevelDesc = desc; }
  Objects::KString& Name() { return mName; }
  const Objects::KString& Name() const { return mName; }

 private:
  ARenderTexture* mTextures[kTextureCount] = {};
  ATextureDesc* mLevelDesc = nullptr;
  Objects::KString mName;
};

class TextureDx9 : public ASimpleTexture {
 public:
  ~TextureDx9() override;

  IDirect3DBaseTexture9* Texture() const { return mTexture; }
  void SetTexture(IDirect3DBaseTexture9* texture) { mTexture = texture; }

 private:
  IDirect3DBaseTexture9* mTexture = nullptr;
};

// The interfaces of a texture of Direct3D 10 or 11: the one of the texture's
// dimension is set, the others stay null. No virtual functions.
template <class Texture1D, class Texture2D, class Texture3D>
struct TextureInterfaces {
  Texture1D* mTexture1D = nullptr;
  Texture2D* mTexture2D = nullptr;
  Texture3D* mTexture3D = nullptr;
};

class TextureDx10 : public ASimpleTexture {
 public:
  using Direct3DTextures = TextureInterfaces<ID3D10Texture1D, ID3D10Texture2D, ID3D10Texture3D>;

  ~TextureDx10() override;

  Direct3DTextures& Interfaces() { return mInterfaces; }
  const Direct3DTextures& Interfaces() const { return mInterfaces; }

 private:
  Direct3DTextures mInterfaces;
};

class TextureDx11 : public ASimpleTexture {
 public:
  using Direct3DTextures = TextureInterfaces<ID3D11Texture1D, ID3D11Texture2D, ID3D11Texture3D>;

  ~TextureDx11() override;

  Direct3DTextures& Interfaces() { return mInterfaces; }
  const Direct3DTextures& Interfaces() const { return mInterfaces; }

 private:
  Direct3DTextures mInterfaces;
};

class ATarget : public IBaseRaster {
 public:
  ~ATarget() override;

  virtual AAtlas* Atlas() { return mAtlas; }
  void SetAtlas(AAtlas* atlas) { mAtlas = atlas; }

 private:
  AAtlas* mAtlas = nullptr;
};

// A target that presents what is drawn into it. Its atlas is the target's.
class ASwapChain : public ATarget {
 public:
  ~ASwapChain() override;

  // How the swap chain was created, or null.
  ACreationParameters* CreationParameters() const { return mCreationParameters; }
  void SetCreationParameters(ACreationParameters* parameters) { mCreationParameters = parameters; }

 private:
  ACreationParameters* mCreationParameters = nullptr;
};

// A Direct3D 9 target draws into a surface or into a texture: one interface
// member, and a one-byte flag that says which it is.
class TargetDx9 : public ATarget {
 public:
  ~TargetDx9() override;

  IUnknown* Interface() const { return mInterface; }
  bool IsSurface() const { return mIsSurface != 0; }
  void SetSurface(IDirect3DSurface9* surface) {
    mInterface = surface;
    mIsSurface = 1;
  }
  void SetTexture(IDirect3DTexture9* texture) {
    mInterface = texture;
    mIsSurface = 0;
  }

 private:
  IUnknown* mInterface = nullptr;
  std::uint8_t mIsSurface = 0;
};

class TargetDx10 : public ATarget {
 public:
  ~TargetDx10() override;

  ID3D10Texture2D* Texture() const { return mTexture; }
  void SetTexture(ID3D10Texture2D* texture) { mTexture = texture; }

 private:
  ID3D10Texture2D* mTexture = nullptr;
};

class TargetDx11 : public ATarget {
 public:
  ~TargetDx11() override;

  ID3D11Texture2D* Texture() const { return mTexture; }
  void SetTexture(ID3D11Texture2D* texture) { mTexture = texture; }

 private:
  ID3D11Texture2D* mTexture = nullptr;
};

class SwapChainDx9 : public ASwapChain {
 public:
  ~SwapChainDx9() override;

  IDirect3DSwapChain9* SwapChain() const { return mSwapChain; }
  void SetSwapChain(IDirect3DSwapChain9* swapChain) { mSwapChain = swapChain; }

 private:
  IDirect3DSwapChain9* mSwapChain = nullptr;
};

class SwapChainDx10 : public ASwapChain {
 public:
  ~SwapChainDx10() override;

  IDXGISwapChain* SwapChain() const { return mSwapChain; }
  void SetSwapChain(IDXGISwapChain* swapChain) { mSwapChain = swapChain; }

 private:
  IDXGISwapChain* mSwapChain = nullptr;
};

class SwapChainDx11 : public ASwapChain {
 public:
  ~SwapChainDx11() override;

  IDXGISwapChain* SwapChain() const { return mSwapChain; }
  void SetSwapChain(IDXGISwapChain* swapChain) { mSwapChain = swapChain; }

 private:
  IDXGISwapChain* mSwapChain = nullptr;
};

class ACreationParameters : public Objects::IClone, public Objects::AAttachable {
 public:
  ~ACreationParameters() override;
};

// ---- Queries (QelDevices). --------------------------------------------------

class ADeviceQuery : public IDeviceResource {
 public:
  ~ADeviceQuery() override;
};

class QueryDx9 : public ADeviceQuery {
 public:
  ~QueryDx9() override;
};

class QueryDx10 : public ADeviceQuery {
 public:
  ~QueryDx10() override;
};

class QueryDx11 : public ADeviceQuery {
 public:
  ~QueryDx11() override;
};

// ---- Cameras (QelDevices). --------------------------------------------------

class IRenderCamera : public Objects::ARefCounted, public Objects::IUniqueName {
 public:
  ~IRenderCamera() override;
};

class ARenderCamera : public Objects::IClone, public IRenderCamera, public Objects::AAttachable {
 public:
  ~ARenderCamera() override;
};

// ---- Render states (QelDevices). --------------------------------------------

class IDeviceState : public IDeviceResource {
 public:
  ~IDeviceState() override;
};

class IRenderState : public IDeviceState {
 public:
  ~IRenderState() override;
};

class ASamplerState : public IRenderState, public Objects::IValueEquals<ASamplerState> {
 public:
  ~ASamplerState() override;
};

class ARasterizerState : public IDeviceState, public Objects::IValueEquals<ARasterizerState> {
 public:
  ~ARasterizerState() override;
};

class ADepthStencilState : public IDeviceState, public Objects::IValueEquals<ADepthStencilState> {
 public:
  ~ADepthStencilState() override;
};

class ABlendState : public IDeviceState, public Objects::IValueEquals<ABlendState> {
 public:
  ~ABlendState() override;
};

// The states that override those of an effect instance.
class OverrideDeviceState : public Objects::IValueEquals<OverrideDeviceState> {
 public:
  // The three overriding states of one kind S; null where nothing is
  // overridden. No virtual functions.
  template <class S>
  struct StateBundle {
    S* mStates[3] = {};
  };

  ~OverrideDeviceState() override;

  StateBundle<ARasterizerState>& RasterizerStates() { return mRasterizerStates; }
  const StateBundle<ARasterizerState>& RasterizerStates() const { return mRasterizerStates; }
  StateBundle<ADepthStencilState>& DepthStencilStates() { return mDepthStencilStates; }
  const StateBundle<ADepthStencilState>& DepthStencilStates() const { return mDepthStencilStates; }
  StateBundle<ABlendState>& BlendStates() { return mBlendStates; }
  const StateBundle<ABlendState>& BlendStates() const { return mBlendStates; }

 private:
  StateBundle<ARasterizerState> mRasterizerStates;
  StateBundle<ADepthStencilState> mDepthStencilStates;
  StateBundle<ABlendState> mBlendStates;
};

class StateSetter {
 public:
  virtual ~StateSetter();
};

class ExtendedStateSetter {
 public:
  virtual ~ExtendedStateSetter();
};

// ---- Parameters (QelDevices). -----------------------------------------------

// The values of the parameters of one parameter set, by the parameter's
// index in the set. A value is a pointer to the parameter's value array, or
// to its texture instance or sampler state; the block points to the values
// and does not own them. A parameter may have a value whose pointer is null.
class ParameterValues : public Objects::IBaseInterface, public Objects::IValueEquals<ParameterValues> {
 public:
  ~ParameterValues() override;

  bool HasValue(int index) const;

  // The value of parameter `index` as the type code of the parameter says it
  // is held; null when the parameter has no value.
  bool* AsBoolArray(int index) const { return static_cast<bool*>(Value(index)); }
  int* AsIntArray(int index) const { return static_cast<int*>(Value(index)); }
  unsigned int* AsUintArray(int index) const { return static_cast<unsigned int*>(Value(index)); }
  float* AsFloatArray(int index) const { return static_cast<float*>(Value(index)); }
  Qel::vec2<float>* AsFloat2Array(int index) const { return static_cast<Qel::vec2<float>*>(Value(index)); }
  Qel::vec3<float>* AsFloat3Array(int index) const { return static_cast<Qel::vec3<float>*>(Value(index)); }
  Qel::vec4<float>* AsFloat4Array(int index) const { return static_cast<Qel::vec4<float>*>(Value(index)); }
  Qel::mat4<float>* AsMatrixArray(int index) const { return static_cast<Qel::mat4<float>*>(Value(index)); }
  Qel::vec2<int>* AsInt2Array(int index) const { return static_cast<Qel::vec2<int>*>(Value(index)); }
  Qel::vec3<int>* AsInt3Array(int index) const { return static_cast<Qel::vec3<int>*>(Value(index)); }
  Qel::vec4<int>* AsInt4Array(int index) const { return static_cast<Qel::vec4<int>*>(Value(index)); }
  TextureInstance* AsTexture(int index) const { return static_cast<TextureInstance*>(Value(index)); }
  ASamplerState* AsSampler(int index) const { return static_cast<ASamplerState*>(Value(index)); }

  // Gives parameter `index` (0 or more) a value: the first element of its
  // value array.
  template <class E>
  void SetValue(int index, E* values) {
    SetValuePointer(index, static_cast<void*>(values));
  }
  void SetTexture(int index, TextureInstance* texture) { SetValuePointer(index, texture); }
  void SetSampler(int index, ASamplerState* sampler) { SetValuePointer(index, sampler); }
  // Takes the value of parameter `index` away.
  void ClearValue(int index);

 private:
  struct Slot {
    void* mValue = nullptr;
    bool mHasValue = false;
  };

  void* Value(int index) const { return HasValue(index) ? mSlots[static_cast<std::size_t>(index)].mValue : nullptr; }
  void SetValuePointer(int index, void* value);

  std::vector<Slot> mSlots;
};

// The description of a parameter: its text and a value of its own (a
// default, held as the parameter's values are).
class AParamDesc : public Objects::IClone, public Objects::IUIName, public Objects::AAttachable {
 public:
  ~AParamDesc() override;

  virtual Objects::KString* Text() { return mText; }
  void* Value() const { return mValue; }
  void SetText(Objects::KString* text) { mText = text; }
  void SetValue(void* value) { mValue = value; }

 private:
  void* mValue = nullptr;
  Objects::KString* mText = nullptr;
};

class AParameter : public Objects::IClone,
                   public Objects::ARefCounted,
                   public Objects::AUniqueName,
                   public Objects::AFlags,
                   public Objects::ACategory,
                   public Objects::AAttachable {
 public:
  // The type of a parameter's value: a 32-bit code of the device library.
  enum EType : std::int32_t {};

  ~AParameter() override;

  // The parameter's value array (or object), or null.
  virtual void* Value() { return mValue; }
  virtual EType Type() { return mType; }
  // The number of elements of the value; 0 for a single value.
  virtual std::int32_t ArraySize() { return mArraySize; }
  virtual AParamDesc* ParamDesc() { return mParamDesc; }
  virtual ATextureDesc* TextureDesc() { return mTextureDesc; }

  void SetValue(void* value) { mValue = value; }
  void SetType(EType type) { mType = type; }
  void SetArraySize(std::int32_t size) { mArraySize = size; }
  void SetParamDesc(AParamDesc* desc) { mParamDesc = desc; }
  void SetTextureDesc(ATextureDesc* desc) { mTextureDesc = desc; }

 private:
  void* mValue = nullptr;
  EType mType{};
  std::int32_t mArraySize = 0;
  AParamDesc* mParamDesc = nullptr;
  ATextureDesc* mTextureDesc = nullptr;
};

static_assert(sizeof(AParameter::EType) == 4, "parameter type codes are 32-bit");

// An ordered set of parameters; the values of an effect instance are those of
// its effect's parameter set, by index.
class AParameterSet : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::IEnumerable,
                      public Objects::AAttachable {
 public:
  ~AParameterSet() override;

  // The number of parameters in the set.
  virtual std::int32_t Count() { return mParameters.mCount; }
  // Parameter `index`, for 0 <= index < Count(); null for any other index.
  AParameter* operator[](int index) const {
    return index >= 0 && index < mParameters.mCount ? mParameters.mData[index] : nullptr;
  }

  const ElementArray<AParameter*>& Parameters() const { return mParameters; }
  void SetParameters(ElementArray<AParameter*> parameters) { mParameters = parameters; }

 private:
  ElementArray<AParameter*> mParameters;
};

class AFragmentParameter : public AParameter {
 public:
  ~AFragmentParameter() override;
};

// The input of a fragment, fed by the output of another.
class InParameter : public AFragmentParameter {
 public:
  ~InParameter() override;

  OutParameter* Output() const { return mOutput; }
  void SetOutput(OutParameter* output) { mOutput = output; }

 private:
  OutParameter* mOutput = nullptr;
};

class InParameterList : public Objects::_ArrayList<InParameter*, Objects::RefCountedLifetime<InParameter*>> {
 public:
  ~InParameterList() override;
};

// The output of a fragment, with the inputs that it feeds.
class OutParameter : public AFragmentParameter {
 public:
  ~OutParameter() override;

  InParameterList& Inputs() { return mInputs; }
  const InParameterList& Inputs() const { return mInputs; }

 private:
  InParameterList mInputs;
};

// A parameter that stands for an input under another name.
class AliasParameter : public AFragmentParameter {
 public:
  ~AliasParameter() override;

  InParameter* Aliased() const { return mAliased; }
  void SetAliased(InParameter* input) { mAliased = input; }

 private:
  InParameter* mAliased = nullptr;
};

// ---- Textures of effects (QelDevices). --------------------------------------

// A raster as an effect samples it.
class TextureInstance : public Objects::IClone, public Objects::ARefCounted, public Objects::IDisposeResource {
 public:
  ~TextureInstance() override;

  IBaseRaster* Raster() const { return mRaster; }
  ASamplerState* SamplerState() const { return mSamplerState; }
  void SetRaster(IBaseRaster* raster) { mRaster = raster; }
  void SetSamplerState(ASamplerState* state) { mSamplerState = state; }

 private:
  IBaseRaster* mRaster = nullptr;
  ASamplerState* mSamplerState = nullptr;
};

// ---- Effects and effect instances (QelDevices). -----------------------------

class IRenderEffect : public IDeviceResource {
 public:
  ~IRenderEffect() override;

  // The parameter set that describes the values of the effect's instances.
  virtual AParameterSet* ParameterSet() { return mParameterSet; }
  void SetParameterSet(AParameterSet* set) { mParameterSet = set; }

 private:
  AParameterSet* mParameterSet = nullptr;
};

// A render effect with its eight parameter sets, an instance of its own and
// data that it owns, counted in 4-byte words.
class ARenderEffect : public IRenderEffect {
 public:
  static constexpr int kParameterSetCount = 8;

  ~ARenderEffect() override;

  virtual std::int32_t DataWordCount() { return mDataWordCount; }
  // Parameter set 0 to 7; null for an unset one or any other index.
  AParameterSet* ParameterSetAt(int index) const {
    return index >= 0 && index < kParameterSetCount ? mParameterSets[index] : nullptr;
  }
  Devices::EffectInstance* EffectInstance() const { return mEffectInstance; }

  void SetDataWordCount(std::int32_t count) { mDataWordCount = count; }
  void SetParameterSetAt(int index, AParameterSet* set) {
    if (index >= 0 && index < kParameterSetCount) mParameterSets[index] = set;
  }
  void SetEffectInstance(Devices::EffectInstance* instance) { mEffectInstance = instance; }

 private:
  AParameterSet* mParameterSets[kParameterSetCount] = {};
  Devices::EffectInstance* mEffectInstance = nullptr;
  std::int32_t mDataWordCount = 0;
};

class ASpecializationEffect : public ARenderEffect {
 public:
  ~ASpecializationEffect() override;
};

class BasicMaterialEffect : public ASpecializationEffect {
 public:
  ~BasicMaterialEffect() override;
};

class SolidEffect : public ASpecializationEffect {
 public:
  ~SolidEffect() override;
};

// An effect from an effect file: the names of its techniques and, for each
// name, the vertex format that it takes.
class AFXEffect : public ARenderEffect {
 public:
  ~AFXEffect() override;

  // The effect's own name list; never null.
  virtual Objects::ListOfPUStrings* NameList() { return &mNameList; }
  // One vertex format per name of the name list, or null.
  Devices::AVertexFormat** VertexFormats() const { return mVertexFormats; }
  void SetVertexFormats(Devices::AVertexFormat** formats) { mVertexFormats = formats; }

 private:
  Objects::ListOfPUStrings mNameList;
  Devices::AVertexFormat** mVertexFormats = nullptr;
};

class FXEffectDx11 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx11() override;
};

class FXEffectDx10 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx10() override;
};

class FXEffectDx9 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx9() override;
};

class IEffectData : public Objects::IClone {
 public:
  ~IEffectData() override;
};

class NestedEffectData : public IEffectData {
 public:
  ~NestedEffectData() override;
};

// An effect with the values of its parameters, data of its own and the
// states that override the effect's.
class EffectInstance : public Objects::IClone,
                       public Objects::ARefCounted,
                       public ITextures,
                       public Objects::IValueEquals<EffectInstance> {
 public:
  ~EffectInstance() override;

  IRenderEffect* Effect() const { return mEffect; }
  // The values of the parameters of the effect's parameter set.
  ParameterValues* Values() const { return mValues; }
  IEffectData* EffectData() const { return mEffectData; }
  OverrideDeviceState* OverrideState() const { return mOverrideState; }

  void SetEffect(IRenderEffect* effect) { mEffect = effect; }
  void SetValues(ParameterValues* values) { mValues = values; }
  void SetEffectData(IEffectData* data) { mEffectData = data; }
  void SetOverrideState(OverrideDeviceState* state) { mOverrideState = state; }

 private:
  IRenderEffect* mEffect = nullptr;
  ParameterValues* mValues = nullptr;
  IEffectData* mEffectData = nullptr;
  OverrideDeviceState* mOverrideState = nullptr;
};

class ASpecializationEffectInstance : public EffectInstance {
 public:
  ~ASpecializationEffectInstance() override;
};

class BasicMaterialEffectInstance : public ASpecializationEffectInstance {
 public:
  ~BasicMaterialEffectInstance() override;
};

class SolidEffectInstance : public ASpecializationEffectInstance {
 public:
  ~SolidEffectInstance() override;
};

// ---- Fragments and shader implementations (QelDevices). ---------------------

class KeywordList : public Objects::_ArrayList<Objects::UString*, Objects::NoLifetime<Objects::UString*>> {
 public:
  ~KeywordList() override;
};

class FromXmlCallback : public Objects::ARefCounted {
 public:
  ~FromXmlCallback() override;
};

// A piece of shading, with its keywords and two sets of parameters of its
// own, and the callback that reads it from its description.
class AFragment : public Objects::ARefCounted, public Objects::IPlugInObject {
 public:
  ~AFragment() override;

  KeywordList* Keywords() const { return mKeywords; }
  AParameterSet& FirstParameters() { return mFirstParameters; }
  const AParameterSet& FirstParameters() const { return mFirstParameters; }
  AParameterSet& SecondParameters() { return mSecondParameters; }
  const AParameterSet& SecondParameters() const { return mSecondParameters; }
  FromXmlCallback* XmlCallback() const { return mXmlCallback; }

  void SetKeywords(KeywordList* keywords) { mKeywords = keywords; }
  void SetXmlCallback(FromXmlCallback* callback) { mXmlCallback = callback; }

 private:
  KeywordList* mKeywords = nullptr;
  AParameterSet mFirstParameters;
  AParameterSet mSecondParameters;
  FromXmlCallback* mXmlCallback = nullptr;
};

class AProcFragment : public AFragment {
 public:
  ~AProcFragment() override;
};

class FragmentList : public Objects::_ArrayList<AFragment*, Objects::RefCountedLifetime<AFragment*>> {
 public:
  ~FragmentList() override;
};

// A fragment made of fragments.
class FragmentGraph : public AFragment {
 public:
  ~FragmentGraph() override;

  FragmentList& Fragments() { return mFragments; }
  const FragmentList& Fragments() const { return mFragments; }

 private:
  FragmentList mFragments;
};

class ABaseImplementation : public Objects::IClone, public Objects::ARefCounted {
 public:
  ~ABaseImplementation() override;
};

class ImplementationList : public Objects::_ArrayList<ABaseImplementation*, Objects::NoLifetime<ABaseImplementation*>> {
 public:
  ~ImplementationList() override;
};

// A fragment with its shader implementations.
class ShadeFragment : public AFragment {
 public:
  ~ShadeFragment() override;

  ImplementationList& Implementations() { return mImplementations; }
  const ImplementationList& Implementations() const { return mImplementations; }

 private:
  ImplementationList mImplementations;
};

// A shader implementation given as source text, in two lists of sources,
// with its declarations.
class SourceImplementation : public ABaseImplementation {
 public:
  // One declaration of a shader source: 16 bytes of the device library's, of
  // which nothing is followed. No virtual functions.
  struct Declaration {
   private:
    unsigned char mReserved[16] = {};
  };

  class SourceList : public Objects::_ArrayList<Objects::UStringA*, Objects::NoLifetime<Objects::UStringA*>> {
   public:
    ~SourceList() override;
  };

  class DeclarationList : public Objects::_ArrayList<Declaration, Objects::NoLifetime<Declaration>> {
   public:
    ~DeclarationList() override;
  };

  ~SourceImplementation() override;

  SourceList* FirstSources() const { return mFirstSources; }
  SourceList* SecondSources() const { return mSecondSources; }
  DeclarationList* Declarations() const { return mDeclarations; }
  void SetFirstSources(SourceList* sources) { mFirstSources = sources; }
  void SetSecondSources(SourceList* sources) { mSecondSources = sources; }
  void SetDeclarations(DeclarationList* declarations) { mDeclarations = declarations; }

 private:
  SourceList* mFirstSources = nullptr;
  SourceList* mSecondSources = nullptr;
  DeclarationList* mDeclarations = nullptr;
};

static_assert(sizeof(SourceImplementation::Declaration) == 16, "declaration lists hold 16 bytes per declaration");

// ---- Sample point sets (QelDevices). ----------------------------------------

// One sample point of type T, then data of the sample's own (24 bytes in all
// for Qel::vec3<float>). No virtual functions.
template <class T>
struct SamplePoint {
  T mPoint{};

 private:
  unsigned char mReserved[12] = {};
};

static_assert(sizeof(SamplePoint<Qel::vec3<float>>) == 24, "sample point lists hold 24 bytes per point");

template <class T>
class ASamplePointSelector : public Objects::IClone, public Objects::ARefCounted {};

template <class T>
class ASamplePointModifier : public Objects::IClone, public Objects::ARefCounted {};

// Sample points drawn by a generator, chosen by a distribution within a
// boundary, then filtered and transformed. The points are held by value.
template <class T>
class SamplePointSet : public Objects::IClone, public Objects::ARefCounted {
 public:
  Objects::ASampleGenerator* Generator() const { return mGenerator; }
  ASamplePointSelector<T>* Distribution() const { return mDistribution; }
  ASamplePointSelector<T>* Boundary() const { return mBoundary; }
  ASamplePointModifier<T>* Filter() const { return mFilter; }
  ASamplePointModifier<T>* Transfrom() const { return mTransfrom; }
  Objects::_ArrayList<SamplePoint<T>, Objects::NoLifetime<SamplePoint<T>>>& Points() { return mPoints; }
  const Objects::_ArrayList<SamplePoint<T>, Objects::NoLifetime<SamplePoint<T>>>& Points() const { return mPoints; }

  void SetGenerator(Objects::ASampleGenerator* generator) { mGenerator = generator; }
  void SetDistribution(ASamplePointSelector<T>* selector) { mDistribution = selector; }
  void SetBoundary(ASamplePointSelector<T>* selector) { mBoundary = selector; }
  void SetFilter(ASamplePointModifier<T>* modifier) { mFilter = modifier; }
  void SetTransfrom(ASamplePointModifier<T>* modifier) { mTransfrom = modifier; }

 private:
  Objects::ASampleGenerator* mGenerator = nullptr;
  ASamplePointSelector<T>* mDistribution = nullptr;
  ASamplePointSelector<T>* mBoundary = nullptr;
  ASamplePointModifier<T>* mFilter = nullptr;
  ASamplePointModifier<T>* mTransfrom = nullptr;
  Objects::_ArrayList<SamplePoint<T>, Objects::NoLifetime<SamplePoint<T>>> mPoints;
};

// ---- Fragment instances and lights (QelDevices). ----------------------------

// The binding of a constant buffer to its target: the target, then 8 bytes of
// its own. No virtual functions.
struct CBInstance {
  IParameterActivationTarget* mTarget = nullptr;

 private:
  unsigned char mReserved[8] = {};
};

static_assert(sizeof(CBInstance) == 16, "constant-buffer binding lists hold 16 bytes per binding");

class CBInstanceList : public Objects::_ArrayList<CBInstance, Objects::NoLifetime<CBInstance>> {
 public:
  ~CBInstanceList() override;
};

// A fragment in use: the fragment, its constant-buffer bindings and where it
// is placed.
class AFragmentInstanceBase : public Objects::ARefCounted, public Objects::IPlugInObject, public Objects::AAttachable {
 public:
  ~AFragmentInstanceBase() override;

  virtual AFragment* Fragment() { return mFragment; }
  virtual Objects::SharedMatrix* Matrix() { return mMatrix; }
  CBInstanceList& CBInstances() { return mCBInstances; }
  const CBInstanceList& CBInstances() const { return mCBInstances; }

  void SetFragment(AFragment* fragment) { mFragment = fragment; }
  void SetMatrix(Objects::SharedMatrix* matrix) { mMatrix = matrix; }

 private:
  AFragment* mFragment = nullptr;
  CBInstanceList mCBInstances;
  Objects::SharedMatrix* mMatrix = nullptr;
};

class AFragmentInstance : public AFragmentInstanceBase {
 public:
  ~AFragmentInstance() override;
};

class OITInstance : public AFragmentInstance {
 public:
  ~OITInstance() override;
};

class EnvironmentInstance : public AFragmentInstance {
 public:
  ~EnvironmentInstance() override;
};

// Casts the shadows of a light with a shading fragment of its own.
class AShadower : public AFragmentInstance {
 public:
  ~AShadower() override;

  virtual Devices::ShadeFragment* ShadeFragment() { return mShadeFragment; }
  void SetShadeFragment(Devices::ShadeFragment* fragment) { mShadeFragment = fragment; }

 private:
  Devices::ShadeFragment* mShadeFragment = nullptr;
};

class BasicLightProperties : public Objects::IClone, public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~BasicLightProperties() override;

  TextureInstance* ShadowMap() const { return mShadowMap; }
  void SetShadowMap(TextureInstance* map) { mShadowMap = map; }

 private:
  TextureInstance* mShadowMap = nullptr;
};

// A light: its properties, the points it is sampled at and its shadower.
class LightInstance : public EnvironmentInstance {
 public:
  ~LightInstance() override;

  virtual BasicLightProperties* LightProperties() { return mLightProperties; }
  virtual SamplePointSet<Qel::vec3<float>>* SamplePoints() { return mSamplePoints; }
  virtual AShadower* Shadower() { return mShadower; }

  void SetLightProperties(BasicLightProperties* properties) { mLightProperties = properties; }
  void SetSamplePoints(SamplePointSet<Qel::vec3<float>>* points) { mSamplePoints = points; }
  void SetShadower(AShadower* shadower) { mShadower = shadower; }

 private:
  BasicLightProperties* mLightProperties = nullptr;
  SamplePointSet<Qel::vec3<float>>* mSamplePoints = nullptr;
  AShadower* mShadower = nullptr;
};

// The lights in use, by index; the indices are the list's elements.
class LightSet : public Objects::_ArrayList<int, Objects::NoLifetime<int>> {
 public:
  ~LightSet() override;
};

// ---- Graphic schemes (QelDevices). ------------------------------------------

// How a scene is shaded: two lists of fragment instances, the light
// instances, a fragment instance and two fragments of its own, the light set
// and the order-independent transparency in use.
class GraphicScheme : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::AUniqueName,
                      public Objects::IPlugInObject,
                      public Objects::AAttachable {
 public:
  using FirstInstanceList = Objects::_ArrayList<AFragmentInstance*, Objects::NoLifetime<AFragmentInstance*>>;
  using SecondInstanceList =
      Objects::_ArrayList<AFragmentInstance*, Objects::RefCountedLifetime<AFragmentInstance*>>;
  using LightInstanceList = Objects::_ArrayList<LightInstance*, Objects::NoLifetime<LightInstance*>>;

  ~GraphicScheme() override;

  FirstInstanceList& FirstFragmentInstances() { return mFirstFragmentInstances; }
  const FirstInstanceList& FirstFragmentInstances() const { return mFirstFragmentInstances; }
  LightInstanceList& LightInstances() { return mLightInstances; }
  const LightInstanceList& LightInstances() const { return mLightInstances; }
  AFragmentInstance* FragmentInstance() const { return mFragmentInstance; }
  AFragment* FirstFragment() const { return mFirstFragment; }
  AFragment* SecondFragment() const { return mSecondFragment; }
  SecondInstanceList& SecondFragmentInstances() { return mSecondFragmentInstances; }
  const SecondInstanceList& SecondFragmentInstances() const { return mSecondFragmentInstances; }
  Devices::LightSet* LightSet() const { return mLightSet; }
  Devices::OITInstance* OITInstance() const { return mOITInstance; }

  void SetFragmentInstance(AFragmentInstance* instance) { mFragmentInstance = instance; }
  void SetFirstFragment(AFragment* fragment) { mFirstFragment = fragment; }
  void SetSecondFragment(AFragment* fragment) { mSecondFragment = fragment; }
  void SetLightSet(Devices::LightSet* set) { mLightSet = set; }
  void SetOITInstance(Devices::OITInstance* instance) { mOITInstance = instance; }

 private:
  FirstInstanceList mFirstFragmentInstances;
  LightInstanceList mLightInstances;
  AFragmentInstance* mFragmentInstance = nullptr;
  AFragment* mFirstFragment = nullptr;
  AFragment* mSecondFragment = nullptr;
  SecondInstanceList mSecondFragmentInstances;
  Devices::LightSet* mLightSet = nullptr;
  Devices::OITInstance* mOITInstance = nullptr;
};

}  // namespace Qel::Devices

#pragma GCC visibility pop
