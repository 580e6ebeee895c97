// The walkers of the device library's resources on small graphs of them:
// what each type follows and in which order, the atlas entries and mesh
// binding values counted in their object's size, the buffers of element
// arrays and lists, the system-memory copies of buffers and the 19 vertex
// bindings of a mesh supplement. Tracers (walkers/Tracers.h) show the order
// of a walk and what reached each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "walkers/DeviceWalkerTestSupport.h"
#include "walkers/devices/DeviceRecords.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

class DeviceResourceWalkersTest : public ::testing::Test {
 protected:
  // SetUp runs once for a whole test, so the loops below that use tracers clear the list again in
  // each round.
  void SetUp() override { TracerVisits().clear(); }
  RecordMemory r;
};

// ---- Types that follow nothing or their attachments alone. --------------------

TEST_F(DeviceResourceWalkersTest, TypesThatFollowNothingRecordTheObjectAloneWithItsStaticSize) {
  // A type that comes to follow a member has to leave this list and get a row in the table of
  // traced walks below.
  ExpectEachRecordedAlone<D::ICacheable, D::ITextures, D::IRenderItem, D::IRenderCamera, D::ADeviceBuffer, D::ASymbol,
                          D::ATextureDesc>();
}

TEST_F(DeviceResourceWalkersTest, TypesOfAnAttachablePartWalkTheirAttachmentsAndNothingElse) {
  ExpectEachWalksItsAttachmentsAlone<D::IDeviceResource, D::ICacheableResource, D::IBuffer, D::BufferImp<D::IBuffer>,
                                     D::IRenderGeom, D::IConsolidateableGeom, D::IBaseRaster, D::ADeviceQuery,
                                     D::ARenderCamera, D::ACreationParameters, D::AVertexFormat, D::VertexFormat>();
}

// ---- The members each type follows, in order. ---------------------------------

