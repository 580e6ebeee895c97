// The value walks of effect parameters: one parameter's value given its type
// code and array size (IWalkObject::RecordValue), and the values block of an
// effect instance with each value it holds (IWalkObject::WalkParameterValues),
// with the block's own walker, which records it with a size its caller gives.
//
// A value is an array of plain elements, recorded as one buffer of its own
// under the name of the element pointer type, or an object, walked by its
// run-time type. Which one, and of what type, the type code says: one table,
// below, read by both walks. The block knows fewer types than a parameter
// does, so the table also says which codes the block's walk reads, and
// through which accessor of the block.
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using Qel::Devices::ParameterValues;

namespace {

// How the values of one type code are recorded.
struct ValueCode {
  int mCode;
  // Records a value of `count` elements at `value` (an object value ignores
  // the count); null for a code whose values are never recorded.
  void (*mRecord)(void* value, int count, RecordMemory* recorder);
  // The block's value of parameter `index` for this code; null for a code
  // that the block's walk skips.
  void* (*mBlockValue)(const ParameterValues& values, int index);
};

template <class E>
void RecordElements(void* value, int count, RecordMemory* recorder) {
  RecordArray(recorder, static_cast<const E*>(value), BufferBytes(count, sizeof(E)));
}

template <class X>
void WalkObjectValue(void* value, int, RecordMemory* recorder) {
  WalkByDynamicType<X>(static_cast<X*>(value), recorder);
}

template <auto Accessor>
void* BlockValue(const ParameterValues& values, int index) {
  return (values.*Accessor)(index);
}

// The type that a block's accessor answers a pointer to.
template <auto Accessor>
using AccessedType = std::remove_pointer_t<std::invoke_result_t<decltype(Accessor), const ParameterValues&, int>>;

// The kinds of row. An array or object that the block holds too is read
// there through its accessor, whose type is the one a parameter's value has.
// Only these kinds make rows, so a row that the block reads always records
// and the block's walk calls its record unchecked.
template <class E>
constexpr ValueCode ArrayOf(int code) {
  return {code, &RecordElements<E>, nullptr};
}
template <auto Accessor>
constexpr ValueCode BlockArray(int code) {
  return {code, &RecordElements<AccessedType<Accessor>>, &BlockValue<Accessor>};
}
template <class X>
constexpr ValueCode ObjectOf(int code) {
  return {code, &WalkObjectValue<X>, nullptr};
}
template <auto Accessor>
constexpr ValueCode BlockObject(int code) {
  return {code, &WalkObjectValue<AccessedType<Accessor>>, &BlockValue<Accessor>};
}
constexpr ValueCode Ignored(int code) { return {code, nullptr, nullptr}; }

using PV = ParameterValues;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

// Codes 2 to 49; every other code is ignored. `long long` is the 64-bit
// integer of code 4.
constexpr ValueCode kValueCodes[] = {
    BlockArray<&PV::AsBoolArray>(2),
    BlockArray<&PV::AsIntArray>(3),
    ArrayOf<long long>(4),
    BlockArray<&PV::AsFloatArray>(5),
    BlockArray<&PV::AsFloat2Array>(6),
    BlockArray<&PV::AsFloat3Array>(7),
    BlockArray<&PV::AsFloat4Array>(8),
    BlockArray<&PV::AsMatrixArray>(9),
    BlockArray<&PV::AsMatrixArray>(10),  // as 9
    BlockArray<&PV::AsFloat3Array>(11),  // as 7
    BlockArray<&PV::AsFloat4Array>(12),  // as 8
    BlockObject<&PV::AsTexture>(13),
    BlockObject<&PV::AsTexture>(14),
    BlockObject<&PV::AsTexture>(15),
    BlockObject<&PV::AsTexture>(16),
    BlockObject<&PV::AsSampler>(17),
    Ignored(18),
    ObjectOf<O::ARefCounted>(19),
    ObjectOf<O::KString>(20),
    BlockArray<&PV::AsIntArray>(21),   // as 3
    BlockArray<&PV::AsBoolArray>(22),  // as 2
    ObjectOf<O::KString>(23),          // as 20
    ArrayOf<O::_Box2>(24),
    ObjectOf<D::IRenderCamera>(25),
    ObjectOf<D::GraphicScheme>(26),
    ObjectOf<O::IWorld>(27),
    ObjectOf<D::StateSetter>(28),
    ObjectOf<D::ExtendedStateSetter>(29),
    ObjectOf<D::EffectInstance>(30),
    Ignored(31),
    ObjectOf<D::ATarget>(32),
    ObjectOf<O::_ArrayList<O::UString*, O::NoLifetime<O::UString*>>>(33),
    Ignored(34),
    Ignored(35),
    Ignored(36),
    Ignored(37),
    Ignored(38),
    Ignored(39),
    ArrayOf<O::SBox3>(40),
    BlockArray<&PV::AsInt2Array>(41),
    BlockArray<&PV::AsInt3Array>(42),
    BlockArray<&PV::AsInt4Array>(43),
    Ignored(44),
    ArrayOf<double>(45),
    ArrayOf<Qel::vec2<double>>(46),
    ArrayOf<Qel::vec3<double>>(47),
    ArrayOf<Qel::vec4<double>>(48),
    BlockArray<&PV::AsUintArray>(49),
};

constexpr int kFirstCode = 2;
constexpr int kCodeCount = static_cast<int>(std::size(kValueCodes));

constexpr bool RowsStandAtTheirCodes() {
  for (int i = 0; i < kCodeCount; ++i) {
    if (kValueCodes[i].mCode != kFirstCode + i) return false;
  }
  return kCodeCount == 48;
}
static_assert(RowsStandAtTheirCodes(), "one row per code from 2 to 49, in code order");

// The row of a code, or null for a code outside the table.
const ValueCode* RowOf(Qel::Devices::AParameter::EType type) {
  const int index = static_cast<int>(type) - kFirstCode;
  return index >= 0 && index < kCodeCount ? &kValueCodes[index] : nullptr;
}

// The elements of a value of the given array size: 0 stands for a single
// value, and so does a negative size, which has no elements to count.
int ElementCount(int arraySize) { return arraySize > 0 ? arraySize : 1; }

// The storage of a values block per parameter of its set.
constexpr std::uint64_t kBlockBytesPerParameter = 9;

}  // namespace

