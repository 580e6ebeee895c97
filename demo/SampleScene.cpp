// The sample scene's groups, their attachment chain and the spatial
// partition over them.
#include "demo/SampleScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "QelDevices/Services.h"
#include "QelGraphics/GraphicsModel.h"
#include "walkers/Walkers.h"

namespace QduDemo {

namespace O = Qel::Objects;
namespace G = Qel::Graphics;

namespace {

// Plane sets take their plane count from the first virtual device; a scene
// brings one when the process has none. It is never removed: the list of
// devices does not own it and may be read until the process ends.
int DevicePlaneCount() {
  auto& devices = Qel::Devices::Sys::VirtualDevices();
  if (devices.mCount == 0) devices.Add(new Qel::Devices::VirtualDevice(6));
  return devices.GetAt(0)->PlaneCountSource()->DevicePlaneCount(0);
}

constexpr double kGroupPitch = 10.0;  // groups stand on a grid, one every 10 units
constexpr int kGroupsPerRow = 64;
constexpr int kGroupsPerLeafCell = 4;

struct Box {
  double mMin[3] = {0, 0, 0};
  double mMax[3] = {0, 0, 0};

  static Box Of(const O::ISpatialNode& node) {
    double values[6];
    node.WorldBox(values);
    return Box{{values[0], values[1], values[2]}, {values[3], values[4], values[5]}};
  }
  Box Union(const Box& other) const {
    Box out;
    for (int i = 0; i < 3; ++i) {
      out.mMin[i] = std::min(mMin[i], other.mMin[i]);
      out.mMax[i] = std::max(mMax[i], other.mMax[i]);
    }
    return out;
  }
  void ApplyTo(O::ISpatialNode& node) const {
    node.SetWorldBox(mMin[0], mMin[1], mMin[2], mMax[0], mMax[1], mMax[2]);
  }
};

}  // namespace

// One group: the model objects that the walk reaches through the root's
// attachments, and the render nodes that stand for them in the spatial
// structure. Objects point at one another inside the group and, through
// `previous`, at the group before; nothing here owns what it points to
// except the plane buffer.
struct SampleScene::Group {
  static constexpr int kAttachments = 9;

  // The model.
  O::BoundedPlane<float> plane;
  O::Circle<float> circles[2];
  O::ImageAttribute attribute;
  TintAttribute tint;
  O::Image<float> images[2];
  O::BoundedPlane<double> doublePlane;
  O::CircleArc<double> arc;
  O::ImageAttribute arcAttribute;
  O::Image<double> arcImage;
  O::Polyline<double> polyline;
  O::PointArray<double> samples;
  O::APrimitiveContext samplesContext;
  O::Point<float> marker;
  O::SinglePrimitiveIterator markerIterator;
  std::unique_ptr<O::XPlane<float>[]> devicePlanes;
  O::XPlaneSet<float> clipPlanes;
  O::ALocaleStrategy strategy;
  O::SharedMatrix matrix;
  O::Attachment attachments[kAttachments];

  // The spatial structure.
  G::GroupNode node;
  G::CircleNode<float> circleNodes[2];
  G::PolylineNode<double> polylineNode;
  G::ImageNode2<float> imageNode;
  G::GeometryNode geometry;