TEST_F(DeviceResourceWalkersTest, EachTypeWalksItsMembersInTableOrderOneLevelBelowIt) {
  // Each row gives the name of a type, a function that builds one object and walks it, and the
  // tracer ids in the order expected. Ids are mostly handed out in that order, so a row reads 1,
  // 2, 3. The objects are locals of the function, so the walk has to be over before it returns.
  ExpectTracedWalks({
      {"Qel::Devices::AVertexBuffer",
       [](RecordMemory& r) {
         Tracer<D::AVertexFormat> format(1);
         D::AVertexBuffer buffer;
         buffer.SetVertexFormat(&format);
         Walk(&buffer, r);
       },
       {1}},
      {"Qel::Devices::BufferImp<Qel::Devices::AVertexBuffer>",
       [](RecordMemory& r) {
         // BufferImp follows nothing of its own: the walk is the same as for AVertexBuffer above,
         // and only the recorded name differs.
         Tracer<D::AVertexFormat> format(1);
         D::BufferImp<D::AVertexBuffer> buffer;
         buffer.SetVertexFormat(&format);
         Walk(&buffer, r);
       },
       {1}},
      {"Qel::Devices::VertexBuffer",
       [](RecordMemory& r) {
         Tracer<D::AVertexFormat> format(1);
         Tracer<D::ADeviceBuffer> device(2);
         D::VertexBuffer buffer;
         buffer.SetVertexFormat(&format);
         // The vertex format, which AVertexBuffer already walks, comes before the device buffer.
         buffer.SetDeviceBuffer(&device);
         Walk(&buffer, r);
       },
       {1, 2}},
      {"Qel::Devices::AIndexBuffer",
       [](RecordMemory& r) {
         Tracer<D::ADeviceBuffer> device(1);
         D::AIndexBuffer buffer;
         buffer.SetDeviceBuffer(&device);
         Walk(&buffer, r);
       },
       {1}},
      {"Qel::Devices::SimpleMesh",
       [](RecordMemory& r) {
         Tracer<D::AVertexBuffer> vertices(1);
         Tracer<D::AIndexBuffer> indices(2);
         D::SimpleMesh mesh;
         mesh.SetVertexBuffer(&vertices);
         mesh.SetIndexBuffer(&indices);
         Walk(&mesh, r);
       },
       {1, 2}},
      {"Qel::Devices::GeomInstance",
       [](RecordMemory& r) {
         Tracer<D::MultiMesh> mesh(1);
         Tracer<D::AVertexFormat> fields(2);
         Tracer<D::VertexBufferSet> streams(3);
         Tracer<D::AVertexBuffer> vertices(4);
         Tracer<D::AIndexBuffer> indices(5);
         D::GeomInstance instance;
         instance.SetMesh(&mesh);
         instance.SetRequiredFields(&fields);
         instance.SetIndirectStreams(&streams);
         instance.SetVertexBuffer(&vertices);
         instance.SetIndexBuffer(&indices);
         Walk(&instance, r);
       },
       {1, 2, 3, 4, 5}},
      {"Qel::Devices::ASymbolSet",
       [](RecordMemory& r) {
         Tracer<D::SimpleMesh> mesh(1);
         Tracer<D::ARenderTexture> texture(2);
         D::ASymbolSet set;
         set.SetMesh(&mesh);
         set.SetTexture(&texture);
         Walk(&set, r);
       },
       {1, 2}},
      {"Qel::Devices::ARenderTexture",
       [](RecordMemory& r) {
         Tracer<D::ATextureDesc> desc(1);
         Tracer<D::AAtlas> atlas(2);
         D::ARenderTexture texture;
         texture.SetTextureDesc(&desc);
         texture.SetAtlas(&atlas);
         Walk(&texture, r);
       },
       {1, 2}},
      {"Qel::Devices::ASimpleTexture",
       [](RecordMemory& r) {
         Tracer<D::ATextureDesc> desc(1);
         Tracer<D::AAtlas> atlas(2);
         Tracer<D::LODTexture> levels(3);
         D::ASimpleTexture texture;
         texture.SetTextureDesc(&desc);
         texture.SetAtlas(&atlas);
         texture.SetLODTexture(&levels);
         Walk(&texture, r);
       },
       {1, 2, 3}},
      // Levels only at 0 and 3: the one at 3 comes first.
      {"Qel::Devices::LODTexture",
       [](RecordMemory& r) {
         // Ids from 100 on mark the members that are not levels, so each level can carry its index
         // as its id. The expected list then reads: description, atlas, level 3, level 0, and the
         // level description last. Levels 1 and 2 are null and leave no visit.
         Tracer<D::ATextureDesc> desc(100);
         Tracer<D::AAtlas> atlas(101);
         Tracer<D::ARenderTexture> level0(0);
         Tracer<D::ARenderTexture> level3(3);
         Tracer<D::ATextureDesc> levelDesc(102);
         D::LODTexture texture;
         texture.SetTextureDesc(&desc);
         texture.SetAtlas(&atlas);
         texture.SetTexture(0, &level0);
         texture.SetTexture(3, &level3);
         texture.SetLevelDesc(&levelDesc);
         Walk(&texture, r);
       },
       {100, 101, 3, 0, 102}},
      {"Qel::Devices::ATarget",
       [](RecordMemory& r) {
         Tracer<D::AAtlas> atlas(1);
         D::ATarget target;
         target.SetAtlas(&atlas);
         Walk(&target, r);
       },
       {1}},
      {"Qel::Devices::ASwapChain",
       [](RecordMemory& r) {
         Tracer<D::AAtlas> atlas(1);
         Tracer<D::ACreationParameters> parameters(2);  // not the base swap chain's to walk
         D::ASwapChain chain;
         chain.SetAtlas(&atlas);
         chain.SetCreationParameters(&parameters);
         Walk(&chain, r);
       },
       {1}},
      {"Qel::Devices::AAtlas",
       [](RecordMemory& r) {
         Tracer<D::IBaseRaster> raster(1);
         D::AAtlas atlas;
         atlas.SetRaster(&raster);
         Walk(&atlas, r);
       },
       {1}},
      {"Qel::Devices::RenderItem",
       [](RecordMemory& r) {
         Tracer<O::SharedMatrix> matrix(1);
         Tracer<D::IRenderGeom> geometry(2);
         Tracer<D::EffectInstance> effect(3);
         Tracer<O::APlaneSetBase> planes(4);
         Tracer<Qel::Graphics::ConsolidationItem> consolidated(5);
         D::RenderItem item;
         item.SetMatrix(&matrix);
         item.SetGeometry(&geometry);
         item.SetEffectInstance(&effect);
         item.SetClipPlanes(&planes);
         item.SetConsolidationItem(&consolidated);
         Walk(&item, r);
       },
       {1, 2, 3, 4, 5}},
  });
}

