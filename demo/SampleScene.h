// A sample scene of the Qel object model, built from the platform's stand-ins
// for the demo host and the benchmarks.
//
// The scene is a run of groups below one root, a spatial node. Each group is
// one small drawing: images over circles, an arc and bounded planes, a
// polyline with sample points on it, a marker point with its iterator, clip
// planes in device form, a locale strategy and a shared matrix. The root's
// attachment chain carries every group's objects, so a memory walk from the
// root reaches all of them; later groups refer back to objects of earlier
// ones, as a real scene shares its pieces. The root's spatial children are a
// binary space partition of cells whose members are one group node per
// group, with render nodes for the group's circles, polyline, image and
// geometry below it: what a scene browser shows. The render nodes are not
// reached by the walk from the root; the host walks them as roots of their
// own (WalkRenderNodes), where they meet the primitives the first walk
// recorded.
//
// A scene owns all its objects and frees them when it goes. Build, walk and
// browse it on one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "QelObjects/ObjectModel.h"
#include "recorder/RecordMemory.h"

namespace QduDemo {

// An attribute class of the host, without a walker of its own: the walk
// records it under its own name, reached through ImageAttribute.
struct TintAttribute : Qel::Objects::ImageAttribute {
  float mTint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
};

class SampleScene {
 public:
  // What the walk records per group, and for the root.
  static constexpr std::uint64_t kObjectsPerGroup = 31;
  static constexpr std::uint64_t kRootObjects = 1;

  // A scene whose walk records about `objects` objects: the nearest whole
  // number of groups, at least one.
  explicit SampleScene(std::uint64_t objects);
  ~SampleScene();
  SampleScene(const SampleScene&) = delete;
  SampleScene& operator=(const SampleScene&) = delete;

  // The root of the walk and of the spatial structure.
  Qel::Objects::ISpatialNode* Root() { return &mRoot; }

  // Walks the scene from its root into `recorder` with the library's walker
  // of the root's type.
  void Walk(Qel::Utilities::RecordMemory* recorder);

  // What walking each group's group node and render nodes records, after
  // the walk from the root: the nodes themselves, whose primitives, images
  // and matrices that walk has recorded already.
  static constexpr std::uint64_t kRenderObjectsPerGroup = 6;

  // Walks every group's group node and render nodes into `recorder`, each
  // with the library's walker of its own type.
  void WalkRenderNodes(Qel::Utilities::RecordMemory* recorder);
  std::uint64_t RenderObjectCount() const { return kRenderObjectsPerGroup * GroupCount(); }

  std::uint64_t GroupCount() const { return mGroups.size(); }
  // The objects that a walk into an empty recorder records.
  std::uint64_t ObjectCount() const { return kRootObjects + kObjectsPerGroup * GroupCount(); }
  // Render nodes and cells below the root.
  std::uint64_t SpatialNodeCount() const;
  std::uint64_t CellCount() const { return mCells.size(); }

 private:
  struct Group;
  class CellBuilder;

  void LinkAttachments();

  Qel::Objects::ISpatialNode mRoot;
  std::vector<std::unique_ptr<Group>> mGroups;
  std::vector<std::unique_ptr<Qel::Objects::ISpatialNode>> mCells;
};

// The objects that a recorder holds: first visits, summed over every type and
// every static name through which its objects were reached (the objects
// column of the table report's total line).
std::uint64_t RecordedObjects(const Qel::Utilities::RecordMemory& recorder);

}  // namespace QduDemo
