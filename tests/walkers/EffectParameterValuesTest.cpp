// The parameter value walks: IWalkObject::RecordValue and
// IWalkObject::WalkParameterValues over every type code, the element counts
// they take from an array size, the order and the depth at which a values
// block's values are recorded, repeats of a block, and the walk of the block
// itself with a size its caller gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "walkers/EffectTestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

// A class of the host derived from a walked class, with no walker of its own:
// met through a pointer to X, it is recorded under its own name and X's.
template <class X>
struct Local : X {};

// A parameter that notes, in the order asked, the index it was given
// whenever its type is asked for.
class NotingParameter : public D::AParameter {
 public:
  NotingParameter(int index, std::vector<int>* asked) : mIndex(index), mAsked(asked) {}
  EType Type() override {
    mAsked->push_back(mIndex);
    return D::AParameter::Type();
  }

 private:
  int mIndex;
  std::vector<int>* mAsked;
};

// A parameter set that owns its parameters' buffer.
class ParameterSet {
 public:
  explicit ParameterSet(std::vector<D::AParameter*> parameters) : mParameters(std::move(parameters)) {
    const int count = static_cast<int>(mParameters.size());
    mSet.SetParameters({mParameters.data(), count, count});
  }
  D::AParameterSet* Set() { return &mSet; }

 private:
  std::vector<D::AParameter*> mParameters;
  D::AParameterSet mSet;
};

class ParameterValueWalksTest : public ::testing::Test {
 protected:
  void SetUp() override { TracerVisits().clear(); }
  RecordMemory r;
};

// ---- The table of type codes. -----------------------------------------------

// The objects that the object codes point to, each of a class of the host.
struct ObjectValues {
  Local<D::TextureInstance> texture;
  Local<D::ASamplerState> sampler;
  Local<O::ARefCounted> refCounted;
  O::KString string;  // no virtual functions: recorded under its own name
  Local<D::IRenderCamera> camera;
  Local<D::GraphicScheme> scheme;
  Local<O::IWorld> world;
  Local<D::StateSetter> setter;
  Local<D::ExtendedStateSetter> extendedSetter;
  Local<D::EffectInstance> instance;
  Local<D::ATarget> target;
  Local<O::_ArrayList<O::UString*, O::NoLifetime<O::UString*>>> names;
};

// What a value of a code is recorded as: nothing, an array of elements of a
// size under a name, or an object walked through the walker of its class.
struct Recorded {
  const char* name;          // null: nothing
  std::uint64_t elementSize;  // 0: an object, named by its class
  void* (*object)(ObjectValues&);
  const char* objectType;
  const char* objectClass;
};

constexpr Recorded kNothing{nullptr, 0, nullptr, nullptr, nullptr};

Recorded ArrayOf(const char* name, std::uint64_t elementSize) { return {name, elementSize, nullptr, nullptr, nullptr}; }

// An object value: the member of ObjectValues that it is, met through a
// pointer to X.
template <class X, auto Member>
Recorded ObjectOf() {
  using Held = std::remove_reference_t<decltype(std::declval<ObjectValues&>().*Member)>;
  return {"", 0, [](ObjectValues& values) -> void* { return &(values.*Member); }, NameOf<Held>(), NameOf<X>()};
}

struct CodeRow {
  int code;
  Recorded recordValue;
  bool walkParameterValues;  // the block's walk records it as RecordValue does; else skips it
};