// The name is a part of the texture: its heap text is an object of its own,
// reached from the texture, and the texture's size stays its own.
TEST_F(DeviceResourceWalkersTest, ALevelOfDetailTextureRecordsTheHeapTextOfItsNameAsAnObjectOfItsOwn) {
  const char* text = NameOf<const wchar_t*>();
  const struct {
    const char* row;
    const wchar_t* name;
    std::uint64_t heapBytes;  // 0: no heap text
  } cases[] = {{"no name", nullptr, 0}, {"a short name", L"short", 0}, {"a name on the heap", L"0123456789", 22}};
  // Ten characters and their terminator take 11 times 2, or 22 bytes, with the two-byte wchar_t of
  // Windows. The five characters of "short" fit in the string object itself, so that name has no
  // heap text, just as a null name has none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    D::LODTexture texture;
    texture.Name() = O::KString(c.name);
    RecordMemory recorder;
    Walk(&texture, recorder);

    EXPECT_EQ(Own(recorder, "Qel::Devices::LODTexture")->mSize, sizeof(D::LODTexture));
    EXPECT_EQ(recorder.mTypes.Find(NameOf<O::KString>()), nullptr);  // the string itself is not recorded
    const auto* heap = Own(recorder, text);
    if (c.heapBytes == 0) {
      EXPECT_EQ(heap, nullptr);
      EXPECT_EQ(recorder.mTypes.mCount, 1);
      continue;
    }
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->mSize, c.heapBytes);
    EXPECT_EQ(RankOf(recorder, text), 1);
    EXPECT_EQ(ChildCount(recorder, "Qel::Devices::LODTexture", text), 1u);
  }
}

TEST_F(DeviceResourceWalkersTest, AttachmentsAreWalkedBeforeTheMembers) {
  Tracer<O::ARefCounted> attached(1);
  // The tracer stands behind the attachment, so its id in the list shows that the walk went
  // through the link to the object attached.
  O::Attachment attachment(&attached);
  Tracer<D::ATextureDesc> desc(2);
  D::ARenderTexture texture;
  texture.AddAttachment(&attachment);
  texture.SetTextureDesc(&desc);
  Walk(&texture, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2}));
}

// ---- Atlases. -------------------------------------------------------------------

TEST_F(DeviceResourceWalkersTest, AnAtlasCountsItsEntriesOnItsFirstVisitOnly) {
  D::AAtlas atlas;
  // An entry counts 72 bytes, so three of them add 216 to the atlas's own record.
  atlas.SetEntryCount(3);
  D::ATarget first, second;
  first.SetAtlas(&atlas);
  second.SetAtlas(&atlas);
  // Both targets lead to the same atlas. The first walk records it with its entries; the second
  // only raises its reference count to 2, so the entries are not added again.
  Walk(&first, r);
  Walk(&second, r);

  const auto* recorded = Own(r, "Qel::Devices::AAtlas");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, sizeof(D::AAtlas) + 3 * 72);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(recorded->mElementSize, sizeof(D::AAtlas));
  EXPECT_EQ(Own(r, "Qel::Devices::ATarget")->mSize, 2 * sizeof(D::ATarget));  // the targets did not grow

  // A host walking the atlas's parts gets the entries in its own size.
  std::uint64_t size = 0;
  // WalkObject adds to the size it is given and leaves the record to its caller. It does not
  // depend on whether the atlas was visited: after the two walks above it still yields 3 times 72.
  WalkObjectImpl<D::AAtlas>::WalkObject(&atlas, &r, size);
  EXPECT_EQ(size, 216u);
}

// ---- Mesh supplements, bindings and bound vertices. ---------------------------

