// The device library's object model as hosts and tests build it: a graph of
// resources, effects, parameters, fragments, states and lights is put
// together with the setters, and every accessor and virtual operation that
// the walkers read answers what was set, through the static type that the
// walkers use. The sizes that the walkers count per element are held by
// static assertions in the model's headers, so this file only compiles when
// they hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Direct3D/Direct3D.h"
#include "QelDevices/DeviceModel.h"
#include "QelGraphics/GraphicsModel.h"
#include "tbb/StrictPplQueue.h"

namespace {

namespace D = Qel::Devices;
namespace O = Qel::Objects;

// One answer of the model: what an accessor returned and what was set,
// compared as addresses of the accessor's own static type, so that a base
// part at an offset compares as the walkers would see it.
struct Answer {
  const char* name;
  // The addresses lose their type only after Same has brought both to one static type. Two
  // pointers to one object through different bases could differ here.
  const void* answered;
  const void* expected;
};

// The identity type keeps the second pointer out of deduction: T comes from the accessor's return
// type, and the expected pointer is then converted to it, with the shift to a base part where
// there is one. With T written out, as in Same<D::ADeviceBuffer>, both pointers are converted to
// that base.
template <class T>
Answer Same(const char* name, T* answered, std::type_identity_t<T>* expected) {
  return {name, answered, expected};
}

void ExpectAnswers(std::initializer_list<Answer> answers) {
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    // Two null pointers would compare equal and pass without anything having been set, so a null
    // expectation is refused. Where null is the right answer, the tests compare with nullptr and
    // expect the number 1.
    EXPECT_NE(answer.expected, nullptr) << "a row of the table has nothing set";
    EXPECT_EQ(answer.answered, answer.expected);
  }
}

// A count or size that the model answers, beside the value that was set.
struct Number {
  const char* name;
  // Signed and 64 bits wide, so that the negative sizes set in the tests keep their sign.
  // Pointer-sized unsigned values need a cast in the tables, because braces do not allow a
  // narrowing conversion.
  std::int64_t answered;
  std::int64_t expected;
};

void ExpectNumbers(std::initializer_list<Number> numbers) {
  for (const Number& number : numbers) {
    SCOPED_TRACE(number.name);
    EXPECT_EQ(number.answered, number.expected);
  }
}

// Taking the code as a number lets a test compute it, such as 2 + 256 * 3 = 770 in the mesh test.
D::EVertexFieldUsage Usage(int code) { return static_cast<D::EVertexFieldUsage>(code); }
D::AParameter::EType Code(int code) { return static_cast<D::AParameter::EType>(code); }

// ---- Resources. -------------------------------------------------------------

TEST(DeviceModelTest, BuffersAndTheirDeviceCopiesAnswerWhatWasSet) {
  D::VertexFormat format;
  std::array<float, 12> vertices{};
  std::array<std::uint16_t, 6> indices{};

  D::VertexBuffer vertexBuffer;
  D::VertexDeviceBufferDx10 vertexCopy;
  ID3D10Buffer first, second;
  vertexBuffer.SetVertexFormat(&format);
  vertexBuffer.SetSystemVertexData(vertices.data());
  vertexBuffer.SetDeviceBuffer(&vertexCopy);
  vertexBuffer.SetDeviceWordCount(12);
  // The two kinds are read back by number below: system memory as MemorySize(1), where 12 floats
  // of 4 bytes make 48, and device memory as MemorySize(0). The different sizes would reveal a
  // mix-up.
  vertexBuffer.SetMemorySize(D::IDeviceResource::kSystemMemory, sizeof vertices);
  vertexBuffer.SetMemorySize(D::IDeviceResource::kDeviceMemory, 4096);
  // The copy's link back to its owner is set here by hand, beside the owner's link to the copy.
  // The number table goes through it, from the device copy to the word count that only the owner
  // holds.
  vertexCopy.Links().mOwner = &vertexBuffer;
  vertexCopy.Links().mBuffers[0] = &first;
  vertexCopy.Links().mBuffers[1] = &second;

  D::AIndexBuffer indexBuffer;
  D::IndexDeviceBufferDx9 indexCopy;
  IDirect3DIndexBuffer9 direct3DIndices;
  indexBuffer.SetSystemIndexData(indices.data());
  indexBuffer.SetDeviceBuffer(&indexCopy);
  indexBuffer.SetIndexDataSize(-12);  // signed: the walkers widen it with its sign
  indexCopy.Links().mOwner = &indexBuffer;
  indexCopy.Links().mBuffers[0] = &direct3DIndices;

  D::VertexBufferSet set;
  set.SetVertexFormat(&format);
  set.Buffers().Add(&vertexBuffer);
  // Two of the four slots get a name and the others stay null. The triple {data, 2, 4} thus has a
  // count that differs from its capacity, so an accessor that gave one for the other would be
  // noticed.
  std::array<O::UString*, 4> names{O::Intern(L"position"), O::Intern(L"normal")};
  set.SetNames({names.data(), 2, 4});

  // Through the static types that the walkers read them by.
  D::IDeviceResource& resource = vertexBuffer;
  // The set is itself a vertex buffer, and its format has to be answered through that base as
  // well.
  D::AVertexBuffer& asSet = set;
  ExpectAnswers({
      Same("AVertexBuffer::VertexFormat", static_cast<D::AVertexBuffer&>(vertexBuffer).VertexFormat(), &format),
      Same("VertexBuffer::SystemVertexData", vertexBuffer.SystemVertexData(0), vertices.data()),
      Same<D::ADeviceBuffer>("VertexBuffer::DeviceBuffer", vertexBuffer.DeviceBuffer(), &vertexCopy),
      Same("VertexDeviceBufferDx10 owner", vertexCopy.Links().mOwner, &vertexBuffer),
      Same("VertexDeviceBufferDx10 buffer 0", vertexCopy.Links().mBuffers[0], &first),
      Same("VertexDeviceBufferDx10 buffer 1", vertexCopy.Links().mBuffers[1], &second),
      Same("AIndexBuffer::SystemIndexData", indexBuffer.SystemIndexData(), indices.data()),
      Same<D::ADeviceBuffer>("AIndexBuffer::DeviceBuffer", indexBuffer.DeviceBuffer(), &indexCopy),
      Same("IndexDeviceBufferDx9 owner", indexCopy.Links().mOwner, &indexBuffer),
      Same("IndexDeviceBufferDx9 buffer", indexCopy.Links().mBuffers[0], &direct3DIndices),
      Same("VertexBufferSet as AVertexBuffer::VertexFormat", asSet.VertexFormat(), &format),
      Same("VertexBufferSet buffer 0", set.Buffers().mData[0], &vertexBuffer),
      Same("VertexBufferSet names", set.Names().mData, names.data()),
  });
  // A kind other than the two known ones, negative ones included, answers 0 and does not fail. The
  // last row shows that setting the index data and its size leaves the memory size alone, which
  // has a setter of its own.
  ExpectNumbers({
      {"MemorySize(1)", static_cast<std::int64_t>(resource.MemorySize(1)), 48},
      {"MemorySize(0)", static_cast<std::int64_t>(resource.MemorySize(0)), 4096},
      {"MemorySize of another kind", static_cast<std::int64_t>(resource.MemorySize(2)), 0},
      {"MemorySize of a negative kind", static_cast<std::int64_t>(resource.MemorySize(-1)), 0},
      {"owner's DeviceWordCount(0)", vertexCopy.Links().mOwner->DeviceWordCount(0), 12},
      {"owner's index data size", indexCopy.Links().mOwner->IndexDataSize(), -12},
      {"VertexBufferSet name count", set.Names().mCount, 2},
      {"VertexBufferSet name capacity", set.Names().mCapacity, 4},
      {"index buffer's system memory, unset", static_cast<std::int64_t>(indexBuffer.MemorySize(1)), 0},
  });
}

