// The walkers of the foundation library's object model on small graphs of
// its objects: attachment chains, the members each type follows and in which
// order, the point and vertex buffers, the device planes of plane sets, and
// the types whose walk follows nothing. Tracers (walkers/Tracers.h) show the
// order of a walk and what reached each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "walkers/HolderRows.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// Classes of the host that the library has no walker for.
struct FancyStrategy : Qel::Objects::ALocaleStrategy {
  // Makes FancyStrategy at least 64 bytes larger than its base, so a size taken from the run-time
  // class would differ from sizeof(ALocaleStrategy), which the test expects.
  double mWeights[8] = {};
};
struct Opaque : Qel::Objects::ARefCounted {
  Qel::Objects::Attachment mHidden;  // never followed: nothing of it is walked
};
// Host classes that hold a walked base twice: two reference-counted parts
// with nothing registered over them, and two texture instances.
struct LeftHalf : Qel::Objects::ARefCounted {
  int mLeft = 0;
};
struct RightHalf : Qel::Objects::ARefCounted {
  int mRight = 0;
};
// A TwoHalves pointer has no direct conversion to ARefCounted, because the base is there twice; a
// caller has to name the half first.
struct TwoHalves : LeftHalf, RightHalf {};
struct LeftTexture : Qel::Devices::TextureInstance {};
struct RightTexture : Qel::Devices::TextureInstance {
  double mBias = 0;
};
// Unlike the halves, these are recorded under a base that lies between the class and ARefCounted.
// A pointer to the ARefCounted part therefore has to be brought to the TextureInstance around it,
// and to the right one of the two.
struct TwoTextures : LeftTexture, RightTexture {};

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace O = Qel::Objects;

class ObjectModelWalkersTest : public ::testing::Test {
 protected:
  // The visit list outlives a test, so without this a test would also see the visits of those that
  // ran before it.
  void SetUp() override { TracerVisits().clear(); }

  // A plane buffer recorded once, with no bytes: what a set records when the
  // first virtual device has no plane count to give.
  void ExpectPlaneBufferWithNoBytes() {
    const auto* recorded = Own(r, "Qel::Objects::XPlane<float>*");
    // An ASSERT in a helper leaves only the helper: the calling test goes on with its own checks
    // after a failure here.
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mSize, 0u);
    EXPECT_EQ(recorded->mCount, 1u);
    // The element size is recorded even where the number of planes is unknown; only the total
    // drops to zero.
    EXPECT_EQ(recorded->mElementSize, 176u);
  }

  // Built anew for each test together with the fixture, so counts and visited addresses start
  // empty. Within one test they add up over several walks, which the tests of shared objects rely
  // on.
  RecordMemory r;
};

// ---- Attachments. -----------------------------------------------------------

TEST_F(ObjectModelWalkersTest, AnOwnerWithoutAttachmentsRecordsItselfAlone) {
  O::ISpatialNode node;
  Walk(&node, r);
  // This counts entries by type name, so 1 also shows that no empty entry was made for
  // attachments.
  EXPECT_EQ(r.mTypes.mCount, 1);
  const auto* own = Own(r, NameOf<O::ISpatialNode>());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mSize, sizeof(O::ISpatialNode));
}

// A spatial node with a chain of three attachments of tracers 1, 2 and 3.
struct NodeWithThreeAttachments {
  NodeWithThreeAttachments() {
    // The loop takes the addresses of the members themselves, since the chain is linked through
    // the attachments and not through copies of them. Adding in this order gives the walk order 1,
    // 2, 3.
    for (O::Attachment* a : {&first, &second, &third}) node.AddAttachment(a);
  }
  // The order of the members matters at the end: they are destroyed from the last to the first, so
  // the node goes before the attachments it points to, and those before their tracers.
  Tracer<O::ARefCounted> data[3] = {Tracer<O::ARefCounted>(1), Tracer<O::ARefCounted>(2), Tracer<O::ARefCounted>(3)};
  O::Attachment first{&data[0]}, second{&data[1]}, third{&data[2]};
  O::ISpatialNode node;
};