TEST_F(DeviceResourceWalkersTest, BindingsAndBoundVerticesCountFourBytesPerValueUnderTheirStaticNames) {
  const struct {
    const char* row;
    std::int32_t bindingCount;
    std::int32_t boundCount;
  } cases[] = {{"no values", 0, 0}, {"five values", 5, 5}, {"a binding of 5, bound vertices of 0", 5, 0}};
  // The third row gives the two objects different counts, so that a size taken from the wrong one
  // would show: its 20 extra bytes belong to the binding and none to the bound vertices.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    D::MeshBinding binding;
    binding.mFlags = 0xFFFFFFFFu;  // a word of its own, never counted
    binding.mCount = c.bindingCount;
    D::MeshBoundVertex bound;
    bound.mCount = c.boundCount;
    D::MeshSupplement supplement;
    supplement.mBinding = &binding;
    supplement.mBoundVertex = &bound;
    RecordMemory recorder;
    Walk(&supplement, recorder);

    const auto* bindings = Own(recorder, "Qel::Devices::MeshBinding");
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->mSize, sizeof(D::MeshBinding) + 4u * static_cast<std::uint64_t>(c.bindingCount));
    EXPECT_EQ(bindings->mElementSize, sizeof(D::MeshBinding));
    const auto* bounds = Own(recorder, "Qel::Devices::MeshBoundVertex");
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->mSize, sizeof(D::MeshBoundVertex) + 4u * static_cast<std::uint64_t>(c.boundCount));
    EXPECT_EQ(recorder.mTypes.mCount, 3);  // the supplement, the binding, the bound vertices
    // The supplement stays at its static size, because the values of its binding and bound
    // vertices are counted in the records of those objects.
    EXPECT_EQ(Own(recorder, "Qel::Devices::MeshSupplement")->mSize, sizeof(D::MeshSupplement));
  }
}

// Objects laid out so that the visited set keeps them all in one bucket, in
// the order of their first visits: their addresses lie a multiple of the
// bucket count apart.
class OneBucket {
 public:
  // The 64 bytes on top of the slots are room for the alignment step below, which moves the start
  // forward by up to that much.
  explicit OneBucket(int slots) : mStorage(new unsigned char[static_cast<std::size_t>(slots) * kStride + 64]) {
    // Moves on to the next multiple of 64. An address with remainder 16 moves by 48; one that is
    // already a multiple moves by the full 64, which the extra bytes cover.
    mFirst = mStorage.get() + (64 - reinterpret_cast<std::uintptr_t>(mStorage.get()) % 64);
  }

  template <class T>
  T* Make(int slot) {
    // Slots stay apart as long as a T takes no more than kStride bytes. The arena frees raw bytes
    // only, so no destructor runs for what is made here.
    return new (mFirst + static_cast<std::size_t>(slot) * kStride) T();
  }

  // The addresses of `objects` in the order of their first visits.
  std::vector<const void*> VisitOrder(const RecordMemory& r, const std::vector<const void*>& objects) const {
    // A bucket is picked by the address modulo the bucket count. The slots lie a multiple of that
    // count apart, so the bucket of the first slot is the bucket of them all.
    const auto bucket = reinterpret_cast<std::uintptr_t>(mFirst) % static_cast<std::uintptr_t>(r.mVisited.mBucketCount);
    const auto& visited = r.mVisited.mBuckets[bucket];
    std::vector<const void*> order;
    // A bucket keeps its addresses in the order of their first visits. The inner loop picks out
    // the objects asked about, since other visited addresses, such as the supplement's, may fall
    // into the same bucket.
    for (int i = 0; i < visited.mCount; ++i) {
      for (const void* object : objects) {
        if (visited.mData[i] == object) order.push_back(object);
      }
    }
    return order;
  }

 private:
  // Tied to the bucket count of the visited set: with a stride that is no multiple of it, the
  // objects would spread over several buckets and their common order would be lost.
  static constexpr std::size_t kStride = RecordMemory::kVisitedBuckets;
  std::unique_ptr<unsigned char[]> mStorage;
  unsigned char* mFirst;
};

