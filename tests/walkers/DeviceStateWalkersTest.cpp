// The walkers of the device library's render states, lights, shadowers and
// sample point sets: the override state's three bundles walked as parts of
// it, a bundle walked on its own, the light set's buffer of indices, what a
// light instance reaches of its properties, and the members of a sample
// point set in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "walkers/DeviceWalkerTestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

using Vec3 = Qel::vec3<float>;

// Each bundle keeps three pointers of one state kind in mStates. S has to be spelled out where a
// function template takes it, since nothing in the arguments names it.
template <class S>
using Bundle = D::OverrideDeviceState::StateBundle<S>;

class DeviceStateWalkersTest : public ::testing::Test {
 protected:
  // The visit log outlives a single test, so ids left by an earlier one would show up in the next
  // expectations. Tests that loop over cases clear it again for each case.
  void SetUp() override { TracerVisits().clear(); }
  // Recordings add up over every walk given the same recorder. Tests that walk two roots into it
  // therefore expect sums, and loops make a recorder of their own for each case.
  RecordMemory r;
};

TEST_F(DeviceStateWalkersTest, TypesThatFollowNothingRecordTheObjectAloneWithItsStaticSize) {
  ExpectEachRecordedAlone<D::StateSetter, D::ExtendedStateSetter, D::ASamplePointSelector<Vec3>,
                          D::ASamplePointModifier<Vec3>>();
}

TEST_F(DeviceStateWalkersTest, StatesWalkTheirAttachmentsAndNothingElse) {
  // For each type the helper hangs one attachment with tracer 1 on a fresh object and expects the
  // tracer at depth 3 (object, attachment, tracer) and exactly three recorded types.
  ExpectEachWalksItsAttachmentsAlone<D::IRenderState, D::IDeviceState, D::ARasterizerState, D::ADepthStencilState,
                                     D::ABlendState, D::ASamplerState>();
}

// ---- Override states and their bundles. ---------------------------------------

// An override state of nine tracers: rasterizer states 1 to 3, depth-stencil
// states 4 to 6 and blend states 7 to 9, with a gap at each kind's second
// entry when `gaps`.
struct NineStates {
  // With gaps, index 1 is never assigned in any bundle, which leaves out tracers 2, 5 and 8.
  explicit NineStates(bool gaps) {
    for (int i = 0; i < 3; ++i) {
      if (gaps && i == 1) continue;
      state.RasterizerStates().mStates[i] = &rasterizer[i];
      state.DepthStencilStates().mStates[i] = &depthStencil[i];
      state.BlendStates().mStates[i] = &blend[i];
    }
  }
  // The state below points into these arrays, so they are declared before it and outlive it. A
  // copy of the struct would still point at the tracers of the original.
  Tracer<D::ARasterizerState> rasterizer[3] = {Tracer<D::ARasterizerState>(1), Tracer<D::ARasterizerState>(2),
                                               Tracer<D::ARasterizerState>(3)};
  Tracer<D::ADepthStencilState> depthStencil[3] = {Tracer<D::ADepthStencilState>(4), Tracer<D::ADepthStencilState>(5),
                                                   Tracer<D::ADepthStencilState>(6)};
  Tracer<D::ABlendState> blend[3] = {Tracer<D::ABlendState>(7), Tracer<D::ABlendState>(8), Tracer<D::ABlendState>(9)};
  D::OverrideDeviceState state;
};

TEST_F(DeviceStateWalkersTest, AnOverrideStateWalksItsRasterizerDepthStencilAndBlendStatesInOrderAsItsOwn) {
  const char* override = "Qel::Devices::OverrideDeviceState";
  for (const bool gaps : {false, true}) {
    SCOPED_TRACE(gaps ? "null entries skipped" : "all nine");
    TracerVisits().clear();
    NineStates nine(gaps);
    RecordMemory recorder;
    Walk(&nine.state, recorder);
    // Depth 2 is the override state, then the tracer. A level pushed for a bundle would put the
    // tracers at depth 3 and fail here.
    ExpectVisits(recorder, gaps ? std::vector<int>{1, 3, 4, 6, 7, 9} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2,
                 override);
    // The bundles are parts of the override state, not objects of their own.
    EXPECT_EQ(recorder.mTypes.Find(NameOf<Bundle<D::ABlendState>>()), nullptr);
    // The override state and one type for each of the three state kinds. Gaps don't change this,
    // as two states of each kind remain.
    EXPECT_EQ(recorder.mTypes.mCount, 4);
    // The bundles lie inside the override state, so sizeof already covers them and their walk must
    // add nothing to it.
    EXPECT_EQ(Own(recorder, override)->mSize, sizeof(D::OverrideDeviceState));
  }
}

