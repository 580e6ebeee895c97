// The walkers of the device library's Direct3D classes and of the two data
// blobs: each Direct3D object that a resource holds recorded once per
// interface pointer, under its interface's name or a label, with the device
// memory that the resource reports, asked as often whatever the resource
// holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "walkers/DeviceWalkerTestSupport.h"
#include "walkers/devices/DeviceRecords.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

// The owners of device buffers: a vertex buffer of 25 device words that
// notes the kinds its words are asked for, and an index buffer of 77 bytes of
// index data, a member whose reads nothing notes.
struct WordNotingBuffer : D::VertexBuffer {
  // The 25 words come to 100 bytes at four bytes a word, the figure that the vertex rows of the
  // device buffer table expect for each recorded buffer.
  WordNotingBuffer() { SetDeviceWordCount(25); }
  // Notes the kind before handing the question to the base class, so the count stays the real one
  // while mKindsAsked keeps the questions in order, repeats included. That is how a test tells one
  // question from two.
  std::int32_t DeviceWordCount(int kind) override {
    mKindsAsked.push_back(kind);
    return D::VertexBuffer::DeviceWordCount(kind);
  }
  std::vector<int> mKindsAsked;
};

struct IndexOwner : D::AIndexBuffer {
  IndexOwner() { SetIndexDataSize(77); }
  // Stays empty, since nothing here writes to it. It lets WalkDeviceBuffer return
  // owner.mKindsAsked for either kind of owner; the index rows of the table therefore expect an
  // empty list.
  std::vector<int> mKindsAsked;
};

// Tests that walk one graph use the member r, which is new for each test. Tests that loop over
// cases make a RecordMemory of their own in each round, because counts, sizes and visited
// addresses add up within one recorder.
class DeviceDirect3DWalkersTest : public ::testing::Test {
 protected:
  // The list of visits is not part of the fixture, so it has to be emptied here, or the ids of an
  // earlier test would show up in TracedIds().
  void SetUp() override { TracerVisits().clear(); }

  // The record of a Direct3D object: named by its interface or label as both
  // names, with the element size of a pointer.
  static const RecordMemory::ResolvedData* Direct3DRecord(RecordMemory& r, const char* name) {
    // Null when nothing was recorded under the name. The checks below are then skipped and the
    // null goes back to the caller, which has to assert on it before reading a field.
    const auto* recorded = Own(r, name);
    if (recorded) {
      EXPECT_EQ(recorded->mElementSize, 8u) << name;
      EXPECT_EQ(r.GetTypeData(name)->mResolved.mCount, 1) << name;
    }
    return recorded;
  }

  RecordMemory r;
};

// ---- Textures. --------------------------------------------------------------

TEST_F(DeviceDirect3DWalkersTest, TwoTexturesSharingTheirInterfaceCountItOnceWithTheFirstTexturesSize) {
  ID3D11Texture2D shared;
  D::TextureDx11 first, second;
  first.Interfaces().mTexture2D = &shared;
  first.SetMemorySize(D::IDeviceResource::kDeviceMemory, 4096);
  second.Interfaces().mTexture2D = &shared;
  // The two sizes differ so that the result shows which one was kept: 4096 is the first walk's,
  // 9999 would be the second's and 14095 the sum of both.
  second.SetMemorySize(D::IDeviceResource::kDeviceMemory, 9999);
  Walk(&first, r);
  Walk(&second, r);

  const auto* recorded = Direct3DRecord(r, "ID3D11Texture2D");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 4096u);
  // mCount counts distinct pointers while mRefCount counts arrivals: the second texture finds the
  // interface already visited, so only the reference count moves, from 1 to 2.
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(RankOf(r, "ID3D11Texture2D"), 1);
  EXPECT_EQ(r.GetTypeData("ID3D11Texture2D")->mChildCounts.mCount, 0);  // nothing inside is walked
  EXPECT_EQ(Own(r, "Qel::Devices::TextureDx11")->mSize, 2 * sizeof(D::TextureDx11));
}

// A Direct3D 10 or 11 texture with only the interface of one dimension set,
// reporting 640 bytes of device memory; the kinds of memory it was asked.
template <class Texture, class Interface, Interface* Texture::Direct3DTextures::*Member>
std::vector<int> WalkTextureOfOneDimension(RecordMemory& r) {
  Interface direct3D;
  SizeNoting<Texture> texture;
  texture.Interfaces().*Member = &direct3D;
  texture.SetMemorySize(D::IDeviceResource::kDeviceMemory, 640);
  WalkObjectImpl<Texture>::DefaultWalker.Walk(&texture, &r);
  return texture.mKindsAsked;
}