TEST_F(ObjectModelWalkersTest, AChainOfThreeIsWalkedInChainOrderOneLevelBelowItsOwner) {
  NodeWithThreeAttachments owner;
  Walk(&owner.node, r);

  const char* attachment = "Qel::Objects::Attachment";
  ExpectVisits(r, {1, 2, 3}, 3, attachment);  // node, attachment, tracer
  const auto* recorded = Own(r, attachment);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 3u);
  // As many references as objects: no attachment was met a second time.
  EXPECT_EQ(recorded->mRefCount, 3u);
  EXPECT_EQ(recorded->mSize, 3 * sizeof(O::Attachment));
  EXPECT_EQ(recorded->mElementSize, sizeof(O::Attachment));
  EXPECT_EQ(r.GetTypeData(attachment)->mResolved.mCount, 1);  // no other static name
  EXPECT_EQ(Own(r, NameOf<O::ISpatialNode>())->mSize, sizeof(O::ISpatialNode));  // the owner did not grow
  // All three count as children of the node. Had each attachment been walked inside the one before
  // it, the node would have a single child and the tracers would lie at depths 3, 4 and 5.
  EXPECT_EQ(ChildCount(r, NameOf<O::ISpatialNode>(), attachment), 3u);
}

TEST_F(ObjectModelWalkersTest, AChainSharedByTwoOwnersIsFollowedInFullByBoth) {
  NodeWithThreeAttachments owner;
  O::ISampleGenerator generator;
  // Hands over the head of the same chain, so both owners point to the very same three
  // attachments.
  generator.SetAttachments(owner.node.Attachments());

  Walk(&owner.node, r);
  // Uses the recorder of the first walk, whose visited addresses turn every attachment of this
  // walk into a repeat: 3 first meetings and 3 repeats make the 6 references below.
  Walk(&generator, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2, 3}));  // the data is walked once
  const auto* attachments = Own(r, "Qel::Objects::Attachment");
  EXPECT_EQ(attachments->mCount, 3u);
  EXPECT_EQ(attachments->mRefCount, 6u);  // the second chain went on behind each repeat
  EXPECT_EQ(attachments->mSize, 3 * sizeof(O::Attachment));
  const auto* data = Own(r, NameOf<Tracer<O::ARefCounted>>());
  // A repeated attachment passes on to its successor but does not walk its data again; otherwise
  // this would be 6 as well.
  EXPECT_EQ(data->mRefCount, 3u);
  EXPECT_EQ(ChildCount(r, NameOf<O::ISampleGenerator>(), "Qel::Objects::Attachment"), 3u);
}

TEST_F(ObjectModelWalkersTest, AChainToEachPartOfAnObjectThatHoldsItsBaseTwiceWalksAndCountsBoth) {
  TwoHalves halves;
  TwoTextures textures;
  // The casts choose one of the two bases, and the conversion to ARefCounted* then gives four
  // different addresses, two inside each object.
  O::ARefCounted* parts[] = {static_cast<LeftHalf*>(&halves), static_cast<RightHalf*>(&halves),
                             static_cast<LeftTexture*>(&textures), static_cast<RightTexture*>(&textures)};
  // Each part twice, the second time in the other order.
  O::Attachment chain[] = {O::Attachment(parts[0]), O::Attachment(parts[1]), O::Attachment(parts[2]),
                           O::Attachment(parts[3]), O::Attachment(parts[1]), O::Attachment(parts[0]),
                           O::Attachment(parts[3]), O::Attachment(parts[2])};
  O::ISpatialNode node;
  // Bound by reference, because the address of a loop copy would be gone after its round.
  for (O::Attachment& a : chain) node.AddAttachment(&a);
  Walk(&node, r);

  const struct {
    const char* runtimeName;
    const char* walkedAs;
    std::uint64_t size;
  } rows[] = {
      {NameOf<TwoHalves>(), NameOf<O::ARefCounted>(), sizeof(O::ARefCounted)},
      {NameOf<TwoTextures>(), NameOf<Qel::Devices::TextureInstance>(), sizeof(Qel::Devices::TextureInstance)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.runtimeName);
    // Entries are kept by run-time name and, below that, by the type whose walker did the work.
    // TwoHalves falls back to ARefCounted, TwoTextures to the nearer TextureInstance.
    const auto* recorded = Resolved(r, row.runtimeName, row.walkedAs);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, 2u);
    // Two parts, each held by two attachments. A recorder that told objects apart by the whole
    // object would give a count of 1 here instead of 2.
    EXPECT_EQ(recorded->mRefCount, 4u);
    EXPECT_EQ(recorded->mSize, 2 * row.size);
    EXPECT_EQ(r.GetTypeData(row.runtimeName)->mResolved.mCount, 1);
  }
  // Each walk was given the part that its walker expects.
  EXPECT_FALSE(r.AddVisited(parts[0]));
  EXPECT_FALSE(r.AddVisited(parts[1]));
  // A texture part is noted under the address of its TextureInstance, not under the ARefCounted
  // address in the chain. False means the address was there already, so the walker did get the
  // converted pointer.
  EXPECT_FALSE(r.AddVisited(static_cast<Qel::Devices::TextureInstance*>(static_cast<LeftTexture*>(&textures))));
  EXPECT_FALSE(r.AddVisited(static_cast<Qel::Devices::TextureInstance*>(static_cast<RightTexture*>(&textures))));
}

