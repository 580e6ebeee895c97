// The demo's small world: the ground below the root, and a town cell with a
// house and a garden cell of a lamp and a tree.
#include "BrowseWorld.h"

#include "Browse.h"

namespace QduDemo {

namespace G = Qel::Graphics;

namespace {

// The counts are stored as given, not worked out from children, so a change to the tree must be
// repeated in the calls; only probability and cost follow from the leaf flag.
G::ISpatialCell::Statistics CellStatistics(int members, int total, int interior, int leaves, bool leaf, int children) {
  G::ISpatialCell::Statistics statistics;
  statistics.mMemberCount = members;
  statistics.mTotalMemberCount = total;
  statistics.mTotalInteriorCellCount = interior;
  statistics.mTotalLeafCellCount = leaves;
  statistics.mGeometricProbability = leaf ? 0.25f : 1.0f;
  statistics.mTotalProbabilityCost = leaf ? 0.5f : 2.25f;
  statistics.mIsLeaf = leaf;
  statistics.mChildCount = children;
  return statistics;
}

}  // namespace

BrowseWorld::BrowseWorld() {
  // World boxes are written out by hand, each lying within its parent's box.
  mRoot.SetWorldBox(-10, -10, 0, 10, 10, 4);
  mGround.SetWorldBox(-10, -10, 0, 10, 10, 0.1);
  mTown.SetWorldBox(0, 0, 0, 8, 6, 4);
  // House and garden are the two members, and the garden's own two bring the total to 4; the town
  // is the one interior cell, the garden the one leaf.
  mTown.SetStatistics(CellStatistics(2, 4, 1, 1, false, 1));
  mHouse.SetWorldBox(1, 1, 0, 3, 4, 3);
  mHouse.SetWorldMatrix(&mMatrix);
  mGarden.SetWorldBox(4, 0, 0, 8, 6, 4);
  mGarden.SetStatistics(CellStatistics(2, 2, 0, 1, true, 0));
  mLamp.SetWorldBox(5, 5, 0, 5.25, 5.25, 2.5);
  mLamp.SetFlags(G::ARenderNode::kHidden);
  mTree.SetWorldBox(6, 1, 0, 7, 2, 4);
  mTree.SetFlags(G::ARenderNode::kConsolidated);

  mRoot.AddSpatialChild(&mGround);
  mRoot.AddSpatialChild(&mTown);
  mTown.AddSpatialChild(&mHouse);
  mTown.AddSpatialChild(&mGarden);
  mGarden.AddSpatialChild(&mLamp);
  mGarden.AddSpatialChild(&mTree);
}

int BrowseSmallWorld() {
  // A local is enough, since Browse destroys its dialog before returning.
  BrowseWorld world;
  return Browse({world.Root()});
}

}  // namespace QduDemo