// The size is asked once for each dimension's slot, whether or not the slot is set. A texture with
// only its 2D interface thus notes kind 0 three times, yet records 640 bytes and not 1920.
TEST_F(DeviceDirect3DWalkersTest, ATextureOfOneDimensionRecordsThatInterfaceAndIsAskedItsSizeThreeTimes) {
  using T10 = D::TextureDx10::Direct3DTextures;
  using T11 = D::TextureDx11::Direct3DTextures;
  const struct {
    const char* interface;
    std::vector<int> (*walk)(RecordMemory&);
  } cases[] = {
      {"ID3D10Texture1D", &WalkTextureOfOneDimension<D::TextureDx10, ID3D10Texture1D, &T10::mTexture1D>},
      {"ID3D10Texture2D", &WalkTextureOfOneDimension<D::TextureDx10, ID3D10Texture2D, &T10::mTexture2D>},
      {"ID3D10Texture3D", &WalkTextureOfOneDimension<D::TextureDx10, ID3D10Texture3D, &T10::mTexture3D>},
      {"ID3D11Texture1D", &WalkTextureOfOneDimension<D::TextureDx11, ID3D11Texture1D, &T11::mTexture1D>},
      {"ID3D11Texture2D", &WalkTextureOfOneDimension<D::TextureDx11, ID3D11Texture2D, &T11::mTexture2D>},
      {"ID3D11Texture3D", &WalkTextureOfOneDimension<D::TextureDx11, ID3D11Texture3D, &T11::mTexture3D>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interface);
    RecordMemory recorder;
    // Has to come first in the round: this call does the walk that fills the recorder, and the
    // checks below read what it left. The 0 is the value of kDeviceMemory, the only kind for which
    // a size was set.
    EXPECT_EQ(c.walk(recorder), (std::vector<int>{0, 0, 0}));
    const auto* recorded = Direct3DRecord(recorder, c.interface);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 640u);
    EXPECT_EQ(recorder.mTypes.mCount, 2);  // the texture and its one interface
  }
}

TEST_F(DeviceDirect3DWalkersTest, ADirect3D9TextureWalksItsSimpleTexturePartAndRecordsItsBaseTexture) {
  Tracer<D::ATextureDesc> desc(1);
  Tracer<D::AAtlas> atlas(2);
  Tracer<D::LODTexture> levels(3);
  IDirect3DBaseTexture9 direct3D;
  SizeNoting<D::TextureDx9> texture;
  texture.SetTextureDesc(&desc);
  texture.SetAtlas(&atlas);
  texture.SetLODTexture(&levels);
  texture.SetTexture(&direct3D);
  texture.SetMemorySize(D::IDeviceResource::kDeviceMemory, 77);
  WalkObjectImpl<D::TextureDx9>::DefaultWalker.Walk(&texture, &r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  // One question only, against three for the Direct3D 10 and 11 textures: this class has a single
  // interface to record and no slot for each dimension.
  EXPECT_EQ(texture.mKindsAsked, std::vector<int>{0});
  const auto* recorded = Direct3DRecord(r, "IDirect3DBaseTexture9");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 77u);
}

// ---- Render targets and swap chains. ------------------------------------------

TEST_F(DeviceDirect3DWalkersTest, ADirect3D9TargetNamesItsInterfaceByItsSurfaceFlag) {
  for (const bool surface : {true, false}) {
    SCOPED_TRACE(surface ? "surface" : "texture");
    // SetUp runs once for the whole test, so without this the second round would see the ids {1,
    // 1} instead of {1}.
    TracerVisits().clear();
    IDirect3DSurface9 direct3DSurface;
    IDirect3DTexture9 direct3DTexture;
    Tracer<D::AAtlas> atlas(1);
    SizeNoting<D::TargetDx9> target;
    target.SetAtlas(&atlas);
    target.SetMemorySize(D::IDeviceResource::kDeviceMemory, 512);
    // Exactly one of the two setters runs, so the target has either a surface or a texture. The
    // lookup of the other name at the end then shows that the name follows what was set and is not
    // fixed.
    if (surface) {
      target.SetSurface(&direct3DSurface);
    } else {
      target.SetTexture(&direct3DTexture);
    }
    RecordMemory recorder;
    WalkObjectImpl<D::TargetDx9>::DefaultWalker.Walk(&target, &recorder);

    EXPECT_EQ(TracedIds(), std::vector<int>{1});
    EXPECT_EQ(target.mKindsAsked, std::vector<int>{0});
    const char* named = surface ? "IDirect3DSurface9" : "IDirect3DTexture9";
    const char* other = surface ? "IDirect3DTexture9" : "IDirect3DSurface9";
    const auto* recorded = Direct3DRecord(recorder, named);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 512u);
    EXPECT_EQ(recorder.mTypes.Find(other), nullptr);
  }
}