  Group(std::uint64_t index, Group* previous, int planeCount) {
    for (auto& circle : circles) circle.SetSource(&plane);
    images[0].SetCurveModel(&circles[0]);
    images[1].SetCurveModel(&circles[1]);
    for (auto& image : images) image.SetSurfaceModel(&plane);
    images[0].SetImageAttr(&attribute);
    images[1].SetImageAttr(&tint);

    arc.SetSource(&doublePlane);
    arcImage.SetCurveModel(&arc);
    arcImage.SetSurfaceModel(&doublePlane);
    arcImage.SetImageAttr(&arcAttribute);

    // A polyline of six vertices in a buffer of eight, continuing from the
    // plane of the group before; three sample points lie on it.
    if (previous) polyline.SetSource(&previous->doublePlane);
    polyline.Vertices().SetCapacity(8);
    for (int v = 0; v < 6; ++v) polyline.Vertices().Add({double(v), double(v % 2), 0.0});
    samples.SetCapacity(4);
    for (int s = 0; s < 3; ++s) {
      O::Point<double> point({0.5 + s, 0.5, 0.0});
      point.SetSource(&polyline);
      samples.Add(point);
    }
    samplesContext.SetPrimitive(&samples);

    marker.SetSource(&circles[1]);
    markerIterator.SetPrimitive(&marker);

    devicePlanes.reset(new O::XPlane<float>[planeCount > 0 ? planeCount : 1]);
    clipPlanes.SetDevicePlanes(devicePlanes.get());

    // The chain of this group's attachments; the first image is attached
    // twice, so its second attachment counts one more reference.
    O::ARefCounted* held[] = {&images[0], &images[1], &arcImage, &samplesContext, &markerIterator,
                              &clipPlanes, &matrix, &images[0]};
    static_assert(std::size(held) + 1 == kAttachments);
    for (std::size_t i = 0; i < std::size(held); ++i) attachments[i] = O::Attachment(held[i]);
    attachments[kAttachments - 1] = O::Attachment(static_cast<O::IDelete*>(&strategy));
    for (int i = 0; i + 1 < kAttachments; ++i) attachments[i].mNext = &attachments[i + 1];

    PlaceNodes(index);
  }

  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  O::Attachment* FirstAttachment() { return &attachments[0]; }
  O::Attachment* LastAttachment() { return &attachments[kAttachments - 1]; }

 private:
  // The group node and its render nodes, on the group's square of the grid.
  void PlaceNodes(std::uint64_t index) {
    const double x = kGroupPitch * static_cast<double>(index % kGroupsPerRow);
    const double y = kGroupPitch * static_cast<double>(index / kGroupsPerRow);
    node.SetWorldBox(x, y, 0, x + 8, y + 8, 2);
    node.SetWorldMatrix(&matrix);
    node.SetClippingPlanes(&clipPlanes);

    for (int i = 0; i < 2; ++i) {
      circleNodes[i].mPrimitive = &circles[i];
      circleNodes[i].SetWorldMatrix(&matrix);
      circleNodes[i].SetWorldBox(x + 4 * i, y, 0, x + 4 * i + 4, y + 4, 0);
    }
    polylineNode.mPrimitive = &polyline;
    polylineNode.SetWorldBox(x, y + 4, 0, x + 6, y + 5, 0);
    imageNode.SetImage(&images[0]);
    imageNode.SetFlags(G::ARenderNode::kConsolidated);
    imageNode.SetWorldBox(x, y, 0, x + 4, y + 4, 1);
    geometry.SetClippingPlanes(&clipPlanes);
    geometry.SetWorldMatrix(&matrix);
    if (index % 5 == 4) geometry.SetFlags(G::ARenderNode::kHidden);
    geometry.SetWorldBox(x + 1, y + 5, 0, x + 8, y + 8, 2);

    G::ARenderNode* children[] = {&circleNodes[0], &circleNodes[1], &polylineNode, &imageNode, &geometry};
    for (G::ARenderNode* child : children) node.AddSpatialChild(child);
  }
};

// Partitions a run of groups into a binary tree of cells: a run of up to
// four groups makes a leaf cell holding their group nodes; a longer run an
// interior cell whose two children split it in halves.
class SampleScene::CellBuilder {
 public:
  explicit CellBuilder(SampleScene& scene) : mScene(scene) {}

  struct Built {
    G::BSPCell* mCell;
    Box mBox;
    G::ISpatialCell::Statistics mStatistics;
  };

