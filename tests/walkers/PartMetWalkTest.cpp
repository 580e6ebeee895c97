// Host classes that hold a walked base of the library twice, one path through
// a class that the library walks and the other through a class of the
// host's own, reached in one walk through an attachment chain to each
// reference-counted part: each part is walked as the deepest class with a
// walker on its own path, at its own part, so that both parts are counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// A reference-counted part of the host's own beside a library object.
struct HostCount : Qel::Objects::ARefCounted {
  int mHostCount = 0;
};
struct CountedMatrix : HostCount, Qel::Objects::SharedMatrix {};
struct MatrixFirst : Qel::Objects::SharedMatrix, HostCount {};
// A render node of the host's own beside a library geometry node: two
// render-node parts.
struct HostRenderNode : Qel::Graphics::ARenderNode {
  int mHostFlags = 0;
};
struct NodePair : HostRenderNode, Qel::Graphics::GeometryNode {};

}  // namespace QduTest

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace O = Qel::Objects;

struct Part {
  O::ARefCounted* met;  // what the attachment holds
  const void* walked;   // the part its walk must be given
  const char* walkedAs;
};

// The names that an object was recorded under, of `candidates`.
std::vector<std::string> RecordedAs(RecordMemory& r, const char* runtimeName,
                                    const std::vector<const char*>& candidates) {
  std::vector<std::string> names;
  for (const char* name : candidates)
    if (Resolved(r, runtimeName, name)) names.push_back(name);
  return names;
}

TEST(PartMetWalkTest, EachReferenceCountedPartOfAHostObjectIsWalkedOnItsOwnPath) {
  CountedMatrix countedMatrix;
  MatrixFirst matrixFirst;
  NodePair nodePair;
  const char* refCounted = NameOf<O::ARefCounted>();
  const char* matrix = NameOf<O::SharedMatrix>();
  const char* renderNode = NameOf<Qel::Graphics::ARenderNode>();
  const char* geometry = NameOf<Qel::Graphics::GeometryNode>();
  auto* hostNode = static_cast<HostRenderNode*>(&nodePair);
  auto* geometryNode = static_cast<Qel::Graphics::GeometryNode*>(&nodePair);
  const struct {
    const char* row;
    const char* runtimeName;
    std::vector<Part> parts;
  } cases[] = {
      {"the host's part at the object's address",
       NameOf<CountedMatrix>(),
       {{static_cast<HostCount*>(&countedMatrix), static_cast<O::ARefCounted*>(static_cast<HostCount*>(&countedMatrix)),
         refCounted},
        {static_cast<O::SharedMatrix*>(&countedMatrix), static_cast<O::SharedMatrix*>(&countedMatrix), matrix}}},
      {"the library's part at the object's address",
       NameOf<MatrixFirst>(),
       {{static_cast<O::SharedMatrix*>(&matrixFirst), static_cast<O::SharedMatrix*>(&matrixFirst), matrix},
        {static_cast<HostCount*>(&matrixFirst), static_cast<O::ARefCounted*>(static_cast<HostCount*>(&matrixFirst)),
         refCounted}}},
      {"two render nodes, one of them a geometry node",
       NameOf<NodePair>(),
       {{static_cast<Qel::Graphics::ARenderNode*>(hostNode), static_cast<Qel::Graphics::ARenderNode*>(hostNode),
         renderNode},
        {static_cast<Qel::Graphics::ARenderNode*>(geometryNode), geometryNode, geometry}}},
  };
  const std::vector<const char*> candidates = {refCounted, matrix, renderNode, geometry};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Each part alone.
    for (const Part& part : c.parts) {
      SCOPED_TRACE(part.walkedAs);
      O::Attachment attachment(part.met);
      O::ISpatialNode holder;
      holder.AddAttachment(&attachment);
      RecordMemory r;
      Walk(&holder, r);
      EXPECT_EQ(RecordedAs(r, c.runtimeName, candidates), std::vector<std::string>{part.walkedAs});
      EXPECT_FALSE(r.AddVisited(part.walked)) << "walked at another part";
    }
    // Both in one walk: two objects counted.
    O::Attachment first(c.parts[0].met);
    O::Attachment second(c.parts[1].met);
    O::ISpatialNode holder;
    holder.AddAttachment(&first);
    holder.AddAttachment(&second);
    RecordMemory r;
    Walk(&holder, r);
    std::uint64_t objects = 0;
    for (const char* name : candidates)
      if (const auto* d = Resolved(r, c.runtimeName, name)) objects += d->mCount;
    EXPECT_EQ(objects, 2u);
  }
}

}  // namespace
