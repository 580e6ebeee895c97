// A small world of the graphics library for the demo's browser: render and
// geometry nodes below a root, and cells of a space partition holding more
// of them, each with a world box of its own.
#pragma once

#include "QelGraphics/GraphicsModel.h"

namespace QduDemo {

class BrowseWorld {
 public:
  BrowseWorld();
  BrowseWorld(const BrowseWorld&) = delete;
  BrowseWorld& operator=(const BrowseWorld&) = delete;

  Qel::Objects::ISpatialNode* Root() { return &mRoot; }

 private:
  Qel::Objects::ISpatialNode mRoot;
  Qel::Graphics::GeometryNode mGround;
  Qel::Graphics::BSPCell mTown;
  Qel::Graphics::GeometryNode mHouse;
  Qel::Graphics::BSPCell mGarden;
  Qel::Graphics::ARenderNode mLamp;
  Qel::Graphics::GeometryNode mTree;
  Qel::Objects::SharedMatrix mMatrix;
};

// The browser on a BrowseWorld, until its window is closed (Browse).
int BrowseSmallWorld();

}  // namespace QduDemo