TEST_F(DeviceDirect3DWalkersTest, ATargetAndATextureSharingTheirInterfaceCountItOnce) {
  ID3D11Texture2D shared;
  Tracer<D::AAtlas> atlas(1);
  D::TargetDx11 target;
  target.SetAtlas(&atlas);
  target.SetTexture(&shared);
  target.SetMemorySize(D::IDeviceResource::kDeviceMemory, 100);
  D::TextureDx11 texture;
  texture.Interfaces().mTexture2D = &shared;
  texture.SetMemorySize(D::IDeviceResource::kDeviceMemory, 300);
  ID3D10Texture2D own;
  D::TargetDx10 olderTarget;
  olderTarget.SetTexture(&own);
  olderTarget.SetMemorySize(D::IDeviceResource::kDeviceMemory, 50);
  // Whichever is walked first sets the size: with the target ahead of the texture the shared
  // record keeps 100 bytes. Swapping these two calls would make it 300.
  Walk(&target, r);
  Walk(&texture, r);
  Walk(&olderTarget, r);

  EXPECT_EQ(TracedIds(), std::vector<int>{1});
  const auto* shared11 = Direct3DRecord(r, "ID3D11Texture2D");
  ASSERT_NE(shared11, nullptr);
  EXPECT_EQ(shared11->mSize, 100u);
  EXPECT_EQ(shared11->mRefCount, 2u);
  const auto* own10 = Direct3DRecord(r, "ID3D10Texture2D");
  ASSERT_NE(own10, nullptr);
  EXPECT_EQ(own10->mSize, 50u);
}

// A swap chain with an atlas (tracer 1), creation parameters (tracer 2) and
// its Direct3D swap chain, reporting 2048 bytes of device memory.
template <class SwapChain, class Interface>
void WalkSwapChain(RecordMemory& r) {
  Tracer<D::AAtlas> atlas(1);
  Tracer<D::ACreationParameters> parameters(2);
  Interface direct3D;
  SwapChain chain;
  chain.SetAtlas(&atlas);
  chain.SetCreationParameters(&parameters);
  chain.SetSwapChain(&direct3D);
  chain.SetMemorySize(D::IDeviceResource::kDeviceMemory, 2048);
  Walk(&chain, r);
}

TEST_F(DeviceDirect3DWalkersTest, SwapChainsWalkTheirAtlasAndCreationParametersThenRecordTheirSwapChain) {
  const struct {
    const char* chain;
    void (*walk)(RecordMemory&);
    const char* interface;
  } cases[] = {
      {"Qel::Devices::SwapChainDx9", &WalkSwapChain<D::SwapChainDx9, IDirect3DSwapChain9>, "IDirect3DSwapChain9"},
      {"Qel::Devices::SwapChainDx10", &WalkSwapChain<D::SwapChainDx10, IDXGISwapChain>, "IDXGISwapChain"},
      {"Qel::Devices::SwapChainDx11", &WalkSwapChain<D::SwapChainDx11, IDXGISwapChain>, "IDXGISwapChain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chain);
    TracerVisits().clear();
    RecordMemory recorder;
    c.walk(recorder);
    // Both tracers are expected at depth 2, directly below the chain, with the chain as their
    // referrer. The Direct3D swap chain leaves no tracer visit, so its place under the same chain
    // is checked by the child count below.
    ExpectVisits(recorder, {1, 2}, 2, c.chain);
    const auto* recorded = Direct3DRecord(recorder, c.interface);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 2048u);
    EXPECT_EQ(ChildCount(recorder, c.chain, c.interface), 1u);
  }
}

// ---- Queries and effects. ---------------------------------------------------

TEST_F(DeviceDirect3DWalkersTest, QueriesRecordOnlyThemselvesAndTheirAttachments) {
  ExpectEachWalksItsAttachmentsAlone<D::QueryDx9, D::QueryDx10, D::QueryDx11>();
}

// ---- Device buffers. --------------------------------------------------------