TEST_F(DeviceResourceWalkersTest, ASupplementWalksItsBoundVerticesItsBindingAndNineteenUsagesInOrder) {
  // The order is the walk's and not numeric: 7 comes before 2. From 258 to 3842 the values go up
  // by 256, which makes 15 of them, and 19 with the four before.
  const std::int32_t walked[] = {0,    1,    7,    2,    258,  514,  770,  1026, 1282, 1538,
                                 1794, 2050, 2306, 2562, 2818, 3074, 3330, 3586, 3842};
  // Values next to the walked ones: 256, 257 and 259 lie around 258, and 4098 is one step of 256
  // past 3842. Bindings under these usages must not be reached.
  const std::int32_t skipped[] = {3, 4, 6, 8, 256, 257, 259, 4098};
  // One slot for the bound vertices, one for the binding, 19 for the walked usages and 8 for the
  // skipped ones.
  OneBucket arena(29);
  D::MeshSupplement supplement;
  supplement.mBoundVertex = arena.Make<D::MeshBoundVertex>(0);
  supplement.mBinding = arena.Make<D::MeshBinding>(1);
  std::vector<const void*> expected = {supplement.mBoundVertex, supplement.mBinding};
  // Set in another order than the walk's, so that the map's order is not it.
  int slot = 2;
  // Runs from the last usage to the first. Each insert goes to place 2, ahead of those made before
  // it, so `expected` ends up in the order of `walked`: the binding of 3842 goes in first and ends
  // last.
  for (int i = 18; i >= 0; --i) {
    D::MeshBinding* binding = arena.Make<D::MeshBinding>(slot++);
    supplement.SetVertexBinding(static_cast<D::EVertexFieldUsage>(walked[i]), binding);
    expected.insert(expected.begin() + 2, binding);
  }
  // This list takes in the skipped bindings as well. If the walk reached one of them, VisitOrder
  // would return it and the comparison would fail; a search for the expected objects alone would
  // not notice it.
  std::vector<const void*> all = expected;
  for (const std::int32_t usage : skipped) {
    D::MeshBinding* binding = arena.Make<D::MeshBinding>(slot++);
    supplement.SetVertexBinding(static_cast<D::EVertexFieldUsage>(usage), binding);
    all.push_back(binding);
  }

  Walk(&supplement, r);

  EXPECT_EQ(arena.VisitOrder(r, all), expected);
  const auto* bindings = Own(r, "Qel::Devices::MeshBinding");
  ASSERT_NE(bindings, nullptr);
  // The 19 usages and the supplement's own binding; the 8 skipped ones are not among them.
  EXPECT_EQ(bindings->mCount, 20u);
  EXPECT_EQ(RankOf(r, "Qel::Devices::MeshBinding"), 1);
}

// ---- Multi-meshes and their sub-geometries. -----------------------------------