void IWalkObject::RecordValue(void* value, Qel::Devices::AParameter::EType type, int arraySize,
                              RecordMemory* recorder) {
  const ValueCode* row = RowOf(type);
  if (row && row->mRecord) row->mRecord(value, ElementCount(arraySize), recorder);
}

// The block is recorded, and its values recorded after it, whether or not it
// was met before: a repeat counts one more reference to the block and to
// each of its value arrays. The values are recorded after the block's type
// is popped, as references of the caller's type. Without a set the block is
// recorded with its own size and has no parameters to read values for.
void IWalkObject::WalkParameterValues(ParameterValues* values, Qel::Devices::AParameterSet* set,
                                      RecordMemory* recorder) {
  const int count = set ? set->Count() : 0;
  WalkObjectImpl<ParameterValues>::WalkWithSize(recorder, values,
                                                sizeof(ParameterValues) + BufferBytes(count, kBlockBytesPerParameter));
  if (!values || !set) return;
  for (int i = count - 1; i >= 0; --i) {
    if (!values->HasValue(i)) continue;
    Qel::Devices::AParameter* parameter = (*set)[i];
    if (!parameter) continue;
    const ValueCode* row = RowOf(parameter->Type());
    if (!row || !row->mBlockValue) continue;
    row->mRecord(row->mBlockValue(*values, i), ElementCount(parameter->ArraySize()), recorder);
  }
}

template <>
void WalkObjectImpl<ParameterValues>::WalkWithSize(RecordMemory* recorder, ParameterValues* values,
                                                   std::uint64_t size) {
  if (!values) return;
  const char* staticName = rtti::ReadableNameOf<ParameterValues>();
  const char* runtimeName = RuntimeReadableName(values);
  const bool first = recorder->AddVisited(values);
  if (first) {
    recorder->Push(runtimeName);
    recorder->Pop();
  }
  recorder->RecordObject(runtimeName, staticName, size, sizeof(ParameterValues), first);
}

template <>
void WalkObjectImpl<ParameterValues>::Walk(void* object, RecordMemory* recorder) const {
  WalkWithSize(recorder, static_cast<ParameterValues*>(object), sizeof(ParameterValues));
}

}  // namespace Qel::Utilities
