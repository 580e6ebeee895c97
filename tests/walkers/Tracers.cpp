// The tracers' walkers and their registration while the program loads.
#include "walkers/Tracers.h"

#include "hierarchy/ClassHierarchy.h"

namespace QduTest {

std::vector<TracerVisit>& TracerVisits() {
  // The one list is shared by all walks and grows until a caller clears it, so visits left from an
  // earlier walk would show up in the next check.
  static std::vector<TracerVisit> visits;
  return visits;
}

std::vector<int> TracedIds() {
  std::vector<int> ids;
  for (const TracerVisit& visit : TracerVisits()) ids.push_back(visit.mId);
  return ids;
}

void ExpectVisits(Qel::Utilities::RecordMemory& r, const std::vector<int>& ids, int depth, const char* referrer) {
  EXPECT_EQ(TracedIds(), ids);
  for (const TracerVisit& visit : TracerVisits()) {
    SCOPED_TRACE(visit.mId);
    EXPECT_EQ(visit.mDepth, depth);
    // Records are compared by address, so `r` must be the recorder that the walk itself used.
    EXPECT_EQ(visit.mReferrer, r.GetTypeData(referrer));
  }
}

namespace {

template <class B>
void NoteVisit(Tracer<B>* tracer, Qel::Utilities::RecordMemory* recorder) {
  const int depth = recorder->Depth();
  // The tracer's own record is on top at depth - 1, so its referrer lies at depth - 2: at depth 2
  // that is mData[0], while at depth 1 nothing lies below.
  TracerVisits().push_back({tracer->mId, depth, depth >= 2 ? recorder->mTypeStack.mData[depth - 2] : nullptr});
}

}  // namespace
}  // namespace QduTest

namespace Qel::Utilities {
namespace {

void RegisterTracers() {
#define QDU_REGISTER_TRACER(Base) RegisterSubClass<Base, QduTest::Tracer<Base>>();
  QDU_FOR_EACH_TRACED_BASE(QDU_REGISTER_TRACER)
#undef QDU_REGISTER_TRACER
}

const LoadTimeRegistrations gTracers(RegisterTracers);

}  // namespace

// The body notes the visit and follows no members, so a walk goes no further through a tracer.
#define QDU_TRACER_TABLE(Base) \
  QDU_MEMBER_TABLE(QduTest::Tracer<Base>) { QduTest::NoteVisit(object, recorder); }
QDU_FOR_EACH_TRACED_BASE(QDU_TRACER_TABLE)
#undef QDU_TRACER_TABLE

}  // namespace Qel::Utilities
