// The walkers of the device library's effect system on small graphs of its
// objects: the members each type follows and in which order, the sizes that
// effects add, the name and vertex format buffers of FX effects, the values
// of parameters and effect instances, the buffers of fragment lists and
// constant-buffer bindings, and the types whose walk follows nothing.
// Tracers (walkers/Tracers.h) show the order of a walk and what reached
// each object.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "walkers/EffectTestSupport.h"
#include "walkers/HolderRows.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace D = Qel::Devices;
namespace O = Qel::Objects;

// The visits, in walk order, of one test's tracers, with the depth at
// which each was walked.
std::vector<std::pair<int, int>> VisitsWithDepth() {
  std::vector<std::pair<int, int>> visits;
  for (const TracerVisit& visit : TracerVisits()) visits.emplace_back(visit.mId, visit.mDepth);
  return visits;
}

class EffectWalkersTest : public ::testing::Test {
 protected:
  // The visit list is shared by the whole program and a walk adds to it, so it starts empty for
  // each test. Helpers that walk several times within one test clear it again themselves.
  void SetUp() override { TracerVisits().clear(); }
  // Two walks recorded here add up, and an object met in both counts as a repeat. Tests that
  // compare totals across roots rely on this; the helper templates use recorders of their own, so
  // that one type's results do not leak into the next.
  RecordMemory r;
};

// ---- Pointer members and accessors. -----------------------------------------

TEST_F(EffectWalkersTest, EachTypeWalksItsPointerMembersByDynamicTypeOneLevelBelowIt) {
  // A row pairs a holder type with the setter of one pointer member. Rows that give a base's
  // setter to a derived type, such as SetEffectInstance with SolidEffect, check that the derived
  // type's walk still follows the inherited member, so a new walker for a derived type needs rows
  // of its own.
  ExpectEachHolderWalksTracer7({
      HolderOf<D::ARenderEffect, &D::ARenderEffect::SetEffectInstance>(),
      HolderOf<D::ASpecializationEffect, &D::ARenderEffect::SetEffectInstance>(),
      HolderOf<D::BasicMaterialEffect, &D::ARenderEffect::SetEffectInstance>(),
      HolderOf<D::SolidEffect, &D::ARenderEffect::SetEffectInstance>(),
      HolderOf<D::AFXEffect, &D::ARenderEffect::SetEffectInstance>(),
      HolderOf<D::EffectInstance, &D::EffectInstance::SetEffect>(),
      HolderOf<D::EffectInstance, &D::EffectInstance::SetEffectData>(),
      HolderOf<D::EffectInstance, &D::EffectInstance::SetOverrideState>(),
      HolderOf<D::ASpecializationEffectInstance, &D::EffectInstance::SetOverrideState>(),
      HolderOf<D::BasicMaterialEffectInstance, &D::EffectInstance::SetEffectData>(),
      HolderOf<D::SolidEffectInstance, &D::EffectInstance::SetEffect>(),
      HolderOf<D::AParameter, &D::AParameter::SetParamDesc>(),
      HolderOf<D::AParameter, &D::AParameter::SetTextureDesc>(),
      HolderOf<D::AFragmentParameter, &D::AParameter::SetTextureDesc>(),
      HolderOf<D::OutParameter, &D::AParameter::SetParamDesc>(),
      HolderOf<D::InParameter, &D::InParameter::SetOutput>(),
      HolderOf<D::AliasParameter, &D::AliasParameter::SetAliased>(),
      HolderOf<D::AFragment, &D::AFragment::SetKeywords>(),
      HolderOf<D::AFragment, &D::AFragment::SetXmlCallback>(),
      HolderOf<D::AProcFragment, &D::AFragment::SetKeywords>(),
      HolderOf<D::FragmentGraph, &D::AFragment::SetXmlCallback>(),
      HolderOf<D::ShadeFragment, &D::AFragment::SetKeywords>(),
      HolderOf<D::AFragmentInstanceBase, &D::AFragmentInstanceBase::SetFragment>(),
      HolderOf<D::AFragmentInstance, &D::AFragmentInstanceBase::SetFragment>(),
      HolderOf<D::SourceImplementation, &D::SourceImplementation::SetFirstSources>(),
      HolderOf<D::SourceImplementation, &D::SourceImplementation::SetSecondSources>(),
      HolderOf<D::SourceImplementation, &D::SourceImplementation::SetDeclarations>(),
      HolderOf<D::GraphicScheme, &D::GraphicScheme::SetFragmentInstance>(),
      HolderOf<D::GraphicScheme, &D::GraphicScheme::SetFirstFragment>(),
      HolderOf<D::GraphicScheme, &D::GraphicScheme::SetSecondFragment>(),
      HolderOf<D::GraphicScheme, &D::GraphicScheme::SetLightSet>(),
      HolderOf<D::GraphicScheme, &D::GraphicScheme::SetOITInstance>(),
      HolderOf<D::TextureInstance, &D::TextureInstance::SetRaster>(),
      HolderOf<D::TextureInstance, &D::TextureInstance::SetSamplerState>(),
  });
}