  Built Build(std::size_t first, std::size_t count) {
    auto owned = std::make_unique<G::BSPCell>();
    G::BSPCell* cell = owned.get();
    mScene.mCells.push_back(std::move(owned));

    Built built{cell, {}, {}};
    G::ISpatialCell::Statistics& statistics = built.mStatistics;
    if (count <= kGroupsPerLeafCell) {
      built.mBox = Box::Of(mScene.mGroups[first]->node);
      for (std::size_t i = first; i < first + count; ++i) {
        G::GroupNode& node = mScene.mGroups[i]->node;
        cell->mNodes.Add(&node);
        built.mBox = built.mBox.Union(Box::Of(node));
      }
      statistics.mMemberCount = static_cast<int>(count);
      statistics.mTotalMemberCount = static_cast<int>(count);
      statistics.mTotalLeafCellCount = 1;
      statistics.mIsLeaf = true;
    } else {
      const std::size_t half = count / 2;
      const Built low = Build(first, half);
      const Built high = Build(first + half, count - half);
      cell->mFirstChild = low.mCell;
      cell->mSecondChild = high.mCell;
      built.mBox = low.mBox.Union(high.mBox);
      statistics.mTotalMemberCount = low.mStatistics.mTotalMemberCount + high.mStatistics.mTotalMemberCount;
      statistics.mTotalInteriorCellCount =
          1 + low.mStatistics.mTotalInteriorCellCount + high.mStatistics.mTotalInteriorCellCount;
      statistics.mTotalLeafCellCount = low.mStatistics.mTotalLeafCellCount + high.mStatistics.mTotalLeafCellCount;
      statistics.mIsLeaf = false;
      statistics.mChildCount = 2;
    }
    // The share of the scene's groups that fall in the cell, and what
    // testing them costs: a probability per member.
    statistics.mGeometricProbability =
        static_cast<float>(statistics.mTotalMemberCount) / static_cast<float>(mScene.mGroups.size());
    statistics.mTotalProbabilityCost =
        statistics.mGeometricProbability * static_cast<float>(statistics.mTotalMemberCount);
    cell->SetStatistics(statistics);
    built.mBox.ApplyTo(*cell);
    return built;
  }

 private:
  SampleScene& mScene;
};

SampleScene::SampleScene(std::uint64_t objects) {
  const double wanted = objects > kRootObjects ? static_cast<double>(objects - kRootObjects) : 0.0;
  const auto groups = std::max<std::uint64_t>(1, std::llround(wanted / static_cast<double>(kObjectsPerGroup)));
  const int planeCount = DevicePlaneCount();

  mGroups.reserve(groups);
  for (std::uint64_t g = 0; g < groups; ++g) {
    mGroups.push_back(std::make_unique<Group>(g, g ? mGroups.back().get() : nullptr, planeCount));
  }
  LinkAttachments();

  const CellBuilder::Built top = CellBuilder(*this).Build(0, mGroups.size());
  mRoot.AddSpatialChild(top.mCell);
  top.mBox.ApplyTo(mRoot);
}

SampleScene::~SampleScene() = default;

// One chain through every group, linked directly: appending one by one would
// walk the whole chain for each attachment.
void SampleScene::LinkAttachments() {
  for (std::size_t g = 0; g + 1 < mGroups.size(); ++g) {
    mGroups[g]->LastAttachment()->mNext = mGroups[g + 1]->FirstAttachment();
  }
  mRoot.SetAttachments(mGroups.front()->FirstAttachment());
}

void SampleScene::Walk(Qel::Utilities::RecordMemory* recorder) {
  Qel::Utilities::WalkObjectImpl<O::ISpatialNode>::DefaultWalker.Walk(&mRoot, recorder);
}

namespace {

template <class T>
void WalkAsItsOwnType(T& object, Qel::Utilities::RecordMemory* recorder) {
  Qel::Utilities::WalkObjectImpl<T>::DefaultWalker.Walk(&object, recorder);
}

}  // namespace

void SampleScene::WalkRenderNodes(Qel::Utilities::RecordMemory* recorder) {
  for (const auto& group : mGroups) {
    WalkAsItsOwnType(group->node, recorder);
    for (auto& circleNode : group->circleNodes) WalkAsItsOwnType(circleNode, recorder);
    WalkAsItsOwnType(group->polylineNode, recorder);
    WalkAsItsOwnType(group->imageNode, recorder);
    WalkAsItsOwnType(group->geometry, recorder);
  }
}

std::uint64_t RecordedObjects(const Qel::Utilities::RecordMemory& recorder) {
  std::uint64_t objects = 0;
  for (int i = 0; i < recorder.mTypes.mCount; ++i) {
    const Qel::Utilities::RecordMemory::TypeData* data = recorder.mTypes.GetAt(i)->mValue;
    if (!data) continue;
    for (int j = 0; j < data->mResolved.mCount; ++j) objects += data->mResolved.GetAt(j)->mValue.mCount;
  }
  return objects;
}

std::uint64_t SampleScene::SpatialNodeCount() const {
  constexpr std::uint64_t kNodesPerGroup = 6;  // the group node and its five render nodes
  return kNodesPerGroup * mGroups.size() + mCells.size();
}

}  // namespace QduDemo