TEST_F(DeviceStateWalkersTest, ThreeEqualBlendStatesAreRecordedOnceWithTwoFurtherReferences) {
  D::ABlendState blend;
  D::OverrideDeviceState state;
  // The loop variable is a reference to the pointer, so the assignment fills the array entries
  // themselves.
  for (D::ABlendState*& entry : state.BlendStates().mStates) entry = &blend;
  Walk(&state, r);
  const auto* recorded = Own(r, "Qel::Devices::ABlendState");
  ASSERT_NE(recorded, nullptr);
  // One object is counted once and its size added once, however many pointers lead to it. The
  // reference count and the child count below rise with each of the three entries.
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 3u);
  EXPECT_EQ(recorded->mSize, sizeof(D::ABlendState));
  EXPECT_EQ(ChildCount(r, "Qel::Devices::OverrideDeviceState", "Qel::Devices::ABlendState"), 3u);
}

// A bundle of one kind walked through its own walker, with its three states
// tracers of the ids given.
template <class S>
void WalkBundleAlone(RecordMemory& r, const int (&ids)[3]) {
  Tracer<S> states[3] = {Tracer<S>(ids[0]), Tracer<S>(ids[1]), Tracer<S>(ids[2])};
  Bundle<S> bundle;
  for (int i = 0; i < 3; ++i) bundle.mStates[i] = &states[i];
  WalkObjectImpl<Bundle<S>>().Walk(&bundle, &r);  // a bundle has no DefaultWalker
}

TEST_F(DeviceStateWalkersTest, ABundleWalkedOnItsOwnIsRecordedUnderItsStaticName) {
  // Every instantiation of the walk function has the same signature, so the three kinds fit in one
  // table of plain function pointers.
  const struct {
    const char* bundle;
    void (*walk)(RecordMemory&, const int (&)[3]);
  } cases[] = {
      {"Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ARasterizerState>",
       &WalkBundleAlone<D::ARasterizerState>},
      {"Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ADepthStencilState>",
       &WalkBundleAlone<D::ADepthStencilState>},
      {"Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ABlendState>", &WalkBundleAlone<D::ABlendState>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle);
    TracerVisits().clear();
    RecordMemory recorder;
    c.walk(recorder, {4, 5, 6});
    // The bundle is the root this time, so it takes depth 1 and its states depth 2, the same depth
    // they have under a whole override state.
    ExpectVisits(recorder, {4, 5, 6}, 2, c.bundle);
    const auto* recorded = Own(recorder, c.bundle);
    ASSERT_NE(recorded, nullptr);
    // Three pointers of 8 bytes each.
    EXPECT_EQ(recorded->mSize, 24u);
    EXPECT_EQ(recorded->mCount, 1u);
    // The root of a walk has rank 0, and what it points to directly has rank 1.
    EXPECT_EQ(RankOf(recorder, c.bundle), 0);
  }
}

// ---- Lights and shadowing. ----------------------------------------------------

TEST_F(DeviceStateWalkersTest, ALightSetRecordsItsBufferOfIndicesAsCapacityTimesFourBytes) {
  D::LightSet lights;
  // The capacity is kept above the three indices added, so that the recorded size shows which of
  // the two was used.
  lights.SetCapacity(8);
  for (int index : {0, 2, 5}) lights.Add(index);
  D::LightSet empty;
  Walk(&lights, r);
  Walk(&empty, r);

  const auto* buffer = Own(r, "int*");
  ASSERT_NE(buffer, nullptr);
  // 8 slots of 4 bytes make 32; counting only the indices in use would give 12.
  EXPECT_EQ(buffer->mSize, 32u);
  EXPECT_EQ(buffer->mElementSize, 4u);
  EXPECT_EQ(buffer->mCount, 1u);  // the empty set has no buffer to record
  EXPECT_EQ(RankOf(r, "int*"), 1);
  const auto* sets = Own(r, "Qel::Devices::LightSet");
  ASSERT_NE(sets, nullptr);
  // Both sets went into the same recorder, so their static sizes are summed under one name.
  EXPECT_EQ(sets->mSize, 2 * sizeof(D::LightSet));
  EXPECT_EQ(r.mTypes.mCount, 2);
}

TEST_F(DeviceStateWalkersTest, ALightWalksItsMatrixShadowMapSamplePointsAndShadowerButNotItsProperties) {
  // The shadow map hangs on the properties alone, so the run without them must lose tracer 2 and
  // keep the other three.
  for (const bool withProperties : {true, false}) {
    SCOPED_TRACE(withProperties ? "with light properties" : "without light properties");
    TracerVisits().clear();
    Tracer<O::SharedMatrix> matrix(1);
    Tracer<D::TextureInstance> shadowMap(2);
    Tracer<D::SamplePointSet<Vec3>> points(3);
    Tracer<D::AShadower> shadower(4);
    D::BasicLightProperties properties;
    properties.SetShadowMap(&shadowMap);
    D::LightInstance light;
    light.SetMatrix(&matrix);
    if (withProperties) light.SetLightProperties(&properties);
    light.SetSamplePoints(&points);
    light.SetShadower(&shadower);
    RecordMemory recorder;
    Walk(&light, recorder);

    // The shadow map is expected at the same depth as the light's direct members: the walk reaches
    // through the properties without pushing a level for them.
    ExpectVisits(recorder, withProperties ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 3, 4}, 2,
                 "Qel::Devices::LightInstance");
    EXPECT_EQ(recorder.mTypes.Find("Qel::Devices::BasicLightProperties"), nullptr);
  }
}

