// One walk of a graph of some three hundred objects of the object model from
// a single root, checked through the reports: every row of the table report
// against the numbers that follow from how the graph was built, and the type
// graph rendered by Graphviz's dot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ReportTable.h"
#include "support/TempFolder.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// An attribute class of the host without a walker of its own.
struct TintAttribute : Qel::Objects::ImageAttribute {
  float mTint[4] = {};
};

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace O = Qel::Objects;

constexpr int kImages = 20;        // each over its own circle and the one bounded plane
constexpr int kTinted = 5;         // of them with a TintAttribute
constexpr int kContexts = 10;      // each about a point array of doubles
constexpr int kPointCapacity = 8;  // per point array
constexpr int kPointsInUse = 5;    // each point lies on one of the polylines
constexpr int kPolylines = 25;     // every polyline carries two points
constexpr int kVertexCapacity = 6;
constexpr int kIterators = 30;         // each over a point of floats lying on a circle
constexpr int kPlaneSets = 5;          // of doubles, the first two sharing their planes
constexpr int kDevicePlanes = 6;       // what the virtual device gives a plane set
constexpr int kStrategies = 10;        // attached as deletable data
constexpr int kMatrices = 5;
constexpr int kInert = 4;              // attachments of kinds 0 and 3
constexpr int kAttachments = kImages + 1 + kContexts + kIterators + kPlaneSets + 1 + kStrategies + kMatrices + kInert;

// The graph, built once, owned here; the root is the sample generator.
struct Scene {
  O::ASampleGenerator root;
  O::ARandomGenerator random;
  std::vector<O::Attachment> attachments;

  O::BoundedPlane<float> plane;
  std::vector<O::Circle<float>> circles;
  std::vector<O::ImageAttribute> attributes;
  std::vector<TintAttribute> tints;
  std::vector<O::Image<float>> images;

  std::vector<O::Polyline<double>> polylines;
  std::vector<O::PointArray<double>> pointArrays;
  std::vector<O::APrimitiveContext> contexts;

  std::vector<O::Point<float>> points;
  std::vector<O::SinglePrimitiveIterator> iterators;

  std::vector<std::unique_ptr<O::XPlane<float>[]>> planes;
  std::vector<O::XPlaneSet<double>> planeSets;
  O::XPlaneSet<float> planeSetWithoutPlanes;

  std::vector<O::ALocaleStrategy> strategies;
  std::vector<O::SharedMatrix> matrices;
  O::ImageAttribute unreachedData;  // held only by attachments of kinds 0 and 3
  O::ALocaleStrategy unreachedDeletable;

  Scene() {
    circles.resize(kImages);
    attributes.resize(kImages - kTinted);
    tints.resize(kTinted);
    images.resize(kImages);
    polylines.resize(kPolylines);
    pointArrays.resize(kContexts);
    contexts.resize(kContexts);
    points.resize(kIterators);
    iterators.resize(kIterators);
    planeSets.resize(kPlaneSets);
    strategies.resize(kStrategies);
    matrices.resize(kMatrices);
    attachments.reserve(kAttachments);
    root.SetRandomGenerator(&random);

    for (int i = 0; i < kImages; ++i) {
      circles[i].SetSource(&plane);
      images[i].SetCurveModel(&circles[i]);
      images[i].SetSurfaceModel(&plane);
      images[i].SetImageAttr(i < kTinted ? static_cast<O::ImageAttribute*>(&tints[i]) : &attributes[i - kTinted]);
      Attach(O::Attachment(&images[i]));
    }
    Attach(O::Attachment(&images[0]));  // the first image once more

    for (int i = 0; i < kPolylines; ++i) {
      polylines[i].Vertices().SetCapacity(kVertexCapacity);
      for (int v = 0; v < 4; ++v) polylines[i].Vertices().Add({double(v), double(i), 0});
    }
    for (int i = 0; i < kContexts; ++i) {
      pointArrays[i].SetCapacity(kPointCapacity);
      for (int j = 0; j < kPointsInUse; ++j) {
        O::Point<double> point;
        point.SetSource(&polylines[(i * kPointsInUse + j) % kPolylines]);
        pointArrays[i].Add(point);
      }
      contexts[i].SetPrimitive(&pointArrays[i]);
      Attach(O::Attachment(&contexts[i]));
    }

    for (int i = 0; i < kIterators; ++i) {
      points[i].SetSource(&circles[i % kImages]);
      iterators[i].SetPrimitive(&points[i]);
      Attach(O::Attachment(&iterators[i]));
    }

    for (int i = 0; i < kPlaneSets - 1; ++i) planes.emplace_back(new O::XPlane<float>[kDevicePlanes]);
    for (int i = 0; i < kPlaneSets; ++i) {
      planeSets[i].SetDevicePlanes(planes[i == 0 ? 0 : i - 1].get());
      Attach(O::Attachment(&planeSets[i]));
    }
    Attach(O::Attachment(&planeSetWithoutPlanes));

    for (auto& strategy : strategies) Attach(O::Attachment(static_cast<O::IDelete*>(&strategy)));
    for (auto& matrix : matrices) Attach(O::Attachment(static_cast<O::ARefCounted*>(&matrix)));

    const std::uint32_t inertKinds[kInert] = {0, 3, 0x40u, 0x43u};
    for (std::uint32_t kind : inertKinds) {
      O::Attachment inert(&unreachedData);
      inert.mDeleteData = &unreachedDeletable;
      inert.mKind = kind;
      Attach(inert);
    }
  }