TEST_F(ObjectModelWalkersTest, TheKindBitsSelectWhichDataIsFollowed) {
  const struct {
    const char* row;
    // Only the two lowest bits choose. 0x7C | 1 is 0x7D, which ends in binary 01 and so means kind
    // 1; 0xFFFFFFFC ends in 00 and means kind 0 although every other bit is set.
    std::uint32_t kindWord;
    std::vector<int> visited;
  } cases[] = {
      {"kind 0: nothing", 0, {}},
      {"kind 1: the reference-counted data", 1, {1}},
      {"kind 2: the deletable data", 2, {2}},
      {"kind 3: nothing", 3, {}},
      {"high bits are ignored: kind 1", 0x7Cu | 1, {1}},
      {"high bits are ignored: kind 2", 0x80000000u | 2, {2}},
      {"high bits are ignored: kind 0", 0xFFFFFFFCu, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // SetUp runs once for the whole test, so each row has to clear the list itself.
    TracerVisits().clear();
    Tracer<O::ARefCounted> counted(1);
    Tracer<O::IDelete> deletable(2);
    O::Attachment attachment;
    // Both pointers are set in every row, so that the kind alone decides which one is followed,
    // and a wrong choice shows up as a wrong id.
    attachment.mRefCountedData = &counted;
    attachment.mDeleteData = &deletable;
    attachment.mKind = c.kindWord;
    // A new recorder for each row: the locals of the next round may lie at the same addresses,
    // which a shared recorder would take for repeats.
    RecordMemory recorder;
    Walk(&attachment, recorder);
    EXPECT_EQ(TracedIds(), c.visited);
    // One type for the attachment, plus one for the tracer if any was reached.
    EXPECT_EQ(recorder.mTypes.mCount, 1 + static_cast<int>(c.visited.size()));
    ASSERT_NE(Own(recorder, "Qel::Objects::Attachment"), nullptr);
  }
}

// ---- What each type follows. --------------------------------------------------

TEST_F(ObjectModelWalkersTest, EachTypeWalksItsPointerMembersByDynamicTypeOneLevelBelowIt) {
  // The eight shapes take their source through the setter of their base APrimitive, so those rows
  // differ only in the holder. Float and double are mixed, as each instantiation is a type of its
  // own.
  ExpectEachHolderWalksTracer7({
      HolderOf<O::Point<float>, &O::APrimitive::SetSource>(),
      HolderOf<O::Circle<double>, &O::APrimitive::SetSource>(),
      HolderOf<O::CircleArc<float>, &O::APrimitive::SetSource>(),
      HolderOf<O::BoundedPlane<double>, &O::APrimitive::SetSource>(),
      HolderOf<O::Surface<float>, &O::APrimitive::SetSource>(),
      HolderOf<O::Curve<double>, &O::APrimitive::SetSource>(),
      HolderOf<O::Polyline<float>, &O::APrimitive::SetSource>(),
      HolderOf<O::PointArray<double>, &O::APrimitive::SetSource>(),
      HolderOf<O::APrimitiveContext, &O::APrimitiveContext::SetPrimitive>(),
      HolderOf<O::SinglePrimitiveIterator, &O::SinglePrimitiveIterator::SetPrimitive>(),
      HolderOf<O::ASampleGenerator, &O::ASampleGenerator::SetRandomGenerator>(),
  });
}

TEST_F(ObjectModelWalkersTest, ASampleGeneratorWalksItsAttachmentsBeforeItsRandomGenerator) {
  Tracer<O::ARefCounted> attached(1);
  Tracer<O::ARandomGenerator> random(2);
  O::Attachment attachment(&attached);
  O::ASampleGenerator generator;
  generator.AddAttachment(&attachment);
  generator.SetRandomGenerator(&random);
  Walk(&generator, r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Own(r, NameOf<O::ASampleGenerator>())->mSize, sizeof(O::ASampleGenerator));
}

TEST_F(ObjectModelWalkersTest, ALocaleStrategyWithoutAWalkerOfItsOwnIsRecordedUnderItsRunTimeName) {
  FancyStrategy fancy;
  O::ALocale locale;
  locale.SetStrategy(&fancy);
  Walk(&locale, r);
  const auto* strategy = Resolved(r, NameOf<FancyStrategy>(), NameOf<O::ALocaleStrategy>());
  ASSERT_NE(strategy, nullptr);
  // The walker of the base knows only the base, so the weights are not part of the recorded size.
  EXPECT_EQ(strategy->mSize, sizeof(O::ALocaleStrategy));
  // Rank 1 means reached straight from the object the walk began with, here the locale.
  EXPECT_EQ(RankOf(r, NameOf<FancyStrategy>()), 1);
}

TEST_F(ObjectModelWalkersTest, AnImageWalksCurveSurfaceAndAttributeInThatOrderOneLevelBelowIt) {
  Tracer<O::Curve<float>> curve(1);
  Tracer<O::Surface<float>> surface(2);
  Tracer<O::ImageAttribute> attribute(3);
  O::Image<float> image;
  image.SetCurveModel(&curve);
  image.SetSurfaceModel(&surface);
  image.SetImageAttr(&attribute);
  Walk(&image, r);
  // The image is at depth 1, so depth 2 for all three shows that they are siblings and not walked
  // one inside another.
  ExpectVisits(r, {1, 2, 3}, 2, NameOf<O::Image<float>>());
}

TEST_F(ObjectModelWalkersTest, ACircleCurveModelIsWalkedByTheCirclesWalkerFoundInTheRegistry) {
  O::Circle<float> circle;
  O::BoundedPlane<float> plane;
  O::Image<float> image;
  // The image takes the circle as a Curve<float>, so the walk has to find its real type at run
  // time.
  image.SetCurveModel(&circle);
  image.SetSurfaceModel(&plane);
  Walk(&image, r);
  const char* circleName = "Qel::Objects::Circle<float>";
  const auto* recorded = Own(r, circleName);
  ASSERT_NE(recorded, nullptr);
  // The full size of the circle, since a walker of its own was found; compare the strategy above,
  // which is recorded with the size of its base.
  EXPECT_EQ(recorded->mSize, sizeof(O::Circle<float>));
  EXPECT_EQ(r.GetTypeData(circleName)->mResolved.mCount, 1);  // not under Curve<float>
  EXPECT_EQ(RankOf(r, circleName), 1);
  EXPECT_NE(Own(r, "Qel::Objects::BoundedPlane<float>"), nullptr);
  EXPECT_EQ(ChildCount(r, NameOf<O::Image<float>>(), circleName), 1u);
}

// ---- Point and vertex buffers. ------------------------------------------------

TEST_F(ObjectModelWalkersTest, APointArrayWalksItsPointsFromTheLastUnderTheBufferThenRecordsTheBuffer) {
  Tracer<O::APrimitive> sources[3] = {Tracer<O::APrimitive>(0), Tracer<O::APrimitive>(1), Tracer<O::APrimitive>(2)};
  O::PointArray<float> array;
  // More room than the three points need, to tell capacity from count: 10 * 56 bytes make the 560
  // expected below, where 3 * 56 would be 168.
  array.SetCapacity(10);
  for (auto& source : sources) {
    O::Point<float> point;
    point.SetSource(&source);
    // The array holds its own copy, source pointer included: the local point ends with each round,
    // yet its tracer is found later.
    array.Add(point);
  }
  Walk(&array, r);

  const char* buffer = "Qel::Objects::Point<float>*";
  ExpectVisits(r, {2, 1, 0}, 3, buffer);  // array, buffer, tracer
  const auto* recorded = Own(r, buffer);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mSize, 560u);
  EXPECT_EQ(recorded->mElementSize, 56u);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(RankOf(r, buffer), 1);  // recorded after its pop, from the array
  EXPECT_EQ(ChildCount(r, NameOf<O::PointArray<float>>(), buffer), 1u);
  EXPECT_EQ(ChildCount(r, buffer, NameOf<Tracer<O::APrimitive>>()), 3u);
  EXPECT_EQ(Own(r, NameOf<O::PointArray<float>>())->mSize, sizeof(O::PointArray<float>));
  EXPECT_EQ(r.mTypes.Find(NameOf<O::Point<float>>()), nullptr);  // the points are bytes of the buffer

  // The list part walked once more walks the points again before the
  // buffer's repeat is noticed.
  std::uint64_t size = 0;
  // Called directly on an array the recorder knows already, so its contents are gone through anew.
  // The points have no check before them: their three tracers gain three references each time,
  // which gives 6.
  WalkObjectImpl<O::PointArray<float>>::WalkObject(&array, &r, size);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(Own(r, NameOf<Tracer<O::APrimitive>>())->mRefCount, 6u);
  // The buffer has an entry of its own, so its bytes are not added to the size that the array
  // reports for itself.
  EXPECT_EQ(size, 0u);
}