// The codes as the device library defines them, with the element types'
// names as g++ writes them.
std::vector<CodeRow> CodeRows() {
  const Recorded matrices = ArrayOf("Qel::mat4<float>*", 64);
  const Recorded textures = ObjectOf<D::TextureInstance, &ObjectValues::texture>();
  const Recorded strings = ObjectOf<O::KString, &ObjectValues::string>();
  std::vector<CodeRow> rows = {
      {-1, kNothing, false},
      {0, kNothing, false},
      {1, kNothing, false},
      {2, ArrayOf("bool*", 1), true},
      {3, ArrayOf("int*", 4), true},
      {4, ArrayOf("long long*", 8), false},
      {5, ArrayOf("float*", 4), true},
      {6, ArrayOf("Qel::vec2<float>*", 8), true},
      {7, ArrayOf("Qel::vec3<float>*", 12), true},
      {8, ArrayOf("Qel::vec4<float>*", 16), true},
      {9, matrices, true},
      {10, matrices, true},
      {11, ArrayOf("Qel::vec3<float>*", 12), true},
      {12, ArrayOf("Qel::vec4<float>*", 16), true},
      {13, textures, true},
      {14, textures, true},
      {15, textures, true},
      {16, textures, true},
      {17, ObjectOf<D::ASamplerState, &ObjectValues::sampler>(), true},
      {18, kNothing, false},
      {19, ObjectOf<O::ARefCounted, &ObjectValues::refCounted>(), false},
      {20, strings, false},
      {21, ArrayOf("int*", 4), true},
      {22, ArrayOf("bool*", 1), true},
      {23, strings, false},
      {24, ArrayOf("Qel::Objects::_Box2*", 16), false},
      {25, ObjectOf<D::IRenderCamera, &ObjectValues::camera>(), false},
      {26, ObjectOf<D::GraphicScheme, &ObjectValues::scheme>(), false},
      {27, ObjectOf<O::IWorld, &ObjectValues::world>(), false},
      {28, ObjectOf<D::StateSetter, &ObjectValues::setter>(), false},
      {29, ObjectOf<D::ExtendedStateSetter, &ObjectValues::extendedSetter>(), false},
      {30, ObjectOf<D::EffectInstance, &ObjectValues::instance>(), false},
      {31, kNothing, false},
      {32, ObjectOf<D::ATarget, &ObjectValues::target>(), false},
      {33, ObjectOf<O::_ArrayList<O::UString*, O::NoLifetime<O::UString*>>, &ObjectValues::names>(), false},
  };
  for (int code = 34; code <= 39; ++code) rows.push_back({code, kNothing, false});
  const std::vector<CodeRow> rest = {
      {40, ArrayOf("Qel::Objects::SBox3*", 64), false},
      {41, ArrayOf("Qel::vec2<int>*", 8), true},
      {42, ArrayOf("Qel::vec3<int>*", 12), true},
      {43, ArrayOf("Qel::vec4<int>*", 16), true},
      {44, kNothing, false},
      {45, ArrayOf("double*", 8), false},
      {46, ArrayOf("Qel::vec2<double>*", 16), false},
      {47, ArrayOf("Qel::vec3<double>*", 24), false},
      {48, ArrayOf("Qel::vec4<double>*", 32), false},
      {49, ArrayOf("unsigned int*", 4), true},
      {50, kNothing, false},
      {51, kNothing, false},
      {1000, kNothing, false},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

// Room for three elements of the largest element type.
struct alignas(16) ValueStorage {
  unsigned char mBytes[3 * 64] = {};
};

// Expects in `recorder` the record of one value of `expected` with three
// elements, or of the object, and `others` more types besides.
void ExpectRecorded(RecordMemory& recorder, const Recorded& expected, int others) {
  if (!expected.name) {
    EXPECT_EQ(recorder.mTypes.mCount, others);
    return;
  }
  const RecordMemory::ResolvedData* recorded = expected.elementSize
                                                   ? Own(recorder, expected.name)
                                                   : Resolved(recorder, expected.objectType, expected.objectClass);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(recorded->mRefCount, 1u);
  if (expected.elementSize) {
    EXPECT_EQ(recorded->mSize, 3 * expected.elementSize);
    EXPECT_EQ(recorded->mElementSize, expected.elementSize);
    EXPECT_EQ(recorder.mTypes.mCount, others + 1);  // the array alone, nothing pushed
    EXPECT_EQ(recorder.mVisited.mCount, others + 1);
  }
}

TEST_F(ParameterValueWalksTest, EachTypeCodeRecordsItsValueAsTheTableSays) {
  for (const CodeRow& row : CodeRows()) {
    SCOPED_TRACE("code " + std::to_string(row.code));
    ObjectValues objects;
    ValueStorage storage;
    void* value = row.recordValue.object ? row.recordValue.object(objects) : storage.mBytes;
    RecordMemory recorder;
    IWalkObject::RecordValue(value, static_cast<EType>(row.code), 3, &recorder);
    ExpectRecorded(recorder, row.recordValue, 0);
  }
}

TEST_F(ParameterValueWalksTest, AValuesBlockRecordsTheCodesItKnowsAndSkipsTheOthers) {
  for (const CodeRow& row : CodeRows()) {
    SCOPED_TRACE("code " + std::to_string(row.code));
    ObjectValues objects;
    ValueStorage storage;
    void* value = row.recordValue.object ? row.recordValue.object(objects) : storage.mBytes;
    D::AParameter parameter;
    parameter.SetType(static_cast<EType>(row.code));
    parameter.SetArraySize(3);
    ParameterSet set({&parameter});
    D::ParameterValues values;
    values.SetValue(0, value);
    RecordMemory recorder;
    IWalkObject::WalkParameterValues(&values, set.Set(), &recorder);
    ASSERT_NE(Own(recorder, kValuesBlock), nullptr);
    ExpectRecorded(recorder, row.walkParameterValues ? row.recordValue : kNothing, 1);
  }
}

// ---- Element counts. --------------------------------------------------------

TEST_F(ParameterValueWalksTest, ArraySizesOfZeroOrLessCountOneElement) {
  const struct {
    int arraySize;
    std::uint64_t bytes;
  } cases[] = {{0, 4}, {1, 4}, {16, 64}, {-1, 4}, {-16, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("array size " + std::to_string(c.arraySize));
    float floats[16] = {};
    D::AParameter parameter;
    parameter.SetType(static_cast<EType>(5));
    parameter.SetArraySize(c.arraySize);
    ParameterSet set({&parameter});
    D::ParameterValues values;
    values.SetValue(0, floats);

    RecordMemory byValue;
    IWalkObject::RecordValue(floats, static_cast<EType>(5), c.arraySize, &byValue);
    RecordMemory byBlock;
    IWalkObject::WalkParameterValues(&values, set.Set(), &byBlock);
    for (RecordMemory* recorder : {&byValue, &byBlock}) {
      const auto* recorded = Own(*recorder, "float*");
      ASSERT_NE(recorded, nullptr);
      EXPECT_EQ(recorded->mSize, c.bytes);
      EXPECT_EQ(recorded->mElementSize, 4u);
    }
  }
}

TEST_F(ParameterValueWalksTest, MatricesOfCodes9And10AreOneTypeOf64BytesAnElement) {
  Qel::mat4<float> first[2] = {};
  Qel::mat4<float> second = {};
  IWalkObject::RecordValue(first, static_cast<EType>(9), 2, &r);
  IWalkObject::RecordValue(&second, static_cast<EType>(10), 0, &r);
  IWalkObject::RecordValue(&second, static_cast<EType>(9), 0, &r);  // the same array: a repeat
  const auto* recorded = Own(r, "Qel::mat4<float>*");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 2u);
  EXPECT_EQ(recorded->mRefCount, 3u);
  EXPECT_EQ(recorded->mSize, 3 * 64u);
  EXPECT_EQ(r.mTypes.mCount, 1);
}

// ---- Object values. ---------------------------------------------------------

TEST_F(ParameterValueWalksTest, ATextureValueIsWalkedByItsRunTimeTypeWhateverTheArraySize) {
  IWalkObject::RecordValue(nullptr, static_cast<EType>(13), 4, &r);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mVisited.mCount, 0);

  Tracer<D::TextureInstance> textures[3] = {Tracer<D::TextureInstance>(0),
                                                  Tracer<D::TextureInstance>(1),
                                                  Tracer<D::TextureInstance>(2)};
  const int arraySizes[3] = {0, 5, -1};
  for (int i = 0; i < 3; ++i) IWalkObject::RecordValue(&textures[i], static_cast<EType>(13), arraySizes[i], &r);
  EXPECT_EQ(TracedIds(), (std::vector<int>{0, 1, 2}));
  const auto* recorded = Own(r, NameOf<Tracer<D::TextureInstance>>());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 3u);
  EXPECT_EQ(recorded->mSize, 3 * sizeof(Tracer<D::TextureInstance>));  // never an array
}