// A device buffer of `owner` (null: one that has lost its owner), with its
// first Direct3D buffer and, when `both`, another as its last (Direct3D 9 has
// one only).
template <class DeviceBuffer, class Direct3DBuffer>
void WalkDeviceBufferOf(decltype(DeviceBuffer::BufferLinks::mOwner) owner, RecordMemory& r, bool both) {
  Direct3DBuffer buffers[2];
  DeviceBuffer device;
  device.Links().mOwner = owner;
  device.Links().mBuffers[0] = &buffers[0];
  // The last index depends on the array. With two links it is 1, so both pointers are set. With
  // one link it is 0, so the second buffer replaces the first and a single record is still right,
  // which is why the Direct3D 9 rows expect 1 even with `both`.
  if (both) device.Links().mBuffers[std::size(device.Links().mBuffers) - 1] = &buffers[1];
  Walk(&device, r);
}

// The same with an owner of the given type; the kinds its words were asked
// for.
template <class DeviceBuffer, class Direct3DBuffer, class Owner>
std::vector<int> WalkDeviceBuffer(RecordMemory& r, bool both) {
  Owner owner;
  // The owner must outlive the walk, which asks it for its size through the link; its notes are
  // copied out only afterwards.
  WalkDeviceBufferOf<DeviceBuffer, Direct3DBuffer>(&owner, r, both);
  return owner.mKindsAsked;
}

TEST_F(DeviceDirect3DWalkersTest, DeviceBuffersRecordEachDirect3DBufferWithTheirOwnersBytesAskedAnew) {
  const struct {
    const char* device;
    std::vector<int> (*walk)(RecordMemory&, bool);
    const char* name;
    // Bytes for one Direct3D buffer, not for the device buffer as a whole: 25 words of four bytes
    // for vertices, the 77 bytes given to SetIndexDataSize for indices.
    std::uint64_t bytes;
    std::vector<int> wordsAsked;  // for each buffer, whether it is set or not
    std::uint64_t buffersWithBoth;
  } cases[] = {
      {"Qel::Devices::VertexDeviceBufferDx9",
       &WalkDeviceBuffer<D::VertexDeviceBufferDx9, IDirect3DVertexBuffer9, WordNotingBuffer>,
       "IDirect3DVertexBuffer9",
       100,
       {0},
       1},
      {"Qel::Devices::VertexDeviceBufferDx10",
       &WalkDeviceBuffer<D::VertexDeviceBufferDx10, ID3D10Buffer, WordNotingBuffer>,
       "Dx10 VertexDeviceBuffer",
       100,
       {0, 0},
       2},
      {"Qel::Devices::VertexDeviceBufferDx11",
       &WalkDeviceBuffer<D::VertexDeviceBufferDx11, ID3D11Buffer, WordNotingBuffer>,
       "Dx11 VertexDeviceBuffer",
       100,
       {0, 0},
       2},
      {"Qel::Devices::IndexDeviceBufferDx9",
       &WalkDeviceBuffer<D::IndexDeviceBufferDx9, IDirect3DIndexBuffer9, IndexOwner>,
       "IDirect3DIndexBuffer9",
       77,
       {},
       1},
      {"Qel::Devices::IndexDeviceBufferDx10",
       &WalkDeviceBuffer<D::IndexDeviceBufferDx10, ID3D10Buffer, IndexOwner>,
       "Dx10 IndexDeviceBuffer",
       77,
       {},
       2},
      {"Qel::Devices::IndexDeviceBufferDx11",
       &WalkDeviceBuffer<D::IndexDeviceBufferDx11, ID3D11Buffer, IndexOwner>,
       "Dx11 IndexDeviceBuffer",
       77,
       {},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    RecordMemory first;
    // Only the first link is set here, but the owner of a vertex buffer with two links is still
    // asked twice, hence {0, 0}. The index rows cannot show this, because their owner notes
    // nothing.
    EXPECT_EQ(c.walk(first, false), c.wordsAsked);
    const auto* one = Direct3DRecord(first, c.name);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->mCount, 1u);
    EXPECT_EQ(one->mSize, c.bytes);
    EXPECT_EQ(ChildCount(first, c.device, c.name), 1u);
    EXPECT_EQ(first.mTypes.mCount, 2);  // the owner is not walked

    RecordMemory both;
    c.walk(both, true);
    const auto* all = Direct3DRecord(both, c.name);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mCount, c.buffersWithBoth);
    // Each buffer carries the owner's full size, so two vertex buffers come to 200 bytes and two
    // index buffers to 154.
    EXPECT_EQ(all->mSize, c.buffersWithBoth * c.bytes);
  }
}