TEST(DeviceModelTest, MeshesInstancesAndSupplementsAnswerWhatWasSet) {
  D::VertexBuffer vertices;
  D::AIndexBuffer indices, partIndices;
  D::VertexFormat required;
  D::VertexBufferSet firstSet, secondSet, indirect;

  D::MeshBoundVertex bound;
  bound.mCount = 7;
  D::MeshBinding own;
  own.mCount = 5;
  D::MeshSupplement supplement;
  supplement.mBoundVertex = &bound;
  supplement.mBinding = &own;
  // The 19 usages that a supplement is asked for, each with a binding of its
  // own: 0, 1, 7, 2, then 2 + 256 k for k = 1 to 15.
  std::vector<int> usages = {0, 1, 7, 2};
  // This adds 258, 514 and so on up to 2 + 256 * 15 = 3842, which makes 4 + 15 = 19 usages. They
  // share their low byte with usage 2, so a lookup that cut the code to eight bits would confuse
  // them.
  for (int k = 1; k <= 15; ++k) usages.push_back(2 + 256 * k);
  // The vector gets its full size before an address is taken. The supplement answers with pointers
  // to these elements, and growing the vector in the loop would move them.
  std::vector<D::MeshBinding> bindings(usages.size());
  for (std::size_t i = 0; i < usages.size(); ++i) {
    // The index serves as a mark, so that the lookups below can check the content of a binding
    // besides its address.
    bindings[i].mCount = static_cast<std::int32_t>(i);
    supplement.SetVertexBinding(Usage(usages[i]), &bindings[i]);
  }

  D::SimpleMesh simple;
  simple.SetVertexBuffer(&vertices);
  simple.SetIndexBuffer(&indices);
  simple.SetSupplement(&supplement);

  D::MultiMesh multi;
  D::GeomInstance instance;
  // The instance points to the mesh here, and the mesh lists the instance further down. The two
  // form a cycle, so a walk over such a graph needs a way to notice objects that it has already
  // visited.
  instance.SetMesh(&multi);
  instance.SetRequiredFields(&required);
  instance.SetIndirectStreams(&indirect);
  instance.SetVertexBuffer(&vertices);
  instance.SetIndexBuffer(&indices);

  // Three slots, of which two count. Only the second part gets an index buffer, so reading it back
  // also checks the step from one element to the next.
  std::array<D::SSubGeom, 3> parts{};
  parts[1].mIndexBuffer = &partIndices;
  // The null in the second slot lies within the capacity of 2 but beyond the count of 1 that is
  // passed below.
  std::array<D::GeomInstance*, 2> instances{&instance, nullptr};
  multi.SetFirstVertexBufferSet(&firstSet);
  multi.SetSecondVertexBufferSet(&secondSet);
  multi.SetSubGeoms({parts.data(), 2, 3});
  multi.SetInstances({instances.data(), 1, 2});
  multi.SetSupplement(&supplement);

  // The elements are pointers to the common base, so a simple mesh and an instance can stand side
  // by side. One array serves two meshes: the LOD mesh counts both entries, the split mesh only
  // the first.
  std::array<D::IRenderGeom*, 2> levels{&simple, &instance};
  D::LODMesh lod;
  lod.SetGeoms({levels.data(), 2, 2});
  D::ASplitMesh split;
  split.SetGeoms({levels.data(), 1, 2});

  D::ASymbolSet symbols;
  D::LODTexture symbolTexture;
  symbols.Symbols().Add(D::ASymbol());
  symbols.Symbols().Add(D::ASymbol());
  symbols.Symbols().Add(D::ASymbol());
  symbols.SetMesh(&simple);
  symbols.SetTexture(&symbolTexture);

  ExpectAnswers({
      Same("SimpleMesh::VertexBuffer", simple.VertexBuffer(), &vertices),
      Same("SimpleMesh::IndexBuffer", simple.IndexBuffer(), &indices),
      Same("SimpleMesh::Supplement", simple.Supplement(), &supplement),
      Same("GeomInstance::Mesh", instance.Mesh(), &multi),
      Same("GeomInstance::RequiredFields", instance.RequiredFields(), &required),
      Same("GeomInstance::IndirectStreams", instance.IndirectStreams(), &indirect),
      Same("GeomInstance::VertexBuffer", instance.VertexBuffer(), &vertices),
      Same("GeomInstance::IndexBuffer", instance.IndexBuffer(), &indices),
      Same("MultiMesh first set", multi.FirstVertexBufferSet(), &firstSet),
      Same("MultiMesh second set", multi.SecondVertexBufferSet(), &secondSet),
      Same("MultiMesh sub-geometries", multi.SubGeoms().mData, parts.data()),
      Same("MultiMesh sub-geometry 1's index buffer", multi.SubGeoms().mData[1].mIndexBuffer, &partIndices),
      Same("MultiMesh instances", multi.Instances().mData, instances.data()),
      Same("MultiMesh::Supplement", multi.Supplement(), &supplement),
      Same("LODMesh geometries", lod.Geoms().mData, levels.data()),
      Same("ASplitMesh geometries", split.Geoms().mData, levels.data()),
      Same("MeshSupplement bound vertex", supplement.mBoundVertex, &bound),
      Same("MeshSupplement binding", supplement.mBinding, &own),
      Same("ASymbolSet::Mesh", symbols.Mesh(), &simple),
      Same<D::ARenderTexture>("ASymbolSet::Texture", symbols.Texture(), &symbolTexture),
  });
  // Count and capacity are checked apart, because a list that grows by itself need not use all its
  // slots: after three added symbols the buffer is expected to have six.
  ExpectNumbers({
      {"sub-geometry count", multi.SubGeoms().mCount, 2},
      {"sub-geometry capacity", multi.SubGeoms().mCapacity, 3},
      {"instance count", multi.Instances().mCount, 1},
      {"LOD geometry count", lod.Geoms().mCount, 2},
      {"split geometry count", split.Geoms().mCount, 1},
      {"bound vertex count", bound.mCount, 7},
      {"symbols held", symbols.Symbols().mCount, 3},
      {"symbol buffer slots", symbols.Symbols().mCapacity, 6},
  });

  // The lookups come after all bindings are set, so a later usage that replaced an earlier one
  // would show up here.
  for (std::size_t i = 0; i < usages.size(); ++i) {
    SCOPED_TRACE("usage " + std::to_string(usages[i]));
    EXPECT_EQ(supplement.VertexBinding(Usage(usages[i])), &bindings[i]);
    EXPECT_EQ(supplement.VertexBinding(Usage(usages[i]))->mCount, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(supplement.VertexBinding(Usage(3)), nullptr);  // a usage without a binding
  // A null binding makes the lookup answer as it does for a usage that has none. The check of
  // usage 2, whose binding has index 3, shows that the other entries are left alone.
  supplement.SetVertexBinding(Usage(7), nullptr);
  EXPECT_EQ(supplement.VertexBinding(Usage(7)), nullptr);
  EXPECT_EQ(supplement.VertexBinding(Usage(2)), &bindings[3]);
}

TEST(DeviceModelTest, TexturesTargetsSwapChainsAndAtlasesAnswerWhatWasSet) {
  D::ATextureDesc desc, levelDesc;
  D::IBaseRaster raster;
  D::AAtlas atlas;
  atlas.SetEntryCount(3);
  atlas.SetRaster(&raster);

  D::LODTexture lod;
  lod.SetTextureDesc(&desc);
  lod.SetAtlas(&atlas);
  lod.SetLevelDesc(&levelDesc);
  // The text has 37 characters, which the name length row expects. The assignment goes through the
  // reference that Name() returns and so changes the texture's own string.
  lod.Name() = O::KString(L"a name too long for the string object");
  D::TextureDx9 level0;
  D::TextureDx11 level3;
  // Textures of different device families can be levels of one texture, as it holds them through a
  // base. Levels 0 and 3 leave a gap, so whoever reads the levels has to go through all of them
  // and not stop at the first null.
  lod.SetTexture(0, &level0);
  lod.SetTexture(3, &level3);
  lod.SetTexture(16, &level0);  // out of range: ignored
  // Neither of the two ignored calls may touch another level. The row for the empty levels checks
  // this: 16 levels less the two that were set leave 14.
  lod.SetTexture(-1, &level0);

  IDirect3DBaseTexture9 base9;
  level0.SetTexture(&base9);
  level0.SetLODTexture(&lod);
  ID3D11Texture2D texture2D;
  // A TextureDx11 has a member for each of the 1D, 2D and 3D interfaces. Only the 2D one is set,
  // and the number table checks that the others stay null.
  level3.Interfaces().mTexture2D = &texture2D;
  level3.SetMemorySize(D::IDeviceResource::kDeviceMemory, 1 << 20);

  D::TargetDx9 surfaceTarget, textureTarget;
  IDirect3DSurface9 surface;
  IDirect3DTexture9 texture9;
  // Surface and texture have a setter each but are read through the one Interface(). IsSurface
  // tells which it is: 1 for the target given a surface, 0 for the one given a texture.
  surfaceTarget.SetSurface(&surface);
  surfaceTarget.SetAtlas(&atlas);
  textureTarget.SetTexture(&texture9);
  D::TargetDx10 target10;
  ID3D10Texture2D texture10;
  target10.SetTexture(&texture10);

  D::SwapChainDx11 swapChain;
  D::ACreationParameters creation;
  IDXGISwapChain dxgi;
  swapChain.SetAtlas(&atlas);
  swapChain.SetCreationParameters(&creation);
  swapChain.SetSwapChain(&dxgi);

  // Through the static types that the walkers read them by.
  D::ATarget& target = surfaceTarget;
  D::ASwapChain& chain = swapChain;
  D::ASimpleTexture& simple = level0;
  ExpectAnswers({
      Same("AAtlas::Raster", atlas.Raster(), &raster),
      Same("LODTexture texture desc", lod.TextureDesc(), &desc),
      Same("LODTexture atlas", lod.Atlas(), &atlas),
      Same("LODTexture level desc", lod.LevelDesc(), &levelDesc),
      Same<D::ARenderTexture>("LODTexture level 0", lod.Texture(0), &level0),
      Same<D::ARenderTexture>("LODTexture level 3", lod.Texture(3), &level3),
      Same("ASimpleTexture::LODTexture", simple.LODTexture(), &lod),
      Same("TextureDx9 interface", level0.Texture(), &base9),
      Same("TextureDx11 2D interface", level3.Interfaces().mTexture2D, &texture2D),
      Same("ATarget::Atlas", target.Atlas(), &atlas),
      Same<IUnknown>("TargetDx9 surface", surfaceTarget.Interface(), &surface),
      Same<IUnknown>("TargetDx9 texture", textureTarget.Interface(), &texture9),
      Same("TargetDx10 texture", target10.Texture(), &texture10),
      Same("ASwapChain::Atlas", chain.Atlas(), &atlas),
      Same("swap chain creation parameters", swapChain.CreationParameters(), &creation),
      Same("SwapChainDx11 interface", swapChain.SwapChain(), &dxgi),
  });
  ExpectNumbers({
      {"AAtlas::EntryCount", atlas.EntryCount(), 3},
      {"empty levels", [&] {
         int empty = 0;
         // Each comparison adds 0 or 1. The lambda is called on the spot, so that the loop can
         // stand inside the table.
         for (int level = 0; level < D::LODTexture::kTextureCount; ++level) empty += lod.Texture(level) == nullptr;
         return empty;
       }(), 14},
      {"level out of range", lod.Texture(16) == nullptr && lod.Texture(-1) == nullptr, 1},
      {"name length", lod.Name().GetLen(), 37},
      {"TextureDx11 1D and 3D unset",
       level3.Interfaces().mTexture1D == nullptr && level3.Interfaces().mTexture3D == nullptr, 1},
      {"TextureDx11 MemorySize(0)", static_cast<std::int64_t>(level3.MemorySize(0)), 1 << 20},
      {"surface flag set", surfaceTarget.IsSurface(), 1},
      {"surface flag clear", textureTarget.IsSurface(), 0},
  });
}

TEST(DeviceModelTest, RenderItemsAnswerTheirFiveObjects) {
  O::SharedMatrix matrix;
  D::SimpleMesh geometry;
  D::SolidEffectInstance instance;
  O::APlaneSetBase planes;
  D::RenderItem item;
  item.SetMatrix(&matrix);
  item.SetGeometry(&geometry);
  item.SetEffectInstance(&instance);
  item.SetClipPlanes(&planes);
  Qel::Graphics::ConsolidationItem consolidation;  // the graphics library's render item
  item.SetConsolidationItem(&consolidation);

  D::IRenderItem& asItem = item;
  // The static_cast goes from the interface back to the class without a check at run time, so it
  // is valid only because the object is known to be a RenderItem. The accessors are then asked
  // through the reference reached this way.
  auto& walked = static_cast<D::RenderItem&>(asItem);
  ExpectAnswers({
      Same("RenderItem::Matrix", walked.Matrix(), &matrix),
      Same<D::IRenderGeom>("RenderItem::Geometry", walked.Geometry(), &geometry),
      Same<D::EffectInstance>("RenderItem::EffectInstance", walked.EffectInstance(), &instance),
      Same("RenderItem::ClipPlanes", walked.ClipPlanes(), &planes),
      Same("RenderItem::ConsolidationItem", walked.ConsolidationItem(), &consolidation),
  });
}

// ---- Parameters and values. -------------------------------------------------

// A parameter set of four parameters and an effect instance's values block
// over it, holding value arrays of several types: the walk of a values block
// asks each parameter for its type code and array size and the block for the
// array of that type.
class ParameterValuesTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test and calls this before the test body, so
  // one test can clear or replace values without an effect on the others.
  void SetUp() override {
    // Each pair is a type code and an array size. The sizes 0 and -1 stand beside a real length,
    // and -1 is read back as it was set; the 16 of the first pair fits the length of mFloats.
    const std::array<std::pair<int, int>, 4> kinds = {{{5, 16}, {8, 0}, {13, 0}, {49, -1}}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      mParameters[i].SetType(Code(kinds[i].first));
      mParameters[i].SetArraySize(kinds[i].second);
      mPointers[i] = &mParameters[i];
    }
    // Four of the six slots count and the last two stay null, so index 4 lies inside the buffer
    // but outside the set.
    mSet.SetParameters({mPointers.data(), 4, 6});
    // A value's index has to be that of the parameter describing it. Nothing in the fixture links
    // the block to mSet, so keeping the two in step is up to the caller.
    mValues.SetValue(0, mFloats.data());
    mValues.SetValue(1, mFloat4s.data());
    mValues.SetTexture(2, &mTexture);
    mValues.SetValue(3, mUints.data());
  }

  std::array<D::AParameter, 4> mParameters;
  std::array<D::AParameter*, 6> mPointers{};
  D::AParameterSet mSet;
  D::ParameterValues mValues;
  std::array<float, 16> mFloats{};
  std::array<Qel::vec4<float>, 1> mFloat4s{};
  std::array<unsigned int, 1> mUints{};
  D::TextureInstance mTexture;
};

TEST_F(ParameterValuesTest, ASetAnswersItsParametersByIndex) {
  D::AParameterSet& set = mSet;
  // The checks below dereference set[0], set[2] and set[3], and an index beyond the count answers
  // null, so a wrong count has to end the test here.
  ASSERT_EQ(set.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set[i], &mParameters[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(set[4], nullptr);  // beyond the count, though inside the buffer
  EXPECT_EQ(set[-1], nullptr);
  EXPECT_EQ(set.Parameters().mCapacity, 6);
  ExpectNumbers({
      {"type of 0", set[0]->Type(), 5},
      {"array size of 0", set[0]->ArraySize(), 16},
      {"type of 2", set[2]->Type(), 13},
      {"array size of 3", set[3]->ArraySize(), -1},
  });
}

TEST_F(ParameterValuesTest, ABlockAnswersEachValueThroughTheAccessorOfItsType) {
  const D::ParameterValues& values = mValues;
  ExpectAnswers({
      Same("AsFloatArray(0)", values.AsFloatArray(0), mFloats.data()),
      Same("AsFloat4Array(1)", values.AsFloat4Array(1), mFloat4s.data()),
      Same("AsTexture(2)", values.AsTexture(2), &mTexture),
      Same("AsUintArray(3)", values.AsUintArray(3), mUints.data()),
  });
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(values.HasValue(i)) << i;
  // Indexes outside the block, negative ones included, count as having no value, and the typed
  // accessors answer null for them, whichever type is asked for.
  EXPECT_FALSE(values.HasValue(4));
  EXPECT_FALSE(values.HasValue(-1));
  EXPECT_EQ(values.AsIntArray(4), nullptr);
  EXPECT_EQ(values.AsSampler(-1), nullptr);
}

TEST_F(ParameterValuesTest, AValueTakenAwayIsNoValueAndANullValueIsStillAValue) {
  mValues.ClearValue(1);
  // The template argument is written out because nullptr gives nothing to deduce it from.
  // Afterwards HasValue is true while the accessor answers null, so a null array alone does not
  // tell whether a value was set.
  mValues.SetValue<int>(3, nullptr);
  D::ASamplerState sampler;
  mValues.SetSampler(6, &sampler);  // beyond the set's parameters: the block grows

  EXPECT_FALSE(mValues.HasValue(1));
  EXPECT_EQ(mValues.AsFloat4Array(1), nullptr);
  EXPECT_TRUE(mValues.HasValue(3));
  EXPECT_EQ(mValues.AsUintArray(3), nullptr);
  // Growing the block up to index 6 must not make the index skipped on the way look as if it had
  // been set.
  EXPECT_FALSE(mValues.HasValue(5));
  EXPECT_EQ(mValues.AsSampler(6), &sampler);
  EXPECT_EQ(mValues.AsFloatArray(0), mFloats.data());  // the others stay
}

TEST(DeviceModelTest, ParametersDescriptionsAndFragmentParametersAnswerWhatWasSet) {
  // Two separate arrays, so that the parameter's own value and the one held by its description
  // cannot be taken for each other.
  std::array<int, 3> value{}, defaultValue{};
  O::KString text(L"the description's own text");
  D::AParamDesc desc;
  desc.SetValue(defaultValue.data());
  desc.SetText(&text);
  D::ATextureDesc textureDesc;

  D::InParameter input;
  input.SetValue(value.data());
  input.SetType(Code(3));
  input.SetArraySize(3);
  input.SetParamDesc(&desc);
  input.SetTextureDesc(&textureDesc);
  D::OutParameter output;
  // The input names its output, and the output lists its inputs. Each direction is set by its own
  // call, and the table checks both, as well as the alias that leads to the same input.
  input.SetOutput(&output);
  output.Inputs().Add(&input);
  D::AliasParameter alias;
  alias.SetAliased(&input);

  D::AParameter& parameter = input;
  ExpectAnswers({
      Same("AParameter::Value", parameter.Value(), value.data()),
      Same("AParameter::ParamDesc", parameter.ParamDesc(), &desc),
      Same("AParameter::TextureDesc", parameter.TextureDesc(), &textureDesc),
      Same("AParamDesc value", desc.Value(), defaultValue.data()),
      Same("AParamDesc::Text", desc.Text(), &text),
      Same("InParameter::Output", input.Output(), &output),
      Same("OutParameter input 0", output.Inputs().mData[0], &input),
      Same("AliasParameter::Aliased", alias.Aliased(), &input),
  });
  ExpectNumbers({
      {"AParameter::Type", parameter.Type(), 3},
      {"AParameter::ArraySize", parameter.ArraySize(), 3},
      {"OutParameter inputs", output.Inputs().mCount, 1},
  });
}

// ---- Effects, fragments and schemes. ----------------------------------------

TEST(DeviceModelTest, EffectsAndTheirInstancesAnswerWhatWasSet) {
  std::array<D::AParameterSet, 8> sets;
  D::FXEffectDx11 effect;
  // Each slot gets a different set, so an answer from the wrong slot has the wrong address. The
  // table reads the first and the last slot, 0 and 7, and checks that index 8 answers null.
  for (int i = 0; i < D::ARenderEffect::kParameterSetCount; ++i) {
    effect.SetParameterSetAt(i, &sets[static_cast<std::size_t>(i)]);
  }
  effect.SetParameterSetAt(8, &sets[0]);  // out of range: ignored
  // This set is the one answered by the accessor without an index, which is read through
  // IRenderEffect below, whereas ParameterSetAt picks by slot.
  effect.SetParameterSet(&sets[2]);
  effect.SetDataWordCount(-3);  // signed: the walkers widen it with its sign
  effect.SetMemorySize(D::IDeviceResource::kDeviceMemory, 512);

  O::UString* names[] = {O::Intern(L"technique 0"), O::Intern(L"technique 1"), O::Intern(L"technique 2")};
  // The names are added in place through the list that the effect hands out, and the table expects
  // the base class accessor to give that same list. Three names leave it with six slots.
  for (O::UString* name : names) effect.NameList()->Add(name);
  D::VertexFormat formats[3];
  D::AVertexFormat* formatArray[] = {&formats[0], &formats[1], &formats[2]};
  // The effect is given the address alone, without a count, and answers that same address. The
  // array therefore has to outlive each read, and a reader has to learn the number of formats
  // elsewhere.
  effect.SetVertexFormats(formatArray);

  D::BasicMaterialEffectInstance instance;
  D::ParameterValues values;
  D::NestedEffectData data;
  D::OverrideDeviceState overrides;
  instance.SetEffect(&effect);
  instance.SetValues(&values);
  instance.SetEffectData(&data);
  instance.SetOverrideState(&overrides);
  // The effect now points to the instance, which already points to the effect, so this pair forms
  // a cycle like the one between mesh and instance.
  effect.SetEffectInstance(&instance);

  // Through the static types that the walkers read them by.
  D::IRenderEffect& asEffect = effect;
  D::ARenderEffect& asRenderEffect = effect;
  D::AFXEffect& asFX = effect;
  O::ListOfPUStrings* list = asFX.NameList();
  // The tables below read the list's elements and counts, so a null list has to end the test
  // before they are built.
  ASSERT_NE(list, nullptr);
  ExpectAnswers({
      Same("IRenderEffect::ParameterSet", asEffect.ParameterSet(), &sets[2]),
      Same("ARenderEffect parameter set 0", asRenderEffect.ParameterSetAt(0), &sets[0]),
      Same("ARenderEffect parameter set 7", asRenderEffect.ParameterSetAt(7), &sets[7]),
      Same<D::EffectInstance>("ARenderEffect::EffectInstance", asRenderEffect.EffectInstance(), &instance),
      Same("AFXEffect::NameList", list, effect.NameList()),
      Same("AFXEffect name 2", list->mData[2], names[2]),
      Same("AFXEffect vertex formats", asFX.VertexFormats(), formatArray),
      Same<D::IRenderEffect>("EffectInstance::Effect", instance.Effect(), &effect),
      Same("EffectInstance::Values", instance.Values(), &values),
      Same<D::IEffectData>("EffectInstance::EffectData", instance.EffectData(), &data),
      Same("EffectInstance::OverrideState", instance.OverrideState(), &overrides),
  });
  ExpectNumbers({
      {"ARenderEffect::DataWordCount", asRenderEffect.DataWordCount(), -3},
      {"parameter set 8", asRenderEffect.ParameterSetAt(8) == nullptr, 1},
      {"name count", list->mCount, 3},
      {"name buffer slots", list->mCapacity, 6},
      {"effect device memory", static_cast<std::int64_t>(effect.MemorySize(0)), 512},
  });
}

TEST(DeviceModelTest, FragmentsInstancesAndImplementationsAnswerWhatWasSet) {
  D::KeywordList keywords;
  keywords.Add(O::Intern(L"lit"));
  D::FromXmlCallback callback;
  D::AFragmentParameter firstParameter, secondParameter;
  D::AParameter* firstParameters[] = {&firstParameter};
  // The first parameter stands in both sets, at index 0 of one and at index 1 of the other.
  // Reading it at both places checks that each set uses its own array.
  D::AParameter* secondParameters[] = {&secondParameter, &firstParameter};

  D::ShadeFragment shade;
  shade.SetKeywords(&keywords);
  shade.SetXmlCallback(&callback);
  shade.FirstParameters().SetParameters({firstParameters, 1, 1});
  shade.SecondParameters().SetParameters({secondParameters, 2, 2});
  D::SourceImplementation implementation;
  shade.Implementations().Add(&implementation);

  D::SourceImplementation::SourceList vertexSources, pixelSources;
  // Only the vertex list gets a source. The pixel list stays empty and is still expected at its
  // own address, so an empty list is something else than a missing one.
  vertexSources.Add(O::InternA("float4 main() : POSITION;"));
  D::SourceImplementation::DeclarationList declarations;
  declarations.Add({});
  declarations.Add({});
  implementation.SetFirstSources(&vertexSources);
  implementation.SetSecondSources(&pixelSources);
  implementation.SetDeclarations(&declarations);

  D::FragmentGraph graph;
  graph.Fragments().Add(&shade);
  // A null entry is stored and counted like any other, so whoever reads the graph's fragments has
  // to expect null among them.
  graph.Fragments().Add(nullptr);

  D::FXEffectDx9 target;
  D::AShadower shadower;
  shadower.SetFragment(&shade);
  // The same fragment is held twice, once for the base's Fragment() and once for the shadower's
  // own ShadeFragment(). Each has its setter, and both answers are checked.
  shadower.SetShadeFragment(&shade);
  D::CBInstance binding;
  binding.mTarget = &target;
  // The list holds the bindings themselves and not pointers to them, so the target is read
  // straight from the element. The second binding is made by default and has no target.
  shadower.CBInstances().Add(binding);
  shadower.CBInstances().Add(D::CBInstance());
  O::SharedMatrix matrix;
  shadower.SetMatrix(&matrix);

  D::AFragmentInstanceBase& base = shadower;
  ExpectAnswers({
      Same("AFragment::Keywords", shade.Keywords(), &keywords),
      Same("AFragment::XmlCallback", shade.XmlCallback(), &callback),
      Same<D::AParameter>("first set's parameter 0", shade.FirstParameters()[0], &firstParameter),
      Same<D::AParameter>("second set's parameter 1", shade.SecondParameters()[1], &firstParameter),
      Same<D::ABaseImplementation>("ShadeFragment implementation 0", shade.Implementations().mData[0],
                                   &implementation),
      Same("SourceImplementation first sources", implementation.FirstSources(), &vertexSources),
      Same("SourceImplementation second sources", implementation.SecondSources(), &pixelSources),
      Same("SourceImplementation declarations", implementation.Declarations(), &declarations),
      Same<D::AFragment>("FragmentGraph fragment 0", graph.Fragments().mData[0], &shade),
      Same<D::AFragment>("AFragmentInstanceBase::Fragment", base.Fragment(), &shade),
      Same("AFragmentInstanceBase::Matrix", base.Matrix(), &matrix),
      Same<D::ShadeFragment>("AShadower::ShadeFragment", shadower.ShadeFragment(), &shade),
      Same<D::IParameterActivationTarget>("CBInstance 0 target", base.CBInstances().mData[0].mTarget, &target),
  });
  // The bytes of the declaration buffer are computed from the capacity, that is, from all its
  // slots and not only from the two in use.
  ExpectNumbers({
      {"first set's count", shade.FirstParameters().Count(), 1},
      {"second set's count", shade.SecondParameters().Count(), 2},
      {"fragments in the graph", graph.Fragments().mCount, 2},
      {"declarations", declarations.mCount, 2},
      {"declaration buffer bytes",
       declarations.mCapacity * static_cast<std::int64_t>(sizeof(D::SourceImplementation::Declaration)), 32},
      {"constant-buffer bindings", base.CBInstances().mCount, 2},
      {"second binding's target unset", base.CBInstances().mData[1].mTarget == nullptr, 1},
  });
}

TEST(DeviceModelTest, GraphicSchemesAndTextureInstancesAnswerWhatWasSet) {
  D::AFragmentInstance first, second, own;
  D::LightInstance light;
  D::ShadeFragment fragmentA, fragmentB;
  D::LightSet lights;
  lights.Add(0);
  lights.Add(2);
  // The third number brings the list to a count of 3 with 6 slots, the same figures as for the
  // three symbols and the three names in the other tests.
  lights.Add(5);
  D::OITInstance oit;

  D::GraphicScheme scheme;
  scheme.FirstFragmentInstances().Add(&first);
  scheme.LightInstances().Add(&light);
  scheme.SetFragmentInstance(&own);
  scheme.SetFirstFragment(&fragmentA);
  scheme.SetSecondFragment(&fragmentB);
  scheme.SecondFragmentInstances().Add(&second);
  // The instance of the first list is added to the second list too, behind another one. Index 1
  // there has to answer it, which checks the order of adding and that an instance can be shared.
  scheme.SecondFragmentInstances().Add(&first);
  scheme.SetLightSet(&lights);
  scheme.SetOITInstance(&oit);

  D::TargetDx11 raster;
  D::ASamplerState sampler;
  D::TextureInstance texture;
  texture.SetRaster(&raster);
  texture.SetSamplerState(&sampler);

  ExpectAnswers({
      Same("first fragment instance list", scheme.FirstFragmentInstances().mData[0], &first),
      Same("light instance list", scheme.LightInstances().mData[0], &light),
      Same("GraphicScheme fragment instance", scheme.FragmentInstance(), &own),
      Same<D::AFragment>("GraphicScheme first fragment", scheme.FirstFragment(), &fragmentA),
      Same<D::AFragment>("GraphicScheme second fragment", scheme.SecondFragment(), &fragmentB),
      Same("second fragment instance list", scheme.SecondFragmentInstances().mData[1], &first),
      Same("GraphicScheme::LightSet", scheme.LightSet(), &lights),
      Same("GraphicScheme::OITInstance", scheme.OITInstance(), &oit),
      Same<D::IBaseRaster>("TextureInstance raster", texture.Raster(), &raster),
      Same("TextureInstance::SamplerState", texture.SamplerState(), &sampler),
  });
  ExpectNumbers({
      {"light set ints", lights.mCount, 3},
      {"light set int slots", lights.mCapacity, 6},
      {"second fragment instances", scheme.SecondFragmentInstances().mCount, 2},
  });
}

// ---- States, lights and sampling. -------------------------------------------

TEST(DeviceModelTest, OverrideStatesLightsAndSamplePointSetsAnswerWhatWasSet) {
  D::ARasterizerState rasterizer;
  D::ADepthStencilState depth;
  D::ABlendState blend;
  D::OverrideDeviceState overrides;
  // The states are set at different indexes: the rasterizer at 0 only, depth-stencil at 1, blend
  // at all of them. A bundle that answered for another, or a write to the wrong index, would be
  // noticed.
  overrides.RasterizerStates().mStates[0] = &rasterizer;
  overrides.DepthStencilStates().mStates[1] = &depth;
  // The loop variable is a reference to the pointer, since the assignment has to reach the
  // elements of the array and not a copy.
  for (D::ABlendState*& state : overrides.BlendStates().mStates) state = &blend;

  D::TextureInstance shadowMap;
  D::BasicLightProperties properties;
  properties.SetShadowMap(&shadowMap);

  using Set = D::SamplePointSet<Qel::vec3<float>>;
  O::ASampleGenerator generator;
  D::ASamplePointSelector<Qel::vec3<float>> selector;
  D::ASamplePointModifier<Qel::vec3<float>> filter, transform;
  Set points;
  points.SetGenerator(&generator);
  // One selector object serves as distribution and as boundary. Filter and transform share a type
  // as well but are two objects, so the table can tell them apart by address.
  points.SetDistribution(&selector);
  points.SetBoundary(&selector);
  points.SetFilter(&filter);
  points.SetTransfrom(&transform);
  D::SamplePoint<Qel::vec3<float>> point;
  // Three different coordinates, so that reading 2 back as y also checks the place of the
  // component within the point.
  point.mPoint = {1.0f, 2.0f, 3.0f};
  points.Points().Add(point);

  D::AShadower shadower;
  O::SharedMatrix matrix;
  D::LightInstance light;
  light.SetLightProperties(&properties);
  light.SetSamplePoints(&points);
  light.SetShadower(&shadower);
  light.SetMatrix(&matrix);

  const Set& constPoints = points;
  // The matrix is set on the light and read through the base that lights and shadowers share, so
  // the one accessor has to serve both.
  D::AFragmentInstanceBase& base = light;
  ExpectAnswers({
      Same("rasterizer state 0", overrides.RasterizerStates().mStates[0], &rasterizer),
      Same("depth-stencil state 1", overrides.DepthStencilStates().mStates[1], &depth),
      Same("blend state 2", overrides.BlendStates().mStates[2], &blend),
      Same("BasicLightProperties::ShadowMap", properties.ShadowMap(), &shadowMap),
      Same("LightInstance::LightProperties", light.LightProperties(), &properties),
      Same("LightInstance::SamplePoints", light.SamplePoints(), &points),
      Same("LightInstance::Shadower", light.Shadower(), &shadower),
      Same("light's AFragmentInstanceBase::Matrix", base.Matrix(), &matrix),
      Same("SamplePointSet generator", constPoints.Generator(), &generator),
      Same("SamplePointSet::Distribution", constPoints.Distribution(), &selector),
      Same("SamplePointSet::Boundary", constPoints.Boundary(), &selector),
      Same("SamplePointSet::Filter", constPoints.Filter(), &filter),
      Same("SamplePointSet::Transfrom", constPoints.Transfrom(), &transform),
  });
  ExpectNumbers({
      {"unset rasterizer states", overrides.RasterizerStates().mStates[1] == nullptr &&
                                      overrides.RasterizerStates().mStates[2] == nullptr, 1},
      {"sample points", constPoints.Points().mCount, 1},
      {"sample point buffer bytes", constPoints.Points().mCapacity * static_cast<std::int64_t>(sizeof(point)), 48},
      {"first point's y", static_cast<std::int64_t>(constPoints.Points().mData[0].mPoint.y), 2},
  });
}

// ---- Direct3D blobs and the change queue. -----------------------------------

TEST(DeviceModelTest, DataBlobsAnswerTheirDataAndSize) {
  std::array<unsigned char, 40> data{};
  ID3DXBuffer d3dx(data.data(), 40);
  // A size of 0 does not make the pointer null: the blob answers the address it was given, here 8
  // bytes into the data. Only the blob made without arguments is expected to answer null.
  ID3D10Blob blob(data.data() + 8, 0);
  ID3D10Blob empty;

  // The two interfaces have methods of the same names but sizes of different width, so code that
  // reads both has to convert one of them. decltype only looks at the type and does not call the
  // method.
  static_assert(std::is_same_v<decltype(d3dx.GetBufferSize()), std::uint32_t>, "a D3DX size is 32-bit");
  static_assert(std::is_same_v<decltype(blob.GetBufferSize()), std::size_t>, "a blob size is pointer-sized");
  ExpectAnswers({
      Same("ID3DXBuffer::GetBufferPointer", d3dx.GetBufferPointer(), static_cast<void*>(data.data())),
      Same("ID3D10Blob::GetBufferPointer", blob.GetBufferPointer(), static_cast<void*>(data.data() + 8)),
  });
  ExpectNumbers({
      {"ID3DXBuffer::GetBufferSize", d3dx.GetBufferSize(), 40},
      {"ID3D10Blob::GetBufferSize", static_cast<std::int64_t>(blob.GetBufferSize()), 0},
      {"empty blob's data", empty.GetBufferPointer() == nullptr, 1},
  });
}

// The graphics library's queue of change packets, read by the walkers through
// its unsafe size and iteration from the head to the tail.
TEST(DeviceModelTest, TheStrictQueueCountsAndIteratesItsItemsFromTheHead) {
  static_assert(std::is_polymorphic_v<tbb::strict_ppl::concurrent_queue<int*>>, "the queue has a vtable");
  std::array<int, 3> items{};
  tbb::strict_ppl::concurrent_queue<int*> queue;
  for (int& item : items) queue.push(&item);

  const auto& readOnly = queue;
  // TBB means its unsafe_ members for a queue that no other thread is changing at the time, which
  // holds in this test with its single thread.
  EXPECT_EQ(readOnly.unsafe_size(), 3u);
  std::vector<int*> seen;
  // Iterating leaves the items in the queue, so the loop can start over or be followed by a pop.
  // The order seen is the order of pushing.
  for (auto it = queue.unsafe_begin(); it != queue.unsafe_end(); ++it) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<int*>{&items[0], &items[1], &items[2]}));

  int* head = nullptr;
  // try_pop takes the oldest item, the same one at which the iteration began, and leaves two. It
  // answers false on an empty queue, and head would then still be null.
  ASSERT_TRUE(queue.try_pop(head));
  EXPECT_EQ(head, &items[0]);
  EXPECT_EQ(queue.unsafe_size(), 2u);
}

}  // namespace