TEST_F(DeviceResourceWalkersTest, AMultiMeshWalksItsSetsThenItsSubGeometriesUnderTheirBufferThenItsInstances) {
  // Ids from 10 on mark the sets and the instance. The index buffers carry 0 to 2, the place of
  // their sub-geometry, and the loop below tells the two groups apart by that limit.
  Tracer<D::VertexBufferSet> first(10), second(11);
  Tracer<D::AIndexBuffer> indices[3] = {Tracer<D::AIndexBuffer>(0), Tracer<D::AIndexBuffer>(1),
                                        Tracer<D::AIndexBuffer>(2)};
  D::SSubGeom subGeoms[4];
  for (int i = 0; i < 3; ++i) subGeoms[i].mIndexBuffer = &indices[i];
  Tracer<D::GeomInstance> instance(20);
  D::GeomInstance* instances[2] = {&instance, nullptr};
  D::MultiMesh mesh;
  mesh.SetFirstVertexBufferSet(&first);
  mesh.SetSecondVertexBufferSet(&second);
  // The values are the data, the count and the capacity: three sub-geometries are walked, while
  // the recorded buffer has room for four.
  mesh.SetSubGeoms({subGeoms, 3, 4});
  mesh.SetInstances({instances, 1, 2});
  Walk(&mesh, r);

  // The sub-geometries are taken from the last to the first, hence 2, 1, 0 between the sets and
  // the instance.
  EXPECT_EQ(TracedIds(), (std::vector<int>{10, 11, 2, 1, 0, 20}));
  const char* buffer = "Qel::Devices::SSubGeom*";
  for (const TracerVisit& visit : TracerVisits()) {
    if (visit.mId >= 10) continue;
    SCOPED_TRACE(visit.mId);
    EXPECT_EQ(visit.mDepth, 3);  // mesh, sub-geometry buffer, index buffer
    EXPECT_EQ(visit.mReferrer, r.GetTypeData(buffer));
  }
  const auto* recorded = Own(r, buffer);
  ASSERT_NE(recorded, nullptr);
  // Follows the capacity and not the count: 4 times 24 bytes, though only three sub-geometries are
  // in use.
  EXPECT_EQ(recorded->mSize, 96u);
  EXPECT_EQ(recorded->mElementSize, 24u);
  EXPECT_EQ(RankOf(r, buffer), 1);  // recorded after its pop, from the mesh
  EXPECT_EQ(ChildCount(r, "Qel::Devices::MultiMesh", buffer), 1u);
  EXPECT_EQ(ChildCount(r, buffer, NameOf<Tracer<D::AIndexBuffer>>()), 3u);
  const auto* instanceBuffer = Own(r, "Qel::Devices::GeomInstance**");
  ASSERT_NE(instanceBuffer, nullptr);
  EXPECT_EQ(instanceBuffer->mSize, 16u);
  EXPECT_EQ(r.mTypes.Find("Qel::Devices::SSubGeom"), nullptr);  // the sub-geometries are bytes of the buffer
  EXPECT_EQ(Own(r, "Qel::Devices::MultiMesh")->mSize, sizeof(D::MultiMesh));
}

TEST_F(DeviceResourceWalkersTest, AMultiMeshWithoutSubGeometriesStillWalksItsOtherMembers) {
  Tracer<D::VertexBufferSet> first(1), second(2);
  Tracer<D::GeomInstance> instance(3);
  D::GeomInstance* instances[1] = {&instance};
  D::MeshBinding binding;
  D::MeshSupplement supplement;
  supplement.mBinding = &binding;
  D::MultiMesh mesh;
  mesh.SetFirstVertexBufferSet(&first);
  mesh.SetSecondVertexBufferSet(&second);
  mesh.SetSubGeoms({nullptr, 3, 3});  // no buffer: nothing is read, whatever the count says
  mesh.SetInstances({instances, 1, 1});
  mesh.SetSupplement(&supplement);
  Walk(&mesh, r);

  // The supplement and its binding are plain objects that leave no tracer visit, so they are
  // checked through their records below.
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.mTypes.Find("Qel::Devices::SSubGeom*"), nullptr);  // neither recorded nor pushed
  EXPECT_NE(Own(r, "Qel::Devices::GeomInstance**"), nullptr);
  EXPECT_NE(Own(r, "Qel::Devices::MeshSupplement"), nullptr);
  EXPECT_EQ(RankOf(r, "Qel::Devices::MeshBinding"), 2);  // mesh, supplement, binding
}

// ---- Arrays and lists of pointers. --------------------------------------------

template <class Mesh>
void WalkMeshOfThreeGeoms(RecordMemory& r) {
  Tracer<D::IRenderGeom> geoms[3] = {Tracer<D::IRenderGeom>(0), Tracer<D::IRenderGeom>(1), Tracer<D::IRenderGeom>(2)};
  // The fourth slot lies past the count but within the capacity, so no geometry comes from it
  // while its 8 bytes still count in the 32 recorded for the buffer.
  D::IRenderGeom* slots[4] = {&geoms[0], &geoms[1], &geoms[2], nullptr};
  Mesh mesh;
  mesh.SetGeoms({slots, 3, 4});
  Walk(&mesh, r);
}