TEST_F(ObjectModelWalkersTest, PointAndVertexBuffersAreCapacityTimesTheElementSize) {
  O::PointArray<double> points;
  points.SetCapacity(10);
  // One point in a room for ten: the expected 640 bytes are 10 * 64.
  points.Add(O::Point<double>());
  O::Polyline<double> polylineOfDoubles;
  polylineOfDoubles.Vertices().SetCapacity(6);
  polylineOfDoubles.Vertices().Add({1, 2, 3});
  O::Polyline<float> polylineOfFloats;
  // Nothing is added here, so the list is empty but has a buffer. It is still recorded with 6 * 12
  // = 72 bytes.
  polylineOfFloats.Vertices().SetCapacity(6);
  O::Polyline<double> emptyPolyline;
  O::PointArray<float> emptyArray;
  emptyArray.mCount = 2;  // no buffer: nothing is read, whatever the count says

  const struct {
    const char* row;
    const IWalkObject& walker;
    // A void pointer cannot be adjusted to a base, so each row must pair the object with the
    // walker of exactly its type.
    void* object;
    const char* buffer;
    std::uint64_t bytes;  // 0: no buffer recorded
    std::uint64_t elementSize;
  } cases[] = {
      {"points of doubles", WalkObjectImpl<O::PointArray<double>>::DefaultWalker, &points,
       "Qel::Objects::Point<double>*", 640, 64},
      {"vertices of doubles", WalkObjectImpl<O::Polyline<double>>::DefaultWalker, &polylineOfDoubles,
       "Qel::vec3<double>*", 144, 24},
      {"vertices of floats", WalkObjectImpl<O::Polyline<float>>::DefaultWalker, &polylineOfFloats,
       "Qel::vec3<float>*", 72, 12},
      {"no vertex buffer", WalkObjectImpl<O::Polyline<double>>::DefaultWalker, &emptyPolyline, "Qel::vec3<double>*",
       0, 0},
      {"no point buffer", WalkObjectImpl<O::PointArray<float>>::DefaultWalker, &emptyArray,
       "Qel::Objects::Point<float>*", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    RecordMemory recorder;
    c.walker.Walk(c.object, &recorder);
    if (c.bytes == 0) {
      EXPECT_EQ(recorder.mTypes.Find(c.buffer), nullptr);  // neither recorded nor pushed
      // The one type is the container itself.
      EXPECT_EQ(recorder.mTypes.mCount, 1);
      // The checks below need an entry; the ASSERT among them would end the test here and skip any
      // later rows.
      continue;
    }
    const auto* buffer = Own(recorder, c.buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->mSize, c.bytes);
    EXPECT_EQ(buffer->mElementSize, c.elementSize);
    EXPECT_EQ(RankOf(recorder, c.buffer), 1);
  }
}

// ---- Device planes. -----------------------------------------------------------

// A device that counts how often its plane count is asked for.
class CountingDevice : public Qel::Devices::AVirtualDevice, private Qel::Devices::APlaneCountSource {
 public:
  explicit CountingDevice(int planes) : mPlanes(planes) {}
  Qel::Devices::APlaneCountSource* PlaneCountSource() override { return this; }
  // One entry for each question, holding the kind asked for, so a test can check both how often
  // and with what the device was asked.
  std::vector<int> mKindsAsked;

 private:
  int DevicePlaneCount(int kind) override {
    mKindsAsked.push_back(kind);
    return mPlanes;
  }
  int mPlanes;
};

TEST_F(ObjectModelWalkersTest, PlaneSetsRecordTheirDevicePlanesWithTheFirstDevicesCount) {
  CountingDevice device(5);
  CountingDevice second(9);  // never asked
  // Declared after its device and thus destroyed before it. The order of the two installations
  // decides which device counts as the first.
  InstalledDevice installed(&device);
  InstalledDevice alsoInstalled(&second);
  O::XPlane<float> planes[5];
  O::XPlaneSet<double> ofDoubles;
  ofDoubles.SetDevicePlanes(planes);
  O::XPlaneSet<float> ofFloats;
  // The same array as in the set of doubles: device planes are XPlane<float> whatever the element
  // type of the set.
  ofFloats.SetDevicePlanes(planes);
  O::XPlaneSet<double> withoutPlanes;

  Walk(&ofDoubles, r);
  Walk(&ofFloats, r);
  Walk(&withoutPlanes, r);

  const char* buffer = "Qel::Objects::XPlane<float>*";
  const auto* recorded = Own(r, buffer);
  ASSERT_NE(recorded, nullptr);
  // Five planes from the first device, 880 bytes; the second would have given 9 * 176 = 1584.
  EXPECT_EQ(recorded->mSize, 5u * 176u);
  EXPECT_EQ(recorded->mElementSize, 176u);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);  // the float set's planes are the same buffer
  EXPECT_EQ(device.mKindsAsked, (std::vector<int>{0, 0, 0}));  // also for the set without planes
  EXPECT_TRUE(second.mKindsAsked.empty());
  EXPECT_EQ(ChildCount(r, NameOf<O::XPlaneSet<double>>(), buffer), 1u);  // nothing pushed for the buffer
  // Both sets of doubles, the one with planes and the one without, at their static size; the
  // planes count for the buffer alone.
  EXPECT_EQ(Own(r, NameOf<O::XPlaneSet<double>>())->mSize, 2 * sizeof(O::XPlaneSet<double>));
}