TEST_F(DeviceStateWalkersTest, LightPropertiesInstancesAndShadowersWalkTheirMembersOneLevelBelowThem) {
  // Each row builds its holder inside a lambda without captures, which converts to the function
  // pointer that the table holds. The log is cleared and the recorder is new for every row.
  ExpectTracedWalks({
      {"Qel::Devices::BasicLightProperties",
       [](RecordMemory& r) {
         Tracer<D::TextureInstance> shadowMap(1);
         D::BasicLightProperties properties;
         properties.SetShadowMap(&shadowMap);
         Walk(&properties, r);
       },
       {1}},
      {"Qel::Devices::EnvironmentInstance",
       [](RecordMemory& r) {
         Tracer<O::SharedMatrix> matrix(1);
         D::EnvironmentInstance environment;
         environment.SetMatrix(&matrix);
         Walk(&environment, r);
       },
       {1}},
      {"Qel::Devices::AShadower",
       [](RecordMemory& r) {
         Tracer<D::ShadeFragment> fragment(1);
         D::AShadower shadower;
         shadower.SetShadeFragment(&fragment);
         Walk(&shadower, r);
       },
       {1}},
  });
}

// ---- Sample point sets. -------------------------------------------------------

TEST_F(DeviceStateWalkersTest, ASamplePointSetWalksItsGeneratorSelectorsAndModifiersInOrder) {
  ExpectTracedWalks({
      {NameOf<D::SamplePointSet<Vec3>>(),
       [](RecordMemory& r) {
         Tracer<O::ASampleGenerator> generator(1);
         // Distribution and boundary have the same type, as do filter and transform, so only the
         // ids can reveal a swap in the order.
         Tracer<D::ASamplePointSelector<Vec3>> distribution(2), boundary(3);
         Tracer<D::ASamplePointModifier<Vec3>> filter(4), transform(5);
         D::SamplePointSet<Vec3> set;
         set.SetGenerator(&generator);
         set.SetDistribution(&distribution);
         set.SetBoundary(&boundary);
         set.SetFilter(&filter);
         set.SetTransfrom(&transform);
         Walk(&set, r);
       },
       {1, 2, 3, 4, 5}},
  });
}

// The points are a part of the set: their buffer is recorded from the set,
// the list object is not, and the set keeps its own size.
TEST_F(DeviceStateWalkersTest, ASamplePointSetRecordsItsPointBufferAfterItsSelectorsAndModifiers) {
  Tracer<D::ASamplePointModifier<Vec3>> transform(1);
  D::SamplePointSet<Vec3> set;
  set.SetTransfrom(&transform);
  // Room for 5 points with 3 added separates a size taken from the capacity, 5 * 24 = 120 bytes,
  // from one taken from the count, 72.
  set.Points().SetCapacity(5);
  for (int i = 0; i < 3; ++i) set.Points().Add(D::SamplePoint<Vec3>());
  D::SamplePointSet<Vec3> empty;
  Walk(&set, r);
  Walk(&empty, r);

  const char* buffer = NameOf<D::SamplePoint<Vec3>*>();
  const auto* points = Own(r, buffer);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->mSize, 5 * 24u);
  EXPECT_EQ(points->mElementSize, 24u);
  EXPECT_EQ(points->mCount, 1u);  // the empty set has no buffer
  // The buffer ranks one below the set although the list that holds it is not recorded.
  EXPECT_EQ(RankOf(r, buffer), 1);
  EXPECT_EQ(ChildCount(r, NameOf<D::SamplePointSet<Vec3>>(), buffer), 1u);
  EXPECT_EQ(Own(r, NameOf<D::SamplePointSet<Vec3>>())->mSize, 2 * sizeof(D::SamplePointSet<Vec3>));
  EXPECT_EQ(r.mTypes.mCount, 3);  // the sets, the modifier, the buffer
  // The empty set has no modifier, so the second walk adds no visit.
  EXPECT_EQ(TracedIds(), std::vector<int>{1});
}

// Two members of one set share a selector: the second meeting adds a reference, but neither a
// count nor a size.
TEST_F(DeviceStateWalkersTest, ASelectorThatIsBothDistributionAndBoundaryIsRecordedOnce) {
  D::ASamplePointSelector<Vec3> selector;
  D::SamplePointSet<Vec3> set;
  set.SetDistribution(&selector);
  set.SetBoundary(&selector);
  Walk(&set, r);
  const auto* recorded = Own(r, NameOf<D::ASamplePointSelector<Vec3>>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 2u);
  EXPECT_EQ(recorded->mSize, sizeof(D::ASamplePointSelector<Vec3>));
}

}  // namespace