// ---- The values of a block. -------------------------------------------------

TEST_F(ParameterValueWalksTest, ABlockOfFourParametersIsItsOwnSizePlus36AndReadsItsParametersFromTheLast) {
  std::vector<int> asked;
  NotingParameter p0(0, &asked), p1(1, &asked), p2(2, &asked), p3(3, &asked);
  ParameterSet set({&p0, &p1, &p2, &p3});
  float floats[4] = {};
  D::ParameterValues values;
  for (int i = 0; i < 4; ++i) values.SetValue(i, &floats[i]);
  for (D::AParameter* p : {&p0, &p1, &p2, &p3}) p->SetType(static_cast<EType>(5));

  IWalkObject::WalkParameterValues(&values, set.Set(), &r);

  const auto* block = Own(r, kValuesBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->mSize, sizeof(D::ParameterValues) + 36);
  EXPECT_EQ(block->mElementSize, sizeof(D::ParameterValues));
  EXPECT_EQ(block->mCount, 1u);
  EXPECT_EQ(asked, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(Own(r, "float*")->mCount, 4u);
}

TEST_F(ParameterValueWalksTest, ParametersWithoutAValueOrWithANullValueRecordNothing) {
  std::vector<int> asked;
  NotingParameter p0(0, &asked), p1(1, &asked), p2(2, &asked);
  for (D::AParameter* p : {&p0, &p1, &p2}) p->SetType(static_cast<EType>(3));
  ParameterSet set({&p0, &p1, &p2});
  int ints[1] = {};
  D::ParameterValues values;
  values.SetValue(0, ints);
  values.SetValue(1, static_cast<int*>(nullptr));  // a value whose pointer is null
  values.SetValue(2, ints);
  values.ClearValue(2);  // no value any more

  IWalkObject::WalkParameterValues(&values, set.Set(), &r);
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));  // a parameter without a value is not asked
  EXPECT_EQ(Own(r, "int*")->mCount, 1u);
  EXPECT_EQ(r.mTypes.mCount, 2);
  EXPECT_EQ(Own(r, kValuesBlock)->mSize, sizeof(D::ParameterValues) + 27);
}