  void Attach(const O::Attachment& attachment) {
    attachments.push_back(attachment);
    root.AddAttachment(&attachments.back());
  }
};

template <class T>
Row RowOf(std::int64_t objects, std::int64_t references, std::map<std::string, std::int64_t> otherBases = {}) {
  return {objects * static_cast<std::int64_t>(sizeof(T)), objects, references, std::move(otherBases)};
}

Row BufferRow(std::int64_t buffers, std::int64_t references, std::int64_t bytesEach) {
  return {buffers * bytesEach, buffers, references, {}};
}

class EndToEndWalkTest : public ::testing::Test {
 protected:
  Qel::Devices::VirtualDevice device{kDevicePlanes};
  InstalledDevice installed{&device};
  Scene scene;
  RecordMemory recorder;

  void SetUp() override { WalkObjectImpl<O::ASampleGenerator>::DefaultWalker.Walk(&scene.root, &recorder); }
};

TEST_F(EndToEndWalkTest, EveryRowOfTheTableFollowsFromTheGraph) {
  const std::int64_t pointsInArrays = kContexts * kPointsInUse;
  const std::map<std::string, Row> expected = {
      {"Qel::Objects::ASampleGenerator", RowOf<O::ASampleGenerator>(1, 1)},
      {"Qel::Objects::ARandomGenerator", RowOf<O::ARandomGenerator>(1, 1)},
      {"Qel::Objects::Attachment", RowOf<O::Attachment>(kAttachments, kAttachments)},
      {"Qel::Objects::Image<float>", RowOf<O::Image<float>>(kImages, kImages + 1)},
      // Reached as curve models, and again as the sources of points.
      {"Qel::Objects::Circle<float>", RowOf<O::Circle<float>>(kImages, kImages + kIterators)},
      // The surface of every image and the source of every circle.
      {"Qel::Objects::BoundedPlane<float>", RowOf<O::BoundedPlane<float>>(1, 2 * kImages)},
      {"Qel::Objects::ImageAttribute", RowOf<O::ImageAttribute>(kImages - kTinted, kImages - kTinted)},
      // No walker of its own: its bytes are the attribute's, under the attribute's name.
      {"QduTest::TintAttribute",
       RowOf<O::ImageAttribute>(kTinted, kTinted, {{"Qel::Objects::ImageAttribute", kTinted}})},
      {"Qel::Objects::APrimitiveContext", RowOf<O::APrimitiveContext>(kContexts, kContexts)},
      {"Qel::Objects::PointArray<double>", RowOf<O::PointArray<double>>(kContexts, kContexts)},
      {"Qel::Objects::Point<double>*", BufferRow(kContexts, kContexts, kPointCapacity * 64)},
      {"Qel::Objects::Polyline<double>", RowOf<O::Polyline<double>>(kPolylines, pointsInArrays)},
      {"Qel::vec3<double>*", BufferRow(kPolylines, kPolylines, kVertexCapacity * 24)},
      {"Qel::Objects::SinglePrimitiveIterator", RowOf<O::SinglePrimitiveIterator>(kIterators, kIterators)},
      {"Qel::Objects::Point<float>", RowOf<O::Point<float>>(kIterators, kIterators)},
      {"Qel::Objects::XPlaneSet<double>", RowOf<O::XPlaneSet<double>>(kPlaneSets, kPlaneSets)},
      {"Qel::Objects::XPlaneSet<float>", RowOf<O::XPlaneSet<float>>(1, 1)},
      {"Qel::Objects::XPlane<float>*", BufferRow(kPlaneSets - 1, kPlaneSets, kDevicePlanes * 176)},
      {"Qel::Objects::ALocaleStrategy", RowOf<O::ALocaleStrategy>(kStrategies, kStrategies)},
      {"Qel::Objects::SharedMatrix", RowOf<O::SharedMatrix>(kMatrices, kMatrices)},
  };

  const Table table = Parse(recorder.GetResults().GetBuffer());
  for (const auto& [name, row] : expected) {
    SCOPED_TRACE(name);
    auto found = table.rows.find(name);
    ASSERT_NE(found, table.rows.end());
    EXPECT_EQ(found->second, row);
  }
  for (const auto& [name, row] : table.rows) EXPECT_EQ(expected.count(name), 1u) << "unexpected row " << name;

  Row total;
  for (const auto& [name, row] : expected) {
    total.bytes += row.bytes;
    total.objects += row.objects;
    total.references += row.references;
  }
  EXPECT_EQ(table.total, total);
  EXPECT_GT(total.objects, 300);
  for (std::size_t i = 1; i < table.bytesInOrder.size(); ++i) {
    EXPECT_GE(table.bytesInOrder[i - 1], table.bytesInOrder[i]) << "row " << i;  // largest bytes first
  }
}