// A device that has no plane-count source to hand out.
class SourcelessDevice : public Qel::Devices::AVirtualDevice {
 public:
  Qel::Devices::APlaneCountSource* PlaneCountSource() override {
    // Counts the requests, as a null source leaves no later call that could be observed.
    ++mSourceAsked;
    return nullptr;
  }
  int mSourceAsked = 0;
};

TEST_F(ObjectModelWalkersTest, AFirstDeviceWithoutPlaneCountSourceLeavesThePlaneBufferWithNoBytes) {
  SourcelessDevice device;
  InstalledDevice installed(&device);
  // There really are two planes, but the set is given only a pointer. The number has to come from
  // the device, so the walk cannot know it here.
  O::XPlane<float> planes[2];
  O::XPlaneSet<float> set;
  set.SetDevicePlanes(planes);
  O::XPlaneSet<double> withoutPlanes;

  Walk(&set, r);
  Walk(&withoutPlanes, r);

  ExpectPlaneBufferWithNoBytes();
  EXPECT_EQ(device.mSourceAsked, 2);  // also for the set without planes
  EXPECT_EQ(Own(r, NameOf<O::XPlaneSet<float>>())->mSize, sizeof(O::XPlaneSet<float>));
  EXPECT_EQ(Own(r, NameOf<O::XPlaneSet<double>>())->mCount, 1u);
}