TEST_F(ParameterValueWalksTest, TheValuesAreRecordedAfterTheBlockAsReferencesOfTheCaller) {
  Tracer<D::TextureInstance> texture(7);
  D::AParameter floatParameter, textureParameter;
  floatParameter.SetType(static_cast<EType>(5));
  textureParameter.SetType(static_cast<EType>(13));
  ParameterSet set({&floatParameter, &textureParameter});
  float floats[1] = {};
  D::ParameterValues values;
  values.SetValue(0, floats);
  values.SetTexture(1, &texture);

  const char* caller = "Caller";
  r.Push(caller);
  IWalkObject::WalkParameterValues(&values, set.Set(), &r);
  r.Pop();

  ExpectVisits(r, {7}, 2, caller);
  EXPECT_EQ(ChildCount(r, caller, kValuesBlock), 1u);
  EXPECT_EQ(ChildCount(r, caller, "float*"), 1u);
  EXPECT_EQ(ChildCount(r, caller, NameOf<Tracer<D::TextureInstance>>()), 1u);
  EXPECT_EQ(r.GetTypeData(kValuesBlock)->mChildCounts.mCount, 0);  // its type was popped before
  EXPECT_EQ(RankOf(r, kValuesBlock), 1);
  EXPECT_EQ(RankOf(r, "float*"), 1);
  EXPECT_EQ(r.Depth(), 0);
}