TEST_F(DeviceResourceWalkersTest, SplitAndLevelOfDetailMeshesWalkTheirGeometriesFromTheLastUnderTheirBuffer) {
  const struct {
    const char* mesh;
    void (*walk)(RecordMemory& r);
  } cases[] = {
      {"Qel::Devices::ASplitMesh", &WalkMeshOfThreeGeoms<D::ASplitMesh>},
      {"Qel::Devices::LODMesh", &WalkMeshOfThreeGeoms<D::LODMesh>},
  };
  const char* buffer = "Qel::Devices::IRenderGeom**";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mesh);
    TracerVisits().clear();
    RecordMemory recorder;
    c.walk(recorder);
    ExpectVisits(recorder, {2, 1, 0}, 3, buffer);  // mesh, buffer, geometry
    const auto* recorded = Own(recorder, buffer);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 32u);
    EXPECT_EQ(recorded->mElementSize, 8u);
    EXPECT_EQ(ChildCount(recorder, c.mesh, buffer), 1u);
  }
}

TEST_F(DeviceResourceWalkersTest, AVertexBufferSetWalksItsBuffersAndRecordsOnlyTheBufferOfItsNames) {
  Tracer<D::AVertexFormat> format(100);
  Tracer<D::AVertexBuffer> buffers[3] = {Tracer<D::AVertexBuffer>(0), Tracer<D::AVertexBuffer>(1),
                                         Tracer<D::AVertexBuffer>(2)};
  O::UString position(L"POSITION"), normal(L"NORMAL");
  // Two names in a buffer with room for five, which is recorded as 5 times 8, or 40 bytes.
  O::UString* names[5] = {&position, &normal};
  D::VertexBufferSet set;
  set.SetVertexFormat(&format);
  // Room for four pointers is made before three are added, so the recorded buffer takes 32 bytes
  // where the pointers in use would take only 24.
  set.Buffers().SetCapacity(4);
  for (auto& buffer : buffers) set.Buffers().Add(&buffer);
  set.SetNames({names, 2, 5});
  Walk(&set, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{100, 2, 1, 0}));
  const auto* vertexBuffers = Own(r, "Qel::Devices::AVertexBuffer**");
  ASSERT_NE(vertexBuffers, nullptr);
  EXPECT_EQ(vertexBuffers->mSize, 32u);
  const auto* nameBuffer = Own(r, "Qel::Objects::UString**");
  ASSERT_NE(nameBuffer, nullptr);
  EXPECT_EQ(nameBuffer->mSize, 40u);
  EXPECT_EQ(nameBuffer->mElementSize, 8u);
  EXPECT_EQ(RankOf(r, "Qel::Objects::UString**"), 1);
  EXPECT_EQ(r.mTypes.Find("Qel::Objects::UString"), nullptr);  // the strings are not walked from the set
  EXPECT_EQ(r.GetTypeData("Qel::Objects::UString**")->mChildCounts.mCount, 0);  // nothing pushed for the names
}

// ---- System-memory copies of buffers. -----------------------------------------

// Two buffers of the given type, with device buffers (tracers 1 and 2), each
// reporting 300 bytes of system memory and sharing `data` as their system
// copy, walked one after the other; the kinds of memory the first was asked.
template <class Buffer, auto SetData>
std::vector<int> WalkTwoBuffersSharingACopy(RecordMemory& r, void* data) {
  Tracer<D::ADeviceBuffer> devices[2] = {Tracer<D::ADeviceBuffer>(1), Tracer<D::ADeviceBuffer>(2)};
  SizeNoting<Buffer> buffers[2];
  for (int i = 0; i < 2; ++i) {
    buffers[i].SetDeviceBuffer(&devices[i]);
    // The two kinds get different sizes, so that a question for the wrong one would show as 5000
    // where 300 is expected.
    buffers[i].SetMemorySize(D::IDeviceResource::kSystemMemory, 300);
    buffers[i].SetMemorySize(D::IDeviceResource::kDeviceMemory, 5000);
    (buffers[i].*SetData)(data);
  }
  // Both walks go to one recorder, which is what lets the second buffer find the shared copy
  // already visited.
  for (auto& buffer : buffers) WalkObjectImpl<Buffer>::DefaultWalker.Walk(&buffer, &r);
  return buffers[0].mKindsAsked;
}