TEST_F(ObjectModelWalkersTest, WithoutAVirtualDeviceThePlaneBufferIsRecordedWithNoBytes) {
  // The device list is shared by the whole program. A device still installed would supply a count
  // and make the check below meaningless, so the test stops at once.
  ASSERT_EQ(Qel::Devices::Sys::VirtualDevices().mCount, 0);
  O::XPlane<float> planes[2];
  O::XPlaneSet<float> set;
  set.SetDevicePlanes(planes);
  Walk(&set, r);
  ExpectPlaneBufferWithNoBytes();
}

// ---- Types whose walk follows nothing. ----------------------------------------

TEST_F(ObjectModelWalkersTest, TypesThatFollowNothingRecordTheObjectAloneWithItsStaticSize) {
  namespace D = Qel::Devices;
  // Every instantiation of IValueEquals is a separate type and needs its own place in the list.
  // APlaneSetBase is here because the device planes are recorded for XPlaneSet, not for this base.
  ExpectEachRecordedAlone<O::IClone, O::IBaseInterface, O::IDisposeResource, O::IUniqueName, O::IDelete,
                          O::ARefCounted, O::AUniqueName, O::AFlags, O::ACategory, O::ICategory, O::IUIName,
                          O::IEnumerable, O::IPlugInObject, O::IVertexFormat, O::APageableData, O::APlaneSetBase,
                          O::APrimitiveIterator, O::ImageAttribute, O::IWorld, O::IWorldIterator, O::ALocaleStrategy,
                          O::ARandomGenerator, O::SharedMatrix, O::HeapOperators, Qel::mat4<double>,
                          O::IValueEquals<D::EffectInstance>, O::IValueEquals<D::ParameterValues>,
                          O::IValueEquals<D::ASamplerState>, O::IValueEquals<D::AVertexFormat>,
                          O::IValueEquals<D::OverrideDeviceState>, O::IValueEquals<D::ARasterizerState>,
                          O::IValueEquals<D::ADepthStencilState>, O::IValueEquals<D::ABlendState>>();
}

TEST_F(ObjectModelWalkersTest, AnUnknownClassMetAsARefCountedIsRecordedWithTheBasesSizeAndNothingInside) {
  Tracer<O::ARefCounted> hidden(1);
  Opaque opaque;
  opaque.mHidden = O::Attachment(&hidden);
  // The static type is given as ARefCounted, the way a pointer member would meet the object. The
  // lookup finds nothing for Opaque and falls back to the walker of that base.
  WalkByDynamicType<O::ARefCounted>(&opaque, &r);
  const auto* recorded = Resolved(r, NameOf<Opaque>(), NameOf<O::ARefCounted>());
  ASSERT_NE(recorded, nullptr);
  // Smaller than the object itself, which also contains the attachment.
  EXPECT_EQ(recorded->mSize, sizeof(O::ARefCounted));
  EXPECT_EQ(r.mTypes.mCount, 1);
  // The tracer would appear here if the walk had gone into mHidden.
  EXPECT_TRUE(TracerVisits().empty());
}

}  // namespace