// A device buffer that has lost its owner, with every Direct3D buffer set.
template <class DeviceBuffer, class Direct3DBuffer>
void WalkOwnerlessDeviceBuffer(RecordMemory& r) {
  WalkDeviceBufferOf<DeviceBuffer, Direct3DBuffer>(nullptr, r, true);
}

TEST_F(DeviceDirect3DWalkersTest, ADeviceBufferWithoutOwnerRecordsItsDirect3DBuffersWithNoBytes) {
  const struct {
    const char* device;
    void (*walk)(RecordMemory&);
    const char* name;
    std::uint64_t buffers;
  } cases[] = {
      {"Qel::Devices::VertexDeviceBufferDx9", &WalkOwnerlessDeviceBuffer<D::VertexDeviceBufferDx9, IDirect3DVertexBuffer9>,
       "IDirect3DVertexBuffer9", 1},
      {"Qel::Devices::VertexDeviceBufferDx10", &WalkOwnerlessDeviceBuffer<D::VertexDeviceBufferDx10, ID3D10Buffer>,
       "Dx10 VertexDeviceBuffer", 2},
      {"Qel::Devices::VertexDeviceBufferDx11", &WalkOwnerlessDeviceBuffer<D::VertexDeviceBufferDx11, ID3D11Buffer>,
       "Dx11 VertexDeviceBuffer", 2},
      {"Qel::Devices::IndexDeviceBufferDx9", &WalkOwnerlessDeviceBuffer<D::IndexDeviceBufferDx9, IDirect3DIndexBuffer9>,
       "IDirect3DIndexBuffer9", 1},
      {"Qel::Devices::IndexDeviceBufferDx10", &WalkOwnerlessDeviceBuffer<D::IndexDeviceBufferDx10, ID3D10Buffer>,
       "Dx10 IndexDeviceBuffer", 2},
      {"Qel::Devices::IndexDeviceBufferDx11", &WalkOwnerlessDeviceBuffer<D::IndexDeviceBufferDx11, ID3D11Buffer>,
       "Dx11 IndexDeviceBuffer", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    RecordMemory recorder;
    c.walk(recorder);
    const auto* device = Own(recorder, c.device);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->mCount, 1u);
    const auto* recorded = Direct3DRecord(recorder, c.name);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, c.buffers);
    // Without an owner there is no size to ask for, yet the objects still count: a Direct3D 10 or
    // 11 device buffer gives a count of 2 with 0 bytes, rather than no record.
    EXPECT_EQ(recorded->mSize, 0u);
    EXPECT_EQ(ChildCount(recorder, c.device, c.name), c.buffers);
    EXPECT_EQ(recorder.mTypes.mCount, 2);
  }
}

TEST_F(DeviceDirect3DWalkersTest, AVertexBufferReachesItsDeviceBufferThroughTheRegistry) {
  ID3D11Buffer direct3D;
  D::VertexBuffer buffer;
  buffer.SetDeviceWordCount(-1);  // a signed count, widened with its sign
  D::VertexDeviceBufferDx11 device;
  // The links form a ring, from the buffer to its device buffer and back to the owner. The owner
  // link serves to ask for the size and is not walked.
  device.Links().mOwner = &buffer;
  // Only the second link is set. The empty first one has to be passed over without ending the
  // search.
  device.Links().mBuffers[1] = &direct3D;
  buffer.SetDeviceBuffer(&device);
  Walk(&buffer, r);

  const auto* recorded = Own(r, "Qel::Devices::VertexDeviceBufferDx11");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(D::VertexDeviceBufferDx11));
  const auto* labelled = Direct3DRecord(r, "Dx11 VertexDeviceBuffer");
  ASSERT_NE(labelled, nullptr);
  // Minus one word is -4 bytes, which reads as 2^64 - 4 in an unsigned 64-bit size. Widened
  // without its sign, the count would be 4294967295 and the size 17179869180.
  EXPECT_EQ(labelled->mSize, static_cast<std::uint64_t>(-4));
  EXPECT_EQ(RankOf(r, "Dx11 VertexDeviceBuffer"), 2);  // buffer, device buffer, Direct3D buffer
}

// ---- The exported record of a COM object. ---------------------------------------

