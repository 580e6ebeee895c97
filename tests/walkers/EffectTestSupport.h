// What the effect walks' tests share: the type code of a parameter, the
// name of a values block, and tracers.
//
// Tracers of the effect system's walks: classes of the walked world, one
// derived from each base below, that the library knows nothing of. While an
// EffectTracerRegistrations object lives, each EffectTracer<B> stands in B's
// subclass list, so that a dispatch through B walks a tracer with a walker
// that notes the visit in TracerVisits() (walkers/Tracers.h), as the tracers
// of that header do. They are put in the lists for one test at a time and
// taken out again, so that the lists the library filled at load are as it
// left them for every other test of this program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hierarchy/TestSupport.h"
#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

using EType = Qel::Devices::AParameter::EType;

inline constexpr const char* kValuesBlock = "Qel::Devices::ParameterValues";

template <class T>
const char* NameOf() {
  return rtti::ReadableNameOf<T>();
}

// The visits after the first `before` ones, which are dropped, as
// ExpectVisits expects them.
inline void ExpectVisitsAfter(Qel::Utilities::RecordMemory& r, std::size_t before, const std::vector<int>& ids,
                              int depth, const char* referrer) {
  std::vector<TracerVisit>& visits = TracerVisits();
  ASSERT_GE(visits.size(), before);
  visits.erase(visits.begin(), visits.begin() + static_cast<std::ptrdiff_t>(before));
  ExpectVisits(r, ids, depth, referrer);
}

template <class Base>
struct EffectTracer : Base {
  template <class... Args>
  explicit EffectTracer(int id, Args&&... args) : Base(std::forward<Args>(args)...), mId(id) {}
  int mId;
};

inline void NoteEffectTracerVisit(int id, Qel::Utilities::RecordMemory* recorder) {
  const int depth = recorder->Depth();
  TracerVisits().push_back({id, depth, depth >= 2 ? recorder->mTypeStack.mData[depth - 2] : nullptr});
}

// The bases with an effect tracer, as X(Base) rows.
#define QDU_FOR_EACH_EFFECT_TRACED_BASE(X)                                                                       \
  X(Qel::Devices::TextureInstance) X(Qel::Devices::ASamplerState) X(Qel::Devices::IBaseRaster)                   \
  X(Qel::Devices::IRenderEffect) X(Qel::Devices::EffectInstance) X(Qel::Devices::IEffectData)                    \
  X(Qel::Devices::OverrideDeviceState) X(Qel::Devices::AParameterSet) X(Qel::Devices::AParameter)                \
  X(Qel::Devices::InParameter) X(Qel::Devices::OutParameter) X(Qel::Devices::AParamDesc)                         \
  X(Qel::Devices::ATextureDesc) X(Qel::Devices::AVertexFormat) X(Qel::Objects::UString)                          \
  X(Qel::Devices::KeywordList) X(Qel::Devices::FromXmlCallback) X(Qel::Devices::AFragment)                       \
  X(Qel::Devices::ABaseImplementation) X(Qel::Devices::IParameterActivationTarget)                               \
  X(Qel::Devices::SourceImplementation::SourceList) X(Qel::Devices::SourceImplementation::DeclarationList)       \
  X(Qel::Devices::AFragmentInstance) X(Qel::Devices::LightInstance) X(Qel::Devices::LightSet)                    \
  X(Qel::Devices::OITInstance)

}  // namespace QduTest

namespace Qel::Utilities {

template <class B>
struct IsWalked<QduTest::EffectTracer<B>> : std::true_type {};

#define QDU_EFFECT_TRACER_TABLE(Base)                                                                     \
  template <>                                                                                            \
  inline void WalkObjectImpl<QduTest::EffectTracer<Base>>::WalkObject(QduTest::EffectTracer<Base>* object, \
                                                                      RecordMemory* recorder, std::uint64_t&) { \
    QduTest::NoteEffectTracerVisit(object->mId, recorder);                                                \
  }
QDU_FOR_EACH_EFFECT_TRACED_BASE(QDU_EFFECT_TRACER_TABLE)
#undef QDU_EFFECT_TRACER_TABLE

}  // namespace Qel::Utilities

namespace QduTest {

// EffectTracer<B> in B's subclass list for the life of the object: appended
// as a registration row would append it, and taken off the end again.
template <class B>
class TracedBase {
 public:
  TracedBase() { Qel::Utilities::RegisterSubClass<B, EffectTracer<B>>(); }
  ~TracedBase() {
    auto& list = H<B>::mSubClassList->mList;
    if (list.mCount > 0 && list.mData[list.mCount - 1].mCast == &H<B>::template SubClassCast<EffectTracer<B>>) {
      --list.mCount;
    }
  }
  TracedBase(const TracedBase&) = delete;
  TracedBase& operator=(const TracedBase&) = delete;
};

struct NoTracedBase {};

// Every effect tracer in its base's list, for one test.
#define QDU_TRACED_BASE(Base) TracedBase<Base>,
using EffectTracerRegistrations = std::tuple<QDU_FOR_EACH_EFFECT_TRACED_BASE(QDU_TRACED_BASE) NoTracedBase>;
#undef QDU_TRACED_BASE

}  // namespace QduTest