// Each of these types walks its attachable part before anything else.
template <class T>
void ExpectAttachmentsWalked() {
  // The template runs for many types from one test body, so the type's name is the way to tell
  // from a failure message which of them failed.
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  // The tracer and the attachment are declared before the object that points to them, and locals
  // are destroyed in reverse order, so both outlive it.
  Tracer<O::ARefCounted> attached(1);
  O::Attachment attachment(&attached);
  T object;
  object.AddAttachment(&attachment);
  RecordMemory r;
  WalkRoot(&object, r);
  // Depths count from the root at 1: the object is at 1, its attachment at 2 and the tracer that
  // the attachment points to at 3.
  ExpectVisits(r, {1}, 3, "Qel::Objects::Attachment");
  EXPECT_EQ(ChildCount(r, NameOf<T>(), "Qel::Objects::Attachment"), 1u);
}

TEST_F(EffectWalkersTest, TypesWithAnAttachablePartWalkItsAttachments) {
  ExpectAttachmentsWalked<D::IRenderEffect>();
  ExpectAttachmentsWalked<D::ARenderEffect>();
  ExpectAttachmentsWalked<D::SolidEffect>();
  ExpectAttachmentsWalked<D::AFXEffect>();
  ExpectAttachmentsWalked<D::AParameterSet>();
  ExpectAttachmentsWalked<D::AParameter>();
  ExpectAttachmentsWalked<D::AliasParameter>();
  ExpectAttachmentsWalked<D::AParamDesc>();
  ExpectAttachmentsWalked<D::AFragmentInstance>();
  ExpectAttachmentsWalked<D::GraphicScheme>();
}

TEST_F(EffectWalkersTest, TypesThatFollowNothingRecordTheObjectAlone) {
  D::IEffectData data;
  D::NestedEffectData nested;
  D::IParameterActivationTarget target;
  D::FromXmlCallback callback;
  D::ABaseImplementation implementation;
  D::SourceImplementation::Declaration declaration;
  const WalkObjectImpl<D::SourceImplementation::Declaration> declarationWalker{};  // no default walker
  const struct {
    const char* name;
    // A reference to the interface lets one table hold default walkers of different types as well
    // as the local walker of the last row.
    const IWalkObject& walker;
    void* object;
    std::uint64_t size;
  } cases[] = {
      {NameOf<D::IEffectData>(), WalkObjectImpl<D::IEffectData>::DefaultWalker, &data, sizeof data},
      {NameOf<D::NestedEffectData>(), WalkObjectImpl<D::NestedEffectData>::DefaultWalker, &nested, sizeof nested},
      {NameOf<D::IParameterActivationTarget>(), WalkObjectImpl<D::IParameterActivationTarget>::DefaultWalker, &target,
       sizeof target},
      {NameOf<D::FromXmlCallback>(), WalkObjectImpl<D::FromXmlCallback>::DefaultWalker, &callback, sizeof callback},
      {NameOf<D::ABaseImplementation>(), WalkObjectImpl<D::ABaseImplementation>::DefaultWalker, &implementation,
       sizeof implementation},
      {"Qel::Devices::SourceImplementation::Declaration", declarationWalker, &declaration, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The type count at the end of the loop needs a recorder that has seen this row's object
    // alone.
    RecordMemory recorder;
    c.walker.Walk(c.object, &recorder);
    const auto* own = Own(recorder, c.name);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->mSize, c.size);
    // The recorder's type table counts distinct types, so 1 means that nothing but the object was
    // recorded. A walk that began to follow some member would raise it or add a second type.
    EXPECT_EQ(recorder.mTypes.mCount, 1);
  }
}

// ---- Effects. ---------------------------------------------------------------