TEST_F(EndToEndWalkTest, TheRootIsAtDepthZeroAndEachLevelOneBelowWhatReachedIt) {
  const struct {
    const char* type;
    int rank;  // the deepest level at which it was recorded
  } cases[] = {
      {"Qel::Objects::ASampleGenerator", 0},
      {"Qel::Objects::ARandomGenerator", 1},
      {"Qel::Objects::Attachment", 1},
      {"Qel::Objects::Image<float>", 2},
      {"Qel::Objects::Circle<float>", 4},  // below an iterator's point
      {"Qel::Objects::BoundedPlane<float>", 4},  // below a circle below an image
      {"Qel::Objects::Point<double>*", 4},  // from a point array, recorded after its pop
      {"Qel::Objects::Polyline<double>", 5},  // under the point buffer's push
      {"Qel::vec3<double>*", 6},
      {"Qel::Objects::XPlane<float>*", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(RankOf(recorder, c.type), c.rank);
  }
  EXPECT_EQ(ChildCount(recorder, "Qel::Objects::ASampleGenerator", "Qel::Objects::Attachment"),
            static_cast<std::uint64_t>(kAttachments));
  EXPECT_EQ(ChildCount(recorder, "Qel::Objects::Point<double>*", "Qel::Objects::Polyline<double>"),
            static_cast<std::uint64_t>(kContexts * kPointsInUse));
  EXPECT_EQ(recorder.Depth(), 0);
}

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(EndToEndWalkTest, DotRendersTheTypeGraphWithoutAWarning) {
  int edges = 0;
  for (auto types = recorder.mTypes.GetIterator(); types.Next();) edges += types.Current().mValue->mChildCounts.mCount;

  QduTest::TempFolder folder("qdu-walk");
  const auto input = folder / "types.dot";
  const auto output = folder / "types.svg";
  const auto errors = folder / "dot.err";
  { std::ofstream(input, std::ios::binary) << recorder.GetResultGraph().GetBuffer(); }
  const std::string command =
      "dot -Tsvg '" + input.string() + "' -o '" + output.string() + "' 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  ASSERT_NE(WEXITSTATUS(status), 127) << "Graphviz dot is not on PATH: install the Debian package graphviz";
  EXPECT_EQ(WEXITSTATUS(status), 0) << QduTest::ReadBytes(errors);
  EXPECT_EQ(QduTest::ReadBytes(errors), "");

  const std::string svg = QduTest::ReadBytes(output);
  EXPECT_NE(svg.find("<title>Type Graph</title>"), std::string::npos);
  EXPECT_EQ(CountOf(svg, "class=\"node\""), recorder.mTypes.mCount);
  EXPECT_EQ(CountOf(svg, "class=\"edge\""), edges);
  EXPECT_EQ(recorder.mTypes.mCount, 20);
}

}  // namespace
