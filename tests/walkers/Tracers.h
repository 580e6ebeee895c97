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

// The bases with a tracer registered under them, one each, as X(Base) rows.
#define QDU_FOR_EACH_TRACED_BASE(X)                                                                      \
  X(Qel::Objects::ARefCounted) X(Qel::Objects::IDelete) X(Qel::Objects::APrimitive) X(Qel::Objects::ISpatialNode) \
  X(Qel::Objects::Curve<float>) X(Qel::Objects::Surface<float>) X(Qel::Objects::ImageAttribute)                 \
  X(Qel::Objects::ARandomGenerator)                                                                             \
  X(Qel::Graphics::ARenderNode) X(Qel::Graphics::ISpatialCell) X(Qel::Graphics::BaseBucketKey)                  \
  X(Qel::Graphics::ConsolidationBucket) X(Qel::Graphics::NodeAttachment) X(Qel::Graphics::IChangePacket)     \
  QDU_FOR_EACH_EFFECT_TRACED_BASE(X)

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