// A render effect of type T with an attachment (tracer 100), its eight
// parameter sets (tracers 0 to 7), its instance (tracer 8) and 5 data words.
template <class T>
void ExpectRenderEffectWalk() {
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  Tracer<O::ARefCounted> attached(100);
  O::Attachment attachment(&attached);
  std::vector<Tracer<D::AParameterSet>> sets;
  // Growing the vector can move the tracers already in it, so no address is taken here; a second
  // loop hands them to the effect once the vector has its final size. The other tests with vectors
  // of tracers keep the same order.
  for (int i = 0; i < D::ARenderEffect::kParameterSetCount; ++i) sets.emplace_back(i);
  Tracer<D::EffectInstance> instance(8);
  T effect;
  effect.AddAttachment(&attachment);
  for (int i = 0; i < D::ARenderEffect::kParameterSetCount; ++i) effect.SetParameterSetAt(i, &sets[i]);
  effect.SetEffectInstance(&instance);
  effect.SetDataWordCount(5);
  RecordMemory r;
  WalkRoot(&effect, r);
  // The ids give the whole order: the attachment (100), the sets by rising index (0 to 7), then
  // the instance (8). The sets are single members walked forwards, unlike the elements of a list
  // buffer, which are walked from the last.
  EXPECT_EQ(TracedIds(), (std::vector<int>{100, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const auto* own = Own(r, NameOf<T>());
  ASSERT_NE(own, nullptr);
  // Five data words at 4 bytes each add 20 bytes to the recorded size, while the element size
  // stays that of the bare type. The extra bytes belong to the effect's own record and make no
  // record of their own.
  EXPECT_EQ(own->mSize, sizeof(T) + 20);
  EXPECT_EQ(own->mElementSize, sizeof(T));
}

TEST_F(EffectWalkersTest, RenderEffectsWalkAttachmentsTheirEightSetsInOrderAndTheirInstanceAndCountTheirDataWords) {
  ExpectRenderEffectWalk<D::ARenderEffect>();
  ExpectRenderEffectWalk<D::ASpecializationEffect>();
  ExpectRenderEffectWalk<D::BasicMaterialEffect>();
  ExpectRenderEffectWalk<D::SolidEffect>();
  ExpectRenderEffectWalk<D::AFXEffect>();
}

TEST_F(EffectWalkersTest, DataWordsAreWidenedWithTheirSignBeforeTheyCountFourBytesEach) {
  // 4 x the count sign-extended, as unsigned 64-bit: a negative count wraps the
  // effect's size below 2^64. Widened with zeros, -1 would add 2^34 - 4.
  const struct {
    std::int32_t words;
    std::uint64_t bytes;
  } cases[] = {
      {-1, 0xFFFFFFFFFFFFFFFCull},         // 2^64 - 4
      {INT32_MIN, 0xFFFFFFFE00000000ull},  // 2^64 - 2^33
      {INT32_MAX, 0x1FFFFFFFCull},         // 2^33 - 4: no 32-bit product
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    // Each row needs a new effect and a new recorder: the size of a second effect would be added
    // to the first one's total.
    D::ARenderEffect effect;
    effect.SetDataWordCount(c.words);
    RecordMemory recorder;
    Walk(&effect, recorder);
    const auto* own = Own(recorder, NameOf<D::ARenderEffect>());
    ASSERT_NE(own, nullptr);
    // The sum is unsigned and wraps as the walker's does. For -1 it is sizeof + 2^64 - 4, which is
    // sizeof - 4 modulo 2^64, so the recorded size ends up below that of the object itself.
    EXPECT_EQ(own->mSize, sizeof(D::ARenderEffect) + c.bytes);
    EXPECT_EQ(own->mElementSize, sizeof(D::ARenderEffect));
  }
}

TEST_F(EffectWalkersTest, AnFXEffectWithThreeNamesInFourSlotsAddsTheirEightBytesAndWalksNamesAndFormatsFromTheThird) {
  Tracer<O::UString> names[3] = {Tracer<O::UString>(0, L"first"), Tracer<O::UString>(1, L"second"),
                                       Tracer<O::UString>(2, L"third")};
  Tracer<D::AVertexFormat> formats[3] = {Tracer<D::AVertexFormat>(10), Tracer<D::AVertexFormat>(11),
                                               Tracer<D::AVertexFormat>(12)};
  // The array runs parallel to the names and is passed without a length: the walk takes the number
  // of names as its length, so it must have an entry for every name in the list.
  D::AVertexFormat* formatArray[3] = {&formats[0], &formats[1], &formats[2]};
  D::AFXEffect effect;
  effect.SetDataWordCount(3);
  O::ListOfPUStrings& list = *effect.NameList();
  // The capacity is set before the names are added, so that three of four slots are in use. With
  // count and capacity equal, the sizes expected below could not show which of the two a walk
  // uses.
  list.SetCapacity(4);
  for (auto& name : names) list.Add(&name);
  effect.SetVertexFormats(formatArray);

  WalkRoot(&effect, r);

  const char* nameBuffer = "Qel::Objects::UString**";
  const char* formatBuffer = "Qel::Devices::AVertexFormat**";
  // Both arrays are walked from their last element, and the names come before the formats.
  EXPECT_EQ(TracedIds(), (std::vector<int>{2, 1, 0, 12, 11, 10}));
  // The copy is needed because the shared list is about to be overwritten from this range, and
  // vector::assign must not be given iterators into the vector it changes.
  const std::vector<TracerVisit> visits = TracerVisits();
  ExpectVisitsAfter(r, 3, {12, 11, 10}, 3, formatBuffer);
  // Cutting the shared list to its first three visits lets the check below compare the names
  // alone, after the check above has dealt with the formats that follow them.
  TracerVisits().assign(visits.begin(), visits.begin() + 3);
  ExpectVisits(r, {2, 1, 0}, 3, nameBuffer);
  const auto* own = Own(r, NameOf<D::AFXEffect>());
  ASSERT_NE(own, nullptr);
  // The effect adds 8 bytes for each name in use, 3 x 8 = 24, and 4 for each data word, 3 x 4 =
  // 12. The unused fourth slot does not count here: by capacity the names would add 32.
  EXPECT_EQ(own->mSize, sizeof(D::AFXEffect) + 24 + 12);
  const struct {
    const char* name;
    std::uint64_t bytes;
  } buffers[] = {{nameBuffer, 32}, {formatBuffer, 24}};
  for (const auto& buffer : buffers) {
    SCOPED_TRACE(buffer.name);
    const auto* recorded = Own(r, buffer.name);
    ASSERT_NE(recorded, nullptr);
    // The name buffer is recorded at its capacity, 4 x 8 = 32 bytes, but the format array at the
    // number of names, 3 x 8 = 24, since it has no capacity of its own.
    EXPECT_EQ(recorded->mSize, buffer.bytes);
    EXPECT_EQ(recorded->mElementSize, 8u);
    EXPECT_EQ(recorded->mCount, 1u);
    EXPECT_EQ(ChildCount(r, NameOf<D::AFXEffect>(), buffer.name), 1u);
  }
}

TEST_F(EffectWalkersTest, AnFXEffectWithoutNamesAddsNothingAndRecordsItsFormatArrayWithNoBytes) {
  Tracer<D::AVertexFormat> format(10);
  D::AVertexFormat* formatArray[1] = {&format};
  const char* nameBuffer = "Qel::Objects::UString**";
  const char* formatBuffer = "Qel::Devices::AVertexFormat**";

  D::AFXEffect withFormats;  // no name buffer, a format array
  withFormats.SetVertexFormats(formatArray);
  WalkRoot(&withFormats, r);
  EXPECT_EQ(r.mTypes.Find(nameBuffer), nullptr);
  const auto* formats = Own(r, formatBuffer);
  ASSERT_NE(formats, nullptr);
  // The length comes from the name list, which is empty, so the array is recorded with 0 bytes and
  // its one format is not reached. Only a null array leaves no record.
  EXPECT_EQ(formats->mSize, 0u);
  EXPECT_EQ(formats->mCount, 1u);

  D::AFXEffect withBuffer;  // an empty name buffer of two slots, no format array
  withBuffer.NameList()->SetCapacity(2);
  WalkRoot(&withBuffer, r);
  const auto* names = Own(r, nameBuffer);
  ASSERT_NE(names, nullptr);
  // The capacity alone decides the size: two slots of 8 bytes, with no name in them.
  EXPECT_EQ(names->mSize, 16u);
  EXPECT_EQ(formats->mCount, 1u);  // no second format array

  // This covers both walks, so it also shows that the format in the first effect's array was not
  // visited.
  EXPECT_TRUE(TracerVisits().empty());
  const auto* effects = Own(r, NameOf<D::AFXEffect>());
  EXPECT_EQ(effects->mCount, 2u);
  // Neither effect has data words or names, so the total is two bare objects with nothing added.
  EXPECT_EQ(effects->mSize, 2 * sizeof(D::AFXEffect));
}

// ---- Effect instances. ------------------------------------------------------

// An effect (tracer 1) whose parameter set describes one texture (tracer 2)
// of the block, the instance's data (tracer 3) and its override states
// (tracer 4), walked in that order one level below the instance.
template <class T>
void ExpectEffectInstanceWalk() {
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  D::AParameter textureParameter;
  // With this type code the walk takes the parameter's value as a texture instance and follows it
  // by its dynamic type.
  textureParameter.SetType(static_cast<EType>(13));
  D::AParameter* parameters[1] = {&textureParameter};
  D::AParameterSet set;
  // The three fields are the buffer, the number of parameters in use and the capacity.
  set.SetParameters({parameters, 1, 1});
  Tracer<D::IRenderEffect> effect(1);
  effect.SetParameterSet(&set);
  Tracer<D::TextureInstance> texture(2);
  D::ParameterValues values;
  // The index is that of the parameter in the effect's set: the block stores no types, so
  // parameter 0 of the set tells the walk how to read value 0.
  values.SetTexture(0, &texture);
  Tracer<D::IEffectData> data(3);
  Tracer<D::OverrideDeviceState> state(4);
  T instance;
  instance.SetEffect(&effect);
  instance.SetValues(&values);
  instance.SetEffectData(&data);
  instance.SetOverrideState(&state);

  RecordMemory r;
  WalkRoot(&instance, r);

  // The texture has the same depth and parent as the effect, the data and the states. The block is
  // recorded under the instance but adds no level for the values in it.
  ExpectVisits(r, {1, 2, 3, 4}, 2, NameOf<T>());
  const auto* block = Own(r, kValuesBlock);
  ASSERT_NE(block, nullptr);
  // The block's size grows by 9 bytes for each parameter in the effect's set: 9 for the one here,
  // 18 for the two in the test of a shared block.
  EXPECT_EQ(block->mSize, sizeof(D::ParameterValues) + 9);
  EXPECT_EQ(ChildCount(r, NameOf<T>(), kValuesBlock), 1u);
  EXPECT_EQ(Own(r, NameOf<T>())->mSize, sizeof(T));
  EXPECT_EQ(r.mTypes.Find(NameOf<D::AParameterSet>()), nullptr);  // the set describes; it is not walked
}

TEST_F(EffectWalkersTest, AnEffectInstanceWalksItsEffectValuesDataAndStatesInThatOrder) {
  ExpectEffectInstanceWalk<D::EffectInstance>();
  ExpectEffectInstanceWalk<D::ASpecializationEffectInstance>();
  ExpectEffectInstanceWalk<D::BasicMaterialEffectInstance>();
  ExpectEffectInstanceWalk<D::SolidEffectInstance>();
}

TEST_F(EffectWalkersTest, AValuesBlockSharedByTwoInstancesIsCountedOnceAndEachValueArrayRecordedTwice) {
  D::AParameter floats, ints;
  floats.SetType(static_cast<EType>(5));
  floats.SetArraySize(4);
  // No array size is set, so this value counts as a single int of 4 bytes, next to 4 x 4 = 16
  // bytes for the floats.
  ints.SetType(static_cast<EType>(3));
  D::AParameter* parameters[2] = {&floats, &ints};
  D::AParameterSet set;
  set.SetParameters({parameters, 2, 2});
  D::ARenderEffect effect;
  effect.SetParameterSet(&set);
  float floatValues[4] = {};
  int intValues[1] = {};
  D::ParameterValues values;
  values.SetValue(0, floatValues);
  values.SetValue(1, intValues);
  D::EffectInstance first;
  D::SolidEffectInstance second;
  // A braced list in a range-based for needs elements of one type, so the second pointer is cast
  // to the base. The walk still finds the derived type, as the child count under
  // SolidEffectInstance shows below.
  for (D::EffectInstance* instance : {&first, static_cast<D::EffectInstance*>(&second)}) {
    instance->SetEffect(&effect);
    instance->SetValues(&values);
  }

  WalkRoot(&first, r);
  WalkRoot(&second, r);

  // The second walk adds references but no bytes. The block's extra is 2 x 9 = 18, taken once
  // although two instances point to it.
  ExpectEachRecordedOnceAndReachedTwice(r, {{kValuesBlock, sizeof(D::ParameterValues) + 18},
                                            {"float*", 16},
                                            {"int*", 4},
                                            {NameOf<D::ARenderEffect>(), sizeof(D::ARenderEffect)}});
  // A block that was already recorded does not end the walk: the second instance goes on to the
  // value arrays and meets them as repeats under its own name.
  EXPECT_EQ(ChildCount(r, NameOf<D::SolidEffectInstance>(), "float*"), 1u);  // the repeat, from the second
}

TEST_F(EffectWalkersTest, AnInstanceWithoutAnEffectRecordsItsBlockWithItsOwnSizeAndNoValues) {
  float floatValues[1] = {};
  D::ParameterValues values;
  values.SetValue(0, floatValues);
  Tracer<D::IEffectData> data(3);
  Tracer<D::OverrideDeviceState> state(4);
  D::EffectInstance instance;
  // The values' types are described by the effect's parameter set. With no effect there is nothing
  // to read them by, so the float array is not followed, while the data and the states, which do
  // not depend on it, still are.
  instance.SetValues(&values);
  instance.SetEffectData(&data);
  instance.SetOverrideState(&state);

  WalkRoot(&instance, r);

  ExpectVisits(r, {3, 4}, 2, NameOf<D::EffectInstance>());
  const auto* block = Own(r, kValuesBlock);
  ASSERT_NE(block, nullptr);
  // The 9 bytes per parameter are missing too, since the number of parameters also comes from the
  // effect.
  EXPECT_EQ(block->mSize, sizeof(D::ParameterValues));
  EXPECT_EQ(r.mTypes.Find("float*"), nullptr);
}

// ---- Parameters. ------------------------------------------------------------

// A parameter of type T of `code` with the value `value` and, when `desc`
// is given, that description; its texture description is tracer 4.
template <class T>
void WalkParameter(int code, int arraySize, void* value, D::AParamDesc* desc, RecordMemory& r) {
  // This description and the parameter live in this call only, and a later call may place its own
  // at the same addresses. A recorder that had seen them would take the new objects for repeats,
  // so each call is given a fresh one.
  Tracer<D::ATextureDesc> textureDesc(4);
  T parameter;
  parameter.SetType(static_cast<EType>(code));
  parameter.SetArraySize(arraySize);
  parameter.SetValue(value);
  parameter.SetParamDesc(desc);
  parameter.SetTextureDesc(&textureDesc);
  WalkRoot(&parameter, r);
}

template <class T>
void ExpectParameterValues() {
  SCOPED_TRACE(NameOf<T>());
  Tracer<D::TextureInstance> value(1), descValue(2);
  Tracer<D::AParamDesc> desc(3);
  desc.SetValue(&descValue);

  TracerVisits().clear();
  RecordMemory without;
  // An array size of 0 still stands for one value: texture 1 is visited, ahead of the parameter's
  // texture description (4).
  WalkParameter<T>(13, 0, &value, nullptr, without);
  ExpectVisits(without, {1, 4}, 2, NameOf<T>());

  TracerVisits().clear();
  RecordMemory with;
  WalkParameter<T>(13, 0, &value, &desc, with);
  ExpectVisits(with, {1, 2, 3, 4}, 2, NameOf<T>());  // the description's value before the description

  float values[3] = {}, descValues[3] = {};
  D::AParamDesc arrayDesc;
  // The description gets no type or array size here. Its value can be read only by those of the
  // parameter that holds it, which is what the cases below check.
  arrayDesc.SetValue(descValues);
  const struct {
    const char* row;
    D::AParamDesc* desc;
    std::uint64_t arrays;
  } cases[] = {{"without a description", nullptr, 1}, {"with a description", &arrayDesc, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    RecordMemory r;
    WalkParameter<T>(5, 3, values, c.desc, r);
    const auto* recorded = Own(r, "float*");
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, c.arrays);
    // Each array has three floats, 12 bytes, so the totals are 12 without a description and 24
    // with one. A description's value read with a size of its own would break the second total.
    EXPECT_EQ(recorded->mSize, c.arrays * 12);
    // Both arrays are children of the parameter: it walks the description's value itself instead
    // of leaving it to the description's walk.
    EXPECT_EQ(ChildCount(r, NameOf<T>(), "float*"), c.arrays);
  }
}

TEST_F(EffectWalkersTest, AParameterRecordsItsValueAndItsDescriptionsValueByItsOwnTypeAndArraySize) {
  ExpectParameterValues<D::AParameter>();
  ExpectParameterValues<D::AFragmentParameter>();
  ExpectParameterValues<D::InParameter>();
  ExpectParameterValues<D::OutParameter>();
  ExpectParameterValues<D::AliasParameter>();
}

TEST_F(EffectWalkersTest, AParameterSetWalksItsParametersFromTheLastUnderItsBuffer) {
  std::vector<Tracer<D::AParameter>> parameters;
  for (int i = 0; i < 3; ++i) parameters.emplace_back(i);
  // The last two slots stay null and lie beyond the count of 3 given below, so they matter for the
  // buffer's size and not for the elements walked.
  D::AParameter* buffer[5] = {&parameters[0], &parameters[1], &parameters[2]};
  D::AParameterSet set;
  set.SetParameters({buffer, 3, 5});
  WalkRoot(&set, r);

  const char* bufferName = "Qel::Devices::AParameter**";
  // The set is at depth 1, its buffer at 2 and the parameters at 3.
  ExpectVisits(r, {2, 1, 0}, 3, bufferName);
  const auto* recorded = Own(r, bufferName);
  ASSERT_NE(recorded, nullptr);
  // Five slots of 8 bytes, by capacity. Those bytes belong to the buffer's record, and the set
  // keeps its bare size.
  EXPECT_EQ(recorded->mSize, 40u);
  EXPECT_EQ(recorded->mElementSize, 8u);
  EXPECT_EQ(ChildCount(r, NameOf<D::AParameterSet>(), bufferName), 1u);
  EXPECT_EQ(Own(r, NameOf<D::AParameterSet>())->mSize, sizeof(D::AParameterSet));
}

TEST_F(EffectWalkersTest, AnInputAndTheOutputThatFeedsItAreEachRecordedOnce) {
  D::InParameter input;
  D::OutParameter output;
  input.SetOutput(&output);
  // This closes a cycle: the input points to the output, and the output's list points back to the
  // input. The walk ends because an object met again is not entered a second time.
  output.Inputs().Add(&input);

  WalkRoot(&input, r);
  WalkRoot(&output, r);

  const struct {
    const char* name;
    std::uint64_t size;
  } cases[] = {{NameOf<D::InParameter>(), sizeof(D::InParameter)},
               {NameOf<D::OutParameter>(), sizeof(D::OutParameter)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* recorded = Own(r, c.name);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->mCount, 1u);
    // The first walk goes from the input to the output, through the output's buffer and back to
    // the input, which gives the input its second reference. The second walk starts at the output,
    // its second reference, and stops there.
    EXPECT_EQ(recorded->mRefCount, 2u);  // the second meeting is a reference only
    EXPECT_EQ(recorded->mSize, c.size);
  }
  const auto* inputs = Own(r, "Qel::Devices::InParameter**");
  ASSERT_NE(inputs, nullptr);
  // The buffer is met in the first walk alone; had the second walk entered the output again, the
  // input would have three references.
  EXPECT_EQ(inputs->mCount, 1u);
  EXPECT_EQ(ChildCount(r, "Qel::Devices::InParameter**", NameOf<D::InParameter>()), 1u);
}

TEST_F(EffectWalkersTest, ADescriptionsTextIsWalkedAsTheStringsTextAlone) {
  O::KString text(L"a description long enough to lie on the heap");
  D::AParamDesc desc;
  desc.SetText(&text);
  WalkRoot(&desc, r);
  EXPECT_EQ(Own(r, NameOf<D::AParamDesc>())->mSize, sizeof(D::AParamDesc));
  EXPECT_EQ(r.mTypes.Find(NameOf<O::KString>()), nullptr);  // the string object is not recorded
  const char* textName = NameOf<const wchar_t*>();
  // The check below expects a record for the text, which needs a text that is there.
  ASSERT_NE(text.ToChars(), nullptr);
  const auto* recorded = Own(r, textName);  // its heap text, reached from the description
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 1u);
  EXPECT_EQ(ChildCount(r, NameOf<D::AParamDesc>(), textName), 1u);

  RecordMemory withoutText;
  D::AParamDesc bare;
  WalkRoot(&bare, withoutText);
  // A description with no text, value or attachment leaves one type in the table, its own.
  EXPECT_EQ(withoutText.mTypes.mCount, 1);
}

// ---- Fragments. -------------------------------------------------------------

// A fragment of type T: keywords (tracer 1), a parameter in each of its two
// sets (tracers 2 and 3), an attachment of the first set (tracer 5) and its
// callback (tracer 4).
template <class T>
void ExpectFragmentWalk() {
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  Tracer<D::KeywordList> keywords(1);
  Tracer<D::AParameter> first(2), second(3);
  Tracer<D::FromXmlCallback> callback(4);
  Tracer<O::ARefCounted> attached(5);
  O::Attachment attachment(&attached);
  D::AParameter* firstBuffer[1] = {&first};
  // One of two slots is in use, which tells this buffer's 16 bytes from the 8 of the first.
  D::AParameter* secondBuffer[2] = {&second};
  T fragment;
  fragment.SetKeywords(&keywords);
  fragment.FirstParameters().SetParameters({firstBuffer, 1, 1});
  fragment.FirstParameters().AddAttachment(&attachment);
  fragment.SecondParameters().SetParameters({secondBuffer, 1, 2});
  fragment.SetXmlCallback(&callback);

  RecordMemory r;
  WalkRoot(&fragment, r);

  // Keywords and callback hang directly from the fragment, at depth 2. The attached object and the
  // parameters are at 3, below an attachment or a buffer at 2. The sets add no level; walked as
  // objects of their own, they would push these to 4.
  EXPECT_EQ(VisitsWithDepth(), (std::vector<std::pair<int, int>>{{1, 2}, {5, 3}, {2, 3}, {3, 3}, {4, 2}}));
  EXPECT_EQ(Own(r, NameOf<T>())->mSize, sizeof(T));  // the sets are parts of it
  EXPECT_EQ(r.mTypes.Find(NameOf<D::AParameterSet>()), nullptr);
  const auto* buffers = Own(r, "Qel::Devices::AParameter**");
  ASSERT_NE(buffers, nullptr);
  EXPECT_EQ(buffers->mCount, 2u);
  // The two buffers share one record by name: 1 x 8 + 2 x 8 = 24 bytes.
  EXPECT_EQ(buffers->mSize, 24u);
  EXPECT_EQ(ChildCount(r, NameOf<T>(), "Qel::Devices::AParameter**"), 2u);
}

TEST_F(EffectWalkersTest, AFragmentWalksKeywordsBothParameterSetsAsPartsThenItsCallback) {
  ExpectFragmentWalk<D::AFragment>();
  ExpectFragmentWalk<D::AProcFragment>();
  ExpectFragmentWalk<D::FragmentGraph>();
  ExpectFragmentWalk<D::ShadeFragment>();
}

// A fragment of type T whose list holds tracers 0 to 2 in a buffer of four
// slots, after its keywords (tracer 9).
template <class T, class Element, class List>
void ExpectFragmentListWalk(List& (T::*list)(), const char* bufferName) {
  // The accessor comes as a pointer to member, from which the list type is deduced, so a caller
  // names just the fragment and element types.
  SCOPED_TRACE(NameOf<T>());
  TracerVisits().clear();
  Tracer<D::KeywordList> keywords(9);
  std::vector<Tracer<Element>> elements;
  for (int i = 0; i < 3; ++i) elements.emplace_back(i);
  T fragment;
  fragment.SetKeywords(&keywords);
  (fragment.*list)().SetCapacity(4);
  for (auto& element : elements) (fragment.*list)().Add(&element);

  RecordMemory r;
  WalkRoot(&fragment, r);

  // The keywords, walked by the part common to all fragments, come before the list that the
  // derived type adds.
  EXPECT_EQ(TracedIds(), (std::vector<int>{9, 2, 1, 0}));
  ExpectVisitsAfter(r, 1, {2, 1, 0}, 3, bufferName);
  const auto* buffer = Own(r, bufferName);
  ASSERT_NE(buffer, nullptr);
  // Four slots of 8 bytes, although three are in use; the fragment's own size does not include
  // them.
  EXPECT_EQ(buffer->mSize, 32u);
  EXPECT_EQ(buffer->mElementSize, 8u);
  EXPECT_EQ(ChildCount(r, NameOf<T>(), bufferName), 1u);
  EXPECT_EQ(Own(r, NameOf<T>())->mSize, sizeof(T));
}

TEST_F(EffectWalkersTest, GraphsAndShadeFragmentsWalkTheirListsFromTheLastUnderTheBufferRecordedFirst) {
  ExpectFragmentListWalk<D::FragmentGraph, D::AFragment>(&D::FragmentGraph::Fragments, "Qel::Devices::AFragment**");
  ExpectFragmentListWalk<D::ShadeFragment, D::ABaseImplementation>(&D::ShadeFragment::Implementations,
                                                                    "Qel::Devices::ABaseImplementation**");
}

// ---- Fragment instances and their constant-buffer bindings. ------------------

template <class T>
void ExpectBindingsWalk() {
  SCOPED_TRACE(NameOf<T>());
  const char* bindings = "Qel::Devices::CBInstance*";
  Tracer<D::AFragment> fragment(9);
  std::vector<Tracer<D::IParameterActivationTarget>> targets;
  for (int i = 0; i < 3; ++i) targets.emplace_back(i);

  TracerVisits().clear();
  RecordMemory withoutBuffer;
  // No capacity is set and nothing is added, so the list has no buffer, unlike one that is empty
  // but has slots, which would still be recorded.
  T bare;
  bare.SetFragment(&fragment);
  WalkRoot(&bare, withoutBuffer);
  EXPECT_EQ(TracedIds(), (std::vector<int>{9}));
  EXPECT_EQ(withoutBuffer.mTypes.Find(bindings), nullptr);  // neither pushed nor recorded

  TracerVisits().clear();
  RecordMemory r;
  T instance;
  instance.SetFragment(&fragment);
  // Four slots for three bindings, so that the size below shows capacity and not count.
  instance.CBInstances().SetCapacity(4);
  for (auto& target : targets) {
    D::CBInstance binding;
    binding.mTarget = &target;
    instance.CBInstances().Add(binding);
  }
  WalkRoot(&instance, r);

  EXPECT_EQ(TracedIds(), (std::vector<int>{9, 2, 1, 0}));
  // The instance is at depth 1, the buffer at 2 and the targets at 3: a binding is walked as a
  // part of the buffer and adds no level between them.
  ExpectVisitsAfter(r, 1, {2, 1, 0}, 3, bindings);
  const auto* buffer = Own(r, bindings);
  ASSERT_NE(buffer, nullptr);
  // The bindings lie in the buffer by value, so a slot takes the 16 bytes of a binding and not the
  // 8 of a pointer: 4 x 16 = 64.
  EXPECT_EQ(buffer->mSize, 64u);
  EXPECT_EQ(buffer->mElementSize, 16u);
  EXPECT_EQ(RankOf(r, bindings), 1);  // recorded after its pop, from the instance
  EXPECT_EQ(ChildCount(r, NameOf<T>(), bindings), 1u);
  EXPECT_EQ(r.mTypes.Find("Qel::Devices::CBInstance"), nullptr);  // bindings are bytes of the buffer
}

TEST_F(EffectWalkersTest, AFragmentInstanceWalksItsFragmentThenItsBindingsTargetsFromTheLast) {
  ExpectBindingsWalk<D::AFragmentInstanceBase>();
  ExpectBindingsWalk<D::AFragmentInstance>();
}

TEST_F(EffectWalkersTest, ABindingWalkedAloneIsRecordedUnderItsStaticName) {
  Tracer<D::IParameterActivationTarget> target(1);
  D::CBInstance binding;
  binding.mTarget = &target;
  // Here the binding is the root, so it gets a record of its own and its target is at depth 2.
  // Within a list the same type leaves no record and the buffer stands as the parent.
  WalkObjectImpl<D::CBInstance>().Walk(&binding, &r);
  ExpectVisits(r, {1}, 2, "Qel::Devices::CBInstance");
  EXPECT_EQ(Own(r, "Qel::Devices::CBInstance")->mSize, 16u);
}

// ---- Order of the other walks. ----------------------------------------------

TEST_F(EffectWalkersTest, AGraphicSchemeWalksFirstInstancesAndLightsBeforeItsFragmentsAndSecondInstancesAfter) {
  Tracer<O::ARefCounted> attached(0);
  O::Attachment attachment(&attached);
  // The ids rise in the order in which the members are expected and in which each list is filled,
  // so a pair that comes out swapped shows a list walked from its end.
  Tracer<D::AFragmentInstance> firstInstances[2] = {Tracer<D::AFragmentInstance>(1),
                                                          Tracer<D::AFragmentInstance>(2)};
  Tracer<D::LightInstance> lights[2] = {Tracer<D::LightInstance>(3), Tracer<D::LightInstance>(4)};
  Tracer<D::AFragmentInstance> instance(5);
  Tracer<D::AFragment> firstFragment(6), secondFragment(7);
  Tracer<D::AFragmentInstance> secondInstances[2] = {Tracer<D::AFragmentInstance>(8),
                                                           Tracer<D::AFragmentInstance>(9)};
  Tracer<D::LightSet> lightSet(10);
  Tracer<D::OITInstance> oit(11);
  D::GraphicScheme scheme;
  scheme.AddAttachment(&attachment);
  for (auto& i : firstInstances) scheme.FirstFragmentInstances().Add(&i);
  for (auto& light : lights) scheme.LightInstances().Add(&light);
  scheme.SetFragmentInstance(&instance);
  scheme.SetFirstFragment(&firstFragment);
  scheme.SetSecondFragment(&secondFragment);
  for (auto& i : secondInstances) scheme.SecondFragmentInstances().Add(&i);
  scheme.SetLightSet(&lightSet);
  scheme.SetOITInstance(&oit);

  WalkRoot(&scheme, r);

  // The lists give 2, 1 for the first instances, 4, 3 for the lights and 9, 8 for the second
  // instances. The single instance and the two fragments (5, 6, 7) lie between the lists, and the
  // light set and the last member (10, 11) end the walk.
  EXPECT_EQ(TracedIds(), (std::vector<int>{0, 2, 1, 4, 3, 5, 6, 7, 9, 8, 10, 11}));
  // The first and second instance lists have buffers of the same type, so they share one record
  // with a count of 2; the lights' buffer has its own.
  EXPECT_EQ(Own(r, "Qel::Devices::AFragmentInstance**")->mCount, 2u);
  EXPECT_EQ(Own(r, "Qel::Devices::LightInstance**")->mCount, 1u);
  EXPECT_EQ(Own(r, NameOf<D::GraphicScheme>())->mSize, sizeof(D::GraphicScheme));
}

TEST_F(EffectWalkersTest, TexturesAndSourceImplementationsWalkTheirMembersInMemberOrder) {
  Tracer<D::IBaseRaster> raster(1);
  Tracer<D::ASamplerState> sampler(2);
  D::TextureInstance texture;
  texture.SetRaster(&raster);
  texture.SetSamplerState(&sampler);
  WalkRoot(&texture, r);
  ExpectVisits(r, {1, 2}, 2, NameOf<D::TextureInstance>());

  // The visits are cleared but the recorder is kept: the two walks have roots of different types,
  // so their records do not mix.
  TracerVisits().clear();
  Tracer<D::SourceImplementation::SourceList> first(3), second(4);
  Tracer<D::SourceImplementation::DeclarationList> declarations(5);
  D::SourceImplementation implementation;
  implementation.SetFirstSources(&first);
  implementation.SetSecondSources(&second);
  implementation.SetDeclarations(&declarations);
  WalkRoot(&implementation, r);
  // The first and second sources have the same type, so their ids are what shows which of them was
  // walked first.
  ExpectVisits(r, {3, 4, 5}, 2, NameOf<D::SourceImplementation>());
}

}  // namespace