template <class I>
void RecordTwice(RecordMemory& r) {
  I object;
  // The null comes first and carries 10 bytes, so a record made of it would show as a count of 2
  // or a size of 1244.
  RecordComObject<I>(&r, nullptr, 10);
  RecordComObject<I>(&r, &object, 1234);
  // This arrival brings another size for the same pointer: the record must stay at 1234, not turn
  // into 5 or 1239, and only its reference count goes up.
  RecordComObject<I>(&r, &object, 5);
}

TEST_F(DeviceDirect3DWalkersTest, RecordComObjectRecordsAnInterfaceOnceAndSkipsNull) {
  const struct {
    const char* interface;
    void (*record)(RecordMemory&);
  } cases[] = {
      {"IDXGISwapChain", &RecordTwice<IDXGISwapChain>},
      {"ID3D11Texture2D", &RecordTwice<ID3D11Texture2D>},
      {"ID3D10Texture2D", &RecordTwice<ID3D10Texture2D>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interface);
    RecordMemory recorder;
    c.record(recorder);
    const auto* recorded = Direct3DRecord(recorder, c.interface);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 1234u);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(recorded->mRefCount, 2u);
    EXPECT_EQ(recorder.mTypes.mCount, 1);
    EXPECT_EQ(recorder.Depth(), 0);  // nothing pushed
  }
}

// ---- Data blobs. ------------------------------------------------------------

TEST_F(DeviceDirect3DWalkersTest, BlobsRecordTheirDataUnderVoidPointerWithTheSizeTheyReport) {
  unsigned char data[16] = {};
  // Zero bytes with a data pointer is a different case from no data pointer. This blob gets a
  // void* record of size 0, while `without`, which reports 12 bytes but has no pointer, gets none.
  ID3D10Blob empty(data, 0);
  ID3D10Blob full(data + 4, 12);
  ID3D10Blob without(nullptr, 12);
  ID3DXBuffer buffer(data + 8, 8);
  ID3DXBuffer bufferWithout(nullptr, 8);
  // D3DX sizes are unsigned 32-bit: from 2^31 on, widening them with a sign
  // would report nearly 2^64 bytes. Nothing reads the data.
  ID3DXBuffer bufferOf2To31(data, 0x80000000u);
  ID3DXBuffer bufferOfAll32Bits(data + 1, 0xFFFFFFFFu);
  // Cut to 32 bits, this size would come out as 0.
  ID3D10Blob blobPast32Bits(data + 2, std::size_t{1} << 40);
  const WalkObjectImpl<ID3D10Blob> blobs;  // the blobs have no DefaultWalker
  const WalkObjectImpl<ID3DXBuffer> buffers;

  const struct {
    const char* row;
    // Held through the common interface, so that rows for both blob types fit one table. Walk
    // takes the object as void*, so the compiler cannot check that the walker and the blob of a
    // row belong to the same type; whoever adds a row has to.
    const IWalkObject& walker;
    void* blob;
    const char* blobName;
    std::uint64_t bytes;  // ~0: no data recorded
  } cases[] = {
      {"a blob of 0 bytes", blobs, &empty, "ID3D10Blob", 0},
      {"a blob of 12 bytes", blobs, &full, "ID3D10Blob", 12},
      {"a blob without data", blobs, &without, "ID3D10Blob", ~0ull},
      {"a D3DX buffer of 8 bytes", buffers, &buffer, "ID3DXBuffer", 8},
      {"a D3DX buffer without data", buffers, &bufferWithout, "ID3DXBuffer", ~0ull},
      {"a D3DX buffer of 2^31 bytes", buffers, &bufferOf2To31, "ID3DXBuffer", 0x80000000ull},
      {"a D3DX buffer of 2^32 - 1 bytes", buffers, &bufferOfAll32Bits, "ID3DXBuffer", 0xFFFFFFFFull},
      {"a blob of 2^40 bytes", blobs, &blobPast32Bits, "ID3D10Blob", 1ull << 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    RecordMemory recorder;
    c.walker.Walk(c.blob, &recorder);
    const auto* blob = Own(recorder, c.blobName);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->mCount, 1u);
    if (c.bytes == ~0ull) {
      EXPECT_EQ(recorder.mTypes.Find("void*"), nullptr);
      // The blob itself is still recorded, so exactly one type is left in the recorder.
      EXPECT_EQ(recorder.mTypes.mCount, 1);
      continue;
    }
    const auto* recorded = Own(recorder, "void*");
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, c.bytes);
    EXPECT_EQ(recorded->mElementSize, 8u);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(RankOf(recorder, "void*"), 1);
  }
}

}  // namespace
