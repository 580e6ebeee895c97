// What the device walkers' tests share: a resource that notes the kinds of
// memory it is asked the size of, the check of walks that follow their
// attachments alone, and that of holders whose members reach tracers in a
// given order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace QduTest {

// A device resource that notes which kinds of memory it is asked the size of.
template <class Resource>
struct SizeNoting : Resource {
  std::uint64_t MemorySize(int kind) override {
    mKindsAsked.push_back(kind);
    return Resource::MemorySize(kind);
  }
  std::vector<int> mKindsAsked;
};

// A T with one attachment of tracer 1, walked as a root, records itself with
// its static size, the attachment and the tracer, and nothing else.
template <class T>
void ExpectWalksItsAttachmentsAlone() {
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  Tracer<Qel::Objects::ARefCounted> data(1);
  Qel::Objects::Attachment attachment(&data);
  T object;
  object.AddAttachment(&attachment);
  Qel::Utilities::RecordMemory r;
  Qel::Utilities::WalkObjectImpl<T>().Walk(&object, &r);
  ExpectVisits(r, {1}, 3, "Qel::Objects::Attachment");  // object, attachment, tracer
  const auto* own = Own(r, NameOf<T>());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->mSize, sizeof(T));
  EXPECT_EQ(r.mTypes.mCount, 3);
}

template <class... T>
void ExpectEachWalksItsAttachmentsAlone() {
  (ExpectWalksItsAttachmentsAlone<T>(), ...);
}

// A holder walked as a root whose members reach tracers, with the order in
// which its walk must reach them, one level below the holder.
struct TracedWalk {
  const char* holder;  // its run-time name
  void (*walk)(Qel::Utilities::RecordMemory& r);
  std::vector<int> ids;
};

inline void ExpectTracedWalks(const std::vector<TracedWalk>& walks) {
  for (const TracedWalk& walk : walks) {
    SCOPED_TRACE(walk.holder);
    TracerVisits().clear();
    Qel::Utilities::RecordMemory r;
    walk.walk(r);
    ExpectVisits(r, walk.ids, 2, walk.holder);  // holder, tracer
    const auto* holder = Own(r, walk.holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mCount, 1u);
  }
}

}  // namespace QduTest
