// Tracers: classes of the walked world that the library knows nothing of. This
// program registers Tracer<B> as a subclass of B while it loads, the way
// another module of the host may, so that the library's dispatch through a
// pointer to B walks a tracer with the tracer's own walker, which notes every
// visit: the order in which a walk reaches objects, and what reached them.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "walkers/Walkers.h"

#include "walkers/EffectTracedBases.h"

namespace QduTest {

template <class Base>
struct Tracer : Base {
  explicit Tracer(int id = 0) : mId(id) {}
  // A tracer of a base that is built from arguments.
  template <class... Args>
  explicit Tracer(int id, Args&&... args) : Base(std::forward<Args>(args)...), mId(id) {}
  int mId;
};

// One first visit of a tracer: its id, the depth at which its walker ran
// (its own record pushed) and the record below its own on the type stack,
// that of the object or buffer that reached it (null at the root).
struct TracerVisit {
  int mId;
  int mDepth;
  const Qel::Utilities::RecordMemory::TypeData* mReferrer;
};

// Every visit since the last clear, in walk order.
std::vector<TracerVisit>& TracerVisits();
std::vector<int> TracedIds();

// Expects the tracers `ids` visited in that order, each at `depth` and
// reached from the record of `referrer`.
void ExpectVisits(Qel::Utilities::RecordMemory& r, const std::vector<int>& ids, int depth, const char* referrer);

// The bases of the device library's walks with a tracer, as X(Base) rows.
#define QDU_FOR_EACH_DEVICE_TRACED_BASE(X)                                                                      \
  X(Qel::Devices::AAtlas) X(Qel::Devices::ATextureDesc) X(Qel::Devices::ARenderTexture) X(Qel::Devices::LODTexture) \
  X(Qel::Devices::IBaseRaster) X(Qel::Devices::ADeviceBuffer) X(Qel::Devices::AVertexFormat)                      \
  X(Qel::Devices::AVertexBuffer) X(Qel::Devices::AIndexBuffer) X(Qel::Devices::VertexBufferSet)                   \
  X(Qel::Devices::IRenderGeom) X(Qel::Devices::SimpleMesh) X(Qel::Devices::MultiMesh) X(Qel::Devices::GeomInstance) \
  X(Qel::Devices::EffectInstance) X(Qel::Objects::SharedMatrix) X(Qel::Objects::APlaneSetBase)                     \
  X(Qel::Graphics::ConsolidationItem) X(Qel::Devices::ACreationParameters) X(Qel::Devices::ARasterizerState)      \
  X(Qel::Devices::ADepthStencilState) X(Qel::Devices::ABlendState) X(Qel::Devices::TextureInstance)               \
  X(Qel::Devices::SamplePointSet<Qel::vec3<float>>) X(Qel::Devices::AShadower) X(Qel::Devices::ShadeFragment)     \
  X(Qel::Devices::ASamplePointSelector<Qel::vec3<float>>) X(Qel::Devices::ASamplePointModifier<Qel::vec3<float>>) \
  X(Qel::Objects::ASampleGenerator)

// The bases with a tracer registered under them, one each, as X(Base) rows.
#define QDU_FOR_EACH_TRACED_BASE(X)                                                                      \
  X(Qel::Objects::ARefCounted) X(Qel::Objects::IDelete) X(Qel::Objects::APrimitive) X(Qel::Objects::ISpatialNode) \
  X(Qel::Objects::Curve<float>) X(Qel::Objects::Surface<float>) X(Qel::Objects::ImageAttribute)                 \
  X(Qel::Objects::ARandomGenerator)                                                                             \
  X(Qel::Graphics::ARenderNode) X(Qel::Graphics::ISpatialCell) X(Qel::Graphics::BaseBucketKey)                  \
  X(Qel::Graphics::ConsolidationBucket) X(Qel::Graphics::NodeAttachment) X(Qel::Graphics::IChangePacket)        \
  QDU_FOR_EACH_DEVICE_TRACED_BASE(X) QDU_FOR_EACH_TRACED_GRAPHICS_BASE(X)        \
  QDU_FOR_EACH_EFFECT_TRACED_BASE(X)

// The further bases that the graphics walkers reach objects through (the
// shared matrix, effect instance and vertex format are in the device list).
#define QDU_FOR_EACH_TRACED_GRAPHICS_BASE(X)                                                           \
  X(Qel::Objects::ALocale) X(Qel::Objects::IWorld) X(Qel::Devices::IRenderItem)                        \
  X(Qel::Devices::GraphicScheme) X(Qel::Graphics::ClientTraversalState)                                \
  X(Qel::Graphics::LODConsolidationNode) X(Qel::Graphics::AOccurrenceItemBin)

#define QDU_IS_TRACED(Base) || std::is_same_v<B, Base>
template <class B>
inline constexpr bool kTraced = false QDU_FOR_EACH_TRACED_BASE(QDU_IS_TRACED);
#undef QDU_IS_TRACED

}  // namespace QduTest

namespace Qel::Utilities {

template <class B>
struct IsWalked<QduTest::Tracer<B>> : std::true_type {};

#define QDU_TRACER_WALKER(Base)                                                                \
  template <>                                                                                 \
  void WalkObjectImpl<QduTest::Tracer<Base>>::WalkObject(QduTest::Tracer<Base>*, RecordMemory*, \
                                                        std::uint64_t&);
QDU_FOR_EACH_TRACED_BASE(QDU_TRACER_WALKER)
#undef QDU_TRACER_WALKER

}  // namespace Qel::Utilities