TEST_F(ParameterValueWalksTest, ABlockWalkedTwiceIsCountedOnceAndItsValuesAreRecordedBothTimes) {
  D::AParameter matrices, ints;
  matrices.SetType(static_cast<EType>(9));
  matrices.SetArraySize(2);
  ints.SetType(static_cast<EType>(3));
  ParameterSet set({&matrices, &ints});
  Qel::mat4<float> matrixValues[2] = {};
  int intValues[1] = {};
  D::ParameterValues values;
  values.SetValue(0, matrixValues);
  values.SetValue(1, intValues);

  IWalkObject::WalkParameterValues(&values, set.Set(), &r);
  IWalkObject::WalkParameterValues(&values, set.Set(), &r);

  ExpectEachRecordedOnceAndReachedTwice(
      r, {{kValuesBlock, sizeof(D::ParameterValues) + 18}, {"Qel::mat4<float>*", 128}, {"int*", 4}});
}

// Without a set the block has no parameters to read values for; without a
// block there is nothing to record and nothing to read.
TEST_F(ParameterValueWalksTest, ANullSetRecordsTheBlockWithItsOwnSizeAndANullBlockRecordsNothing) {
  std::vector<int> asked;
  NotingParameter parameter(0, &asked);
  parameter.SetType(static_cast<EType>(5));
  ParameterSet set({&parameter});
  float floats[1] = {};
  D::ParameterValues values;
  values.SetValue(0, floats);

  IWalkObject::WalkParameterValues(nullptr, set.Set(), &r);
  IWalkObject::WalkParameterValues(nullptr, nullptr, &r);
  EXPECT_EQ(r.mTypes.mCount, 0);
  EXPECT_EQ(r.mVisited.mCount, 0);

  IWalkObject::WalkParameterValues(&values, nullptr, &r);
  const auto* block = Own(r, kValuesBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->mSize, sizeof(D::ParameterValues));
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(ParameterValueWalksTest, ANullParameterInTheSetIsSkipped) {
  D::AParameter ints;
  ints.SetType(static_cast<EType>(3));
  ParameterSet set({&ints, nullptr});
  int intValues[2] = {};
  D::ParameterValues values;
  values.SetValue(0, &intValues[0]);
  values.SetValue(1, &intValues[1]);
  IWalkObject::WalkParameterValues(&values, set.Set(), &r);
  EXPECT_EQ(Own(r, "int*")->mCount, 1u);
  EXPECT_EQ(Own(r, kValuesBlock)->mSize, sizeof(D::ParameterValues) + 18);
}

// ---- The block's own walk. --------------------------------------------------

TEST_F(ParameterValueWalksTest, TheBlocksWalkRecordsItWithTheSizeGivenAndWalksNothingInside) {
  D::ParameterValues values;
  float floats[1] = {};
  values.SetValue(0, floats);  // a value, but no set to say what it is

  WalkObjectImpl<D::ParameterValues>::WalkWithSize(&r, nullptr, 1000);
  EXPECT_EQ(r.mVisited.mCount, 0);
  EXPECT_EQ(r.mTypes.mCount, 0);

  WalkObjectImpl<D::ParameterValues>::WalkWithSize(&r, &values, 1000);
  WalkObjectImpl<D::ParameterValues>::DefaultWalker.Walk(&values, &r);  // a repeat: its size is not counted
  const auto* block = Own(r, kValuesBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->mSize, 1000u);
  EXPECT_EQ(block->mElementSize, sizeof(D::ParameterValues));
  EXPECT_EQ(block->mRefCount, 2u);
  EXPECT_EQ(r.mTypes.mCount, 1);
  EXPECT_EQ(r.Depth(), 0);

  std::uint64_t size = 5;
  WalkObjectImpl<D::ParameterValues>::WalkObject(&values, &r, size);
  EXPECT_EQ(size, 5u);
}

// Met through one of its bases, the block is walked by its own walker with
// its own size.
TEST_F(ParameterValueWalksTest, ABlockMetByDynamicTypeIsRecordedWithItsOwnSize) {
  Local<D::ParameterValues> values;
  WalkByDynamicType<O::IBaseInterface>(&values, &r);
  const auto* block = Resolved(r, NameOf<Local<D::ParameterValues>>(), kValuesBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->mSize, sizeof(D::ParameterValues));
  EXPECT_EQ(r.mTypes.mCount, 1);
}

}  // namespace