TEST_F(DeviceResourceWalkersTest, BuffersRecordTheirSystemCopyWhenTheyHaveOneAndAlwaysWalkTheirDeviceCopy) {
  const struct {
    const char* row;
    std::vector<int> (*walk)(RecordMemory&, void*);
    const char* copy;
  } cases[] = {
      {"vertex buffers", &WalkTwoBuffersSharingACopy<D::VertexBuffer, &D::VertexBuffer::SetSystemVertexData>,
       "Qel::Utilities::SystemVertices*"},
      {"index buffers", &WalkTwoBuffersSharingACopy<D::AIndexBuffer, &D::AIndexBuffer::SetSystemIndexData>,
       "Qel::Utilities::SystemIndices*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TracerVisits().clear();
    RecordMemory without;
    // The 1 is the value of kSystemMemory. These walkers do not ask for the device size, as the
    // device copy is an object of its own with a walk of its own.
    EXPECT_EQ(c.walk(without, nullptr), std::vector<int>{1});  // asked all the same
    EXPECT_EQ(without.mTypes.Find(c.copy), nullptr);
    EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2}));

    // The shared copy counts once.
    unsigned char data[300] = {};
    TracerVisits().clear();
    RecordMemory with;
    EXPECT_EQ(c.walk(with, data), std::vector<int>{1});
    // The second buffer's device copy is still walked, although its system copy had been recorded
    // before.
    EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2}));
    const auto* copy = Own(with, c.copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mSize, 300u);
    // One byte is the size that C++ gives an empty structure, so the element size here says
    // nothing about a vertex or an index.
    EXPECT_EQ(copy->mElementSize, 1u);
    EXPECT_EQ(copy->mCount, 1u);
    EXPECT_EQ(copy->mRefCount, 2u);
    EXPECT_EQ(RankOf(with, c.copy), 1);
  }
}

TEST_F(DeviceResourceWalkersTest, TheCopiesAreNamedByTheLibrarysOwnEmptyStructures) {
  // The lookups of the copies above depend on these exact names, so renaming either structure or
  // moving it to another namespace changes what a walk records.
  EXPECT_STREQ(NameOf<SystemVertices*>(), "Qel::Utilities::SystemVertices*");
  EXPECT_STREQ(NameOf<SystemIndices*>(), "Qel::Utilities::SystemIndices*");
}

// ---- Symbol sets. ---------------------------------------------------------------

TEST_F(DeviceResourceWalkersTest, ASymbolSetReachedTwiceRecordsItsSymbolBufferOnce) {
  Tracer<D::SimpleMesh> mesh(1);
  D::ASymbolSet set;
  // Room for three symbols of 64 bytes makes the buffer 192 bytes, though only one symbol is
  // added.
  set.Symbols().SetCapacity(3);
  set.Symbols().Add(D::ASymbol());
  set.SetMesh(&mesh);
  // Both slots point to the same set, so a single walk of the holder arrives at it twice.
  D::IRenderGeom* twice[2] = {&set, &set};
  D::LODMesh holder;
  holder.SetGeoms({twice, 2, 2});
  Walk(&holder, r);

  const auto* sets = Own(r, "Qel::Devices::ASymbolSet");
  ASSERT_NE(sets, nullptr);
  EXPECT_EQ(sets->mCount, 1u);
  EXPECT_EQ(sets->mRefCount, 2u);
  EXPECT_EQ(sets->mSize, sizeof(D::ASymbolSet));
  // The second arrival stops at the set itself: the mesh is not visited again, and the symbol
  // buffer keeps a reference count of 1 while the set's own is 2.
  EXPECT_EQ(TracedIds(), std::vector<int>{1});
  const auto* symbols = Own(r, "Qel::Devices::ASymbol*");
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(symbols->mRefCount, 1u);
  EXPECT_EQ(symbols->mSize, 192u);
  EXPECT_EQ(symbols->mElementSize, 64u);
  EXPECT_EQ(ChildCount(r, "Qel::Devices::ASymbolSet", "Qel::Devices::ASymbol*"), 1u);
  EXPECT_EQ(r.mTypes.Find("Qel::Devices::ASymbol"), nullptr);  // the symbols are bytes of the buffer
}

}  // namespace
