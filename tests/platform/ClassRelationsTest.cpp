// The class relations of the stand-in object model against the registration
// table: every row of hierarchy/RegistrationTable.def is checked at compile
// time (the subclass derives from the base) and at run time (an object of the
// subclass, seen through its base part, is found again by dynamic_cast), the
// two properties that subclass resolution relies on are checked over every
// list, and the rows are counted and their order checked against the
// per-base counts of the table's own description.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <tbb/concurrent_vector.h>

#include "Direct3D/Direct3D.h"
#include "QelGraphics/GraphicsModel.h"
#include "rtti/TypeNames.h"

namespace {

namespace O = Qel::Objects;
namespace D = Qel::Devices;
namespace G = Qel::Graphics;

// Row I of the table, in load order.
template <int I>
struct TableRow;

// The counter is read once before the table, so that the rows count from zero whatever it stood
// at. If it yields 7 here, the first row gets 8 and the index 8 - 7 - 1 = 0. Another use of
// __COUNTER__ before the end of the table would leave a hole in the numbering.
constexpr int kCounterBeforeTable = __COUNTER__;
// Both arguments arrive in parentheses, since a type with several template arguments holds commas
// that would otherwise split the macro call. Put right behind QDU_UNPAREN, the parenthesised type
// becomes that macro's argument list. Each use defines one specialization of TableRow, whose B and
// S the templates below read.
#define QDU_REGISTRATION(Base, Subclass)                              \
  template <>                                                         \
  struct TableRow<__COUNTER__ - kCounterBeforeTable - 1> {            \
    using B = QDU_UNPAREN Base;                                       \
    using S = QDU_UNPAREN Subclass;                                   \
  };
#include "hierarchy/RegistrationTable.def"
// One more read of the counter closes the count: with 7 before the table and 390 rows taking 8 to
// 397, it yields 398, and 398 - 7 - 1 = 390. No other use of the counter may come between the
// table and this line.
constexpr int kRowCount = __COUNTER__ - kCounterBeforeTable - 1;

using AllRows = std::make_integer_sequence<int, kRowCount>;

// The rows that register a class under a base that it does not derive from:
// the list types of other element types that stand under the list base of
// vertex buffers, and the attachment, a class without virtual functions,
// under IClone. No walk consults either list; their casts compile and find
// nothing.
using VertexBufferListBase = O::_ListBase<D::AVertexBuffer*, O::NoLifetime<D::AVertexBuffer*>>;
using VertexBufferArrayList = O::_ArrayList<D::AVertexBuffer*, O::NoLifetime<D::AVertexBuffer*>>;

// The exceptions are named by type and not by row number, so rows can move without a change here.
// Under the vertex buffer list base each S but the array list of vertex buffers is an exception,
// whatever its element type; the pair of IClone and the attachment has to match exactly.
template <class B, class S>
constexpr bool kKnownNonRelation =
    (std::is_same_v<B, VertexBufferListBase> && !std::is_same_v<S, VertexBufferArrayList>) ||
    (std::is_same_v<B, O::IClone> && std::is_same_v<S, O::Attachment>);

// The object that stands for a class in the run-time checks: the class itself,
// or for the hash table, whose Clone is pure, the map built on it.
template <class T>
struct Concrete {
  using type = T;
};
// V, K and H are deduced, and K has to be the same type in each place for the match. A hash table
// that this pattern missed would fall back to the primary template and be built as itself, which
// does not compile for an abstract class.
template <class V, class K, class H>
struct Concrete<O::_HashTable<O::_KeyValue<V, K>, K, O::_KeyValueHasher<V, K, H>>> {
  using type = O::_HashMap<V, K, H>;
};

// What one row says and what the model makes of it. Everything but the cast
// is known at compile time.
struct RowFacts {
  const std::type_info& base;
  const std::type_info& subclass;
  bool relation;   // the subclass derives from the base
  bool knownNon;   // one of the rows named above
  // A plain function pointer gives the rows one common type, although each points at its own
  // instantiation of CastOfRow. Objects are built only when a test calls it.
  bool (*cast)();  // relation: the subclass is found again from its base part; otherwise: nothing is found
};

// A related pair builds an object of the subclass and looks for it from its base part; an
// unrelated pair builds the base alone and expects the cast to find nothing. True means in both
// cases that the model behaves as this kind of row demands, so the caller need not tell them
// apart.
template <int I>
bool CastOfRow() {
  using B = typename TableRow<I>::B;
  using S = typename TableRow<I>::S;
  // The choice has to be made at compile time, because the conversion to B* in the first branch
  // does not compile for an unrelated pair. The trait also says yes to an ambiguous or
  // inaccessible base, and for such a row that conversion would stop the build.
  if constexpr (std::is_base_of_v<B, S>) {
    auto object = std::make_unique<typename Concrete<S>::type>();
    // The object may be of a class built on S, as with the hash table. Taking its S part first
    // gives the address that the cast has to return, while the unique_ptr still destroys the
    // object as the type it was made as.
    S* subclass = object.get();
    B* base = subclass;
    return dynamic_cast<S*>(base) == subclass;
  } else {
    // B has to be concrete and default-constructible here. The cast compiles without a relation
    // because B has virtual functions; the target needs none, which is why the attachment can be
    // asked for.
    auto object = std::make_unique<B>();
    return dynamic_cast<S*>(object.get()) == nullptr;
  }
}

// Fails to compile, naming B and S, for a row that the model does not hold
// as the table says.
template <class B, class S>
constexpr bool RelationOfRow() {
  constexpr bool relation = std::is_base_of_v<B, S>;
  // Inequality of two booleans demands exactly one of them: a related pair that is not an
  // exception, or an exception that is not related. An exception that begins to derive from its
  // base therefore breaks the build too, until it is dropped from the list above.
  static_assert(relation != kKnownNonRelation<B, S>,
                "a row of the registration table that the model does not hold as a base-to-derived relation");
  return relation;
}

// Instantiating this for a row sets off both of its checks: RelationOfRow asserts during
// compilation, and taking the address of CastOfRow<I> makes the compiler build the cast without
// running it.
template <int I>
constexpr RowFacts FactsOfRow() {
  using B = typename TableRow<I>::B;
  using S = typename TableRow<I>::S;
  return {typeid(B), typeid(S), RelationOfRow<B, S>(), kKnownNonRelation<B, S>, &CastOfRow<I>};
}

template <int... I>
constexpr std::array<RowFacts, kRowCount> FactsOfRows(std::integer_sequence<int, I...>) {
  return {{FactsOfRow<I>()...}};
}

// As the array is constexpr, the compiler has to evaluate each row, so the assertion in
// RelationOfRow is reached even if no test is run. Element i describes row i.
constexpr std::array<RowFacts, kRowCount> kRows = FactsOfRows(AllRows{});

// Whether class C is, or derives from, the subclass of each row, by the
// compiler's own base-of test.
using EntryFlags = std::array<bool, kRowCount>;

// The result has one flag per row of the table. A class counts as its own base in this test, so
// for the subclass of row c the flag at c is true, which the tests below have to allow for.
template <class C, int... J>
constexpr EntryFlags DerivesFromEntries(std::integer_sequence<int, J...>) {
  // The intrinsic takes the base first and the derived class second. It answers without a trait
  // class being instantiated for each pair, and one matrix asks 390 * 390 = 152100 pairs.
  return {{__is_base_of(typename TableRow<J>::S, C)...}};
}

// The first index picks the class, here the subclass of row I, and the second the entry that it is
// tested against. A class that stands in several rows uses one instantiation of DerivesFromEntries
// and gets equal lines.
template <int... I>
constexpr std::array<EntryFlags, kRowCount> SubclassesDeriveFromEntries(std::integer_sequence<int, I...>) {
  return {{DerivesFromEntries<typename TableRow<I>::S>(AllRows{})...}};
}

// The bases need a matrix of their own, because a base need not be the subclass of any row: by the
// counts tested below this holds for 122 - 97 = 25 of them.
template <int... I>
constexpr std::array<EntryFlags, kRowCount> BasesDeriveFromEntries(std::integer_sequence<int, I...>) {
  return {{DerivesFromEntries<typename TableRow<I>::B>(AllRows{})...}};
}

// Read kSubclassDerives[c][j] as: the subclass of row c is, or derives from, the subclass of row
// j. Swapping the indices asks the opposite question.
constexpr std::array<EntryFlags, kRowCount> kSubclassDerives = SubclassesDeriveFromEntries(AllRows{});
constexpr std::array<EntryFlags, kRowCount> kBaseDerives = BasesDeriveFromEntries(AllRows{});

std::string Name(const std::type_info& type) { return rtti::ReadableName(type); }

// For each row, the index of the first row of its base: rows with the same
// number stand in one list.
std::vector<int> ListOfRow() {
  std::map<std::type_index, int> first;
  std::vector<int> list;
  // emplace leaves an entry that exists alone and returns its position, so later rows of a base
  // get the index of its first row. With the 69 rows of IClone in front and the 34 of ARefCounted
  // behind them, rows 0 to 68 get 0 and rows 69 to 102 get 69.
  for (int i = 0; i < kRowCount; ++i) list.push_back(first.emplace(kRows[i].base, i).first->second);
  return list;
}

TEST(ClassRelationsTest, EveryRowButTheKnownOnesIsARelationFoundAgainFromItsBase) {
  for (const RowFacts& row : kRows) {
    SCOPED_TRACE(Name(row.base) + " -> " + Name(row.subclass));
    EXPECT_NE(row.relation, row.knownNon);
    EXPECT_TRUE(row.cast());
  }
}

TEST(ClassRelationsTest, KnownRowsThatAreNoRelationAreTheVertexBufferListGroupAndTheAttachment) {
  // Under the list base each row is counted, related or not; elsewhere only the exceptions are.
  // Together the counts pin what kKnownNonRelation lets through: 45 - 1 = 44 rows in the group and
  // one outside it.
  int vertexBufferList = 0, vertexBufferListRelations = 0, others = 0;
  for (const RowFacts& row : kRows) {
    if (row.base == typeid(VertexBufferListBase)) {
      ++vertexBufferList;
      if (row.relation) ++vertexBufferListRelations;
    } else if (row.knownNon) {
      ++others;
      EXPECT_TRUE(row.base == typeid(O::IClone) && row.subclass == typeid(O::Attachment)) << Name(row.subclass);
    }
  }
  EXPECT_EQ(vertexBufferList, 45);
  EXPECT_EQ(vertexBufferListRelations, 1);  // the array list of vertex buffers itself
  EXPECT_EQ(others, 1);
  // Without virtual functions the class can be the target of a dynamic_cast but not the starting
  // point of one that goes down to a subclass.
  EXPECT_FALSE(std::is_polymorphic_v<O::Attachment>);
}

// Within one list no entry is, derives from or is a base of another entry.
TEST(ClassRelationsTest, NoEntryOfAListIsRelatedToAnother) {
  const auto& derives = kSubclassDerives;
  const std::vector<int> list = ListOfRow();
  // Counting the pairs keeps the test from passing because it compared nothing, as it would if
  // each row got a list number of its own. The 69 rows of IClone alone make 69 * 68 / 2 = 2346
  // pairs.
  int pairs = 0;
  for (int i = 0; i < kRowCount; ++i) {
    // Starting at i + 1 leaves out the diagonal, where the flag is true by definition, and visits
    // each pair once; hence both directions are checked below. A class registered twice under one
    // base would fail both.
    for (int j = i + 1; j < kRowCount; ++j) {
      if (list[i] != list[j]) continue;
      ++pairs;
      SCOPED_TRACE(Name(kRows[i].base) + ": " + Name(kRows[i].subclass) + " / " + Name(kRows[j].subclass));
      EXPECT_FALSE(derives[i][j]);  // is or derives from the other
      EXPECT_FALSE(derives[j][i]);  // is or is a base of the other
    }
  }
  EXPECT_GT(pairs, 0);
}

// No class of the table derives from two entries of one list, so that at most
// one entry of any list can find an object.
TEST(ClassRelationsTest, NoClassOfTheTableDerivesFromTwoEntriesOfOneList) {
  const std::vector<int> list = ListOfRow();
  // The flag subclasses only selects the class name for the trace. It has to fit the matrix passed
  // with it, since both matrices are indexed by the same row numbers.
  const auto check = [&](const std::array<EntryFlags, kRowCount>& derives, bool subclasses) {
    for (int c = 0; c < kRowCount; ++c) {
      // The keys are list numbers as ListOfRow gives them, that is, the index of the list's first
      // row. This lets the trace use the key directly to look up the name of the base.
      std::map<int, int> entriesPerList;
      for (int j = 0; j < kRowCount; ++j)
        if (derives[c][j]) ++entriesPerList[list[j]];
      for (const auto& [first, count] : entriesPerList) {
        const std::type_info& type = subclasses ? kRows[c].subclass : kRows[c].base;
        SCOPED_TRACE(Name(type) + " in the list of " + Name(kRows[first].base));
        // A class that is itself an entry counts once through its own flag, so one more entry
        // among its bases makes 2 and fails. With two matches, the entry found for an object could
        // depend on which is tried first.
        EXPECT_LE(count, 1);
      }
    }
  };
  check(kSubclassDerives, true);
  check(kBaseDerives, false);
}

TEST(ClassRelationsTest, CountsOfRowsBasesAndSubclasses) {
  std::set<std::type_index> bases, subclasses;
  std::map<std::type_index, int> basesOfSubclass;
  for (const RowFacts& row : kRows) {
    bases.insert(row.base);
    subclasses.insert(row.subclass);
    ++basesOfSubclass[row.subclass];
  }
  EXPECT_EQ(kRowCount, 390);
  EXPECT_EQ(bases.size(), 122u);
  EXPECT_EQ(subclasses.size(), 332u);
  std::map<int, int> subclassesWithBaseCount;
  for (const auto& [subclass, count] : basesOfSubclass)
    if (count > 1) ++subclassesWithBaseCount[count];
  // The figures fit together: 31 + 7 + 3 + 1 = 42 subclasses have several bases, the other 332 -
  // 42 = 290 have one, and 290 + 62 + 21 + 12 + 5 gives the 390 rows. A new row in the table
  // therefore changes several numbers of this test at once.
  EXPECT_EQ(subclassesWithBaseCount, (std::map<int, int>{{2, 31}, {3, 7}, {4, 3}, {5, 1}}));
  EXPECT_EQ(basesOfSubclass[typeid(D::AParameter)], 5);
  int basesThatAreSubclasses = 0;
  for (const auto& base : bases) basesThatAreSubclasses += subclasses.count(base) ? 1 : 0;
  EXPECT_EQ(basesThatAreSubclasses, 97);
}

// The bases in the order of their first registration, each with its number of
// rows, as the table's description lists them.
TEST(ClassRelationsTest, BasesStandInLoadOrderWithTheirRowCounts) {
  // The numbers add up to the 390 rows of the table. The order is part of the expectation: a base
  // stands where its first row stands, so moving a block of rows means moving its line here.
  const struct {
    const std::type_info& base;
    int rows;
  } expected[] = {
      {typeid(Qel::Objects::IClone), 69},
      {typeid(Qel::Objects::ARefCounted), 34},
      {typeid(Qel::Objects::IBaseInterface), 9},
      {typeid(Qel::Objects::ISpatialNode), 2},
      {typeid(Qel::Graphics::ALineNode<double>), 3},
      {typeid(Qel::Graphics::ALineNode<float>), 3},
      {typeid(Qel::Graphics::APrimitiveNode), 6},
      {typeid(Qel::Graphics::ARenderNode), 11},
      {typeid(Qel::Objects::APrimitiveIterator), 1},
      {typeid(Qel::Text::ATextNode), 1},
      {typeid(Qel::Objects::Curve<double>), 3},
      {typeid(Qel::Objects::Curve<float>), 3},
      {typeid(Qel::Objects::APrimitive), 8},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::Point<double>, Qel::Objects::NoLifetime<Qel::Objects::Point<double>>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::Point<float>, Qel::Objects::NoLifetime<Qel::Objects::Point<float>>>), 1},
      {typeid(Qel::Objects::Surface<double>), 1},
      {typeid(Qel::Objects::Surface<float>), 1},
      {typeid(Qel::Objects::AUniqueName), 3},
      {typeid(Qel::Devices::ICacheableResource), 1},
      {typeid(Qel::Objects::IUniqueName), 3},
      {typeid(Qel::Graphics::GeometryNode), 1},
      {typeid(Qel::Devices::ITextures), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::EffectInstance>), 1},
      {typeid(Qel::Graphics::AWorld), 6},
      {typeid(Qel::Objects::_HashMap<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>), 1},
      {typeid(Qel::Objects::_HashTable<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Graphics::BaseBucketKey*, Qel::Objects::_KeyValueHasher<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>>), 1},
      {typeid(Qel::Graphics::ConsolidationBuckets), 1},
      {typeid(Qel::Graphics::BSPCell), 1},
      {typeid(Qel::Objects::IDelete), 9},
      {typeid(Qel::Objects::AFlags), 2},
      {typeid(Qel::Objects::IWorld), 1},
      {typeid(Qel::Graphics::ISpatialCell), 1},
      {typeid(Qel::Graphics::CellIterator), 1},
      {typeid(Qel::Objects::IWorldIterator), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::ParameterValues>), 1},
      {typeid(Qel::Objects::IDisposeResource), 1},
      {typeid(Qel::Devices::IRenderState), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::ASamplerState>), 1},
      {typeid(Qel::Objects::IPlugInObject), 4},
      {typeid(Qel::Devices::IBaseRaster), 2},
      {typeid(Qel::Devices::IDeviceState), 4},
      {typeid(Qel::Devices::IDeviceResource), 7},
      {typeid(Qel::Devices::IEffectData), 1},
      {typeid(Qel::Objects::IEnumerable), 1},
      {typeid(Qel::Objects::ACategory), 1},
      {typeid(Qel::Objects::ICategory), 1},
      {typeid(Qel::Objects::IUIName), 1},
      {typeid(Qel::Devices::ARenderEffect), 2},
      {typeid(Qel::Devices::EffectInstance), 1},
      {typeid(Qel::Devices::ASpecializationEffect), 2},
      {typeid(Qel::Devices::ASpecializationEffectInstance), 2},
      {typeid(Qel::Devices::IConsolidateableGeom), 2},
      {typeid(Qel::Devices::IRenderGeom), 4},
      {typeid(Qel::Devices::AVertexBuffer), 2},
      {typeid(Qel::Devices::BufferImp<Qel::Devices::AVertexBuffer>), 1},
      {typeid(Qel::Devices::IBuffer), 2},
      {typeid(Qel::Devices::BufferImp<Qel::Devices::IBuffer>), 1},
      {typeid(Qel::Objects::IVertexFormat), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::AVertexFormat>), 1},
      {typeid(Qel::Devices::AVertexFormat), 1},
      {typeid(Qel::Devices::ARenderTexture), 2},
      {typeid(Qel::Devices::ATarget), 4},
      {typeid(Qel::Graphics::IObjectManager), 1},
      {typeid(Qel::Graphics::StandardObjectManager), 1},
      {typeid(Qel::Devices::IRenderItem), 1},
      {typeid(Qel::Devices::RenderItem), 3},
      {typeid(Qel::Objects::APlaneSetBase), 2},
      {typeid(Qel::Devices::IRenderEffect), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::OverrideDeviceState>), 1},
      {typeid(Qel::Devices::AFragmentInstanceBase), 1},
      {typeid(Qel::Objects::_ArrayList<int, Qel::Objects::NoLifetime<int>>), 2},
      {typeid(Qel::Devices::AFragmentInstance), 3},
      {typeid(tbb::strict_ppl::concurrent_queue<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>, tbb::cache_aligned_allocator<Qel::Objects::AutoPtr<Qel::Graphics::IChangePacket, Qel::Objects::Atomic<Qel::Graphics::IChangePacket*>>>>), 1},
      {typeid(Qel::Devices::EnvironmentInstance), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::ARasterizerState>), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::ADepthStencilState>), 1},
      {typeid(Qel::Objects::IValueEquals<Qel::Devices::ABlendState>), 1},
      {typeid(Qel::Graphics::IChangePacket), 1},
      {typeid(Qel::Objects::ISampleGenerator), 1},
      {typeid(Qel::Devices::AFragment), 3},
      {typeid(Qel::Graphics::BaseGroupNode), 1},
      {typeid(Qel::Devices::FragmentGraph), 1},
      {typeid(Qel::Devices::AProcFragment), 14},
      {typeid(Qel::Graphics::Occurrences::AOccurrenceNode), 1},
      {typeid(Qel::Graphics::DependencyNotifier), 1},
      {typeid(Qel::Graphics::PersistentObjectManager), 1},
      {typeid(Qel::Graphics::BaseDrawOrderWorld), 2},
      {typeid(Qel::Graphics::LODConsolidatedWorld), 1},
      {typeid(Qel::Graphics::GroupNode), 1},
      {typeid(Qel::Graphics::DrawZDepthSegment), 1},
      {typeid(Qel::Graphics::NodeAttachment), 1},
      {typeid(Qel::Devices::ABaseImplementation), 1},
      {typeid(Qel::Devices::IRenderCamera), 1},
      {typeid(Qel::Devices::AFragmentParameter), 3},
      {typeid(Qel::Devices::AParameter), 1},
      {typeid(Qel::Devices::ADeviceBuffer), 6},
      {typeid(Qel::Devices::AFXEffect), 3},
      {typeid(Qel::Devices::IParameterActivationTarget), 3},
      {typeid(Qel::Devices::ADeviceQuery), 3},
      {typeid(Qel::Devices::ASwapChain), 3},
      {typeid(Qel::Devices::ASimpleTexture), 3},
      {typeid(Qel::Objects::_ArrayList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>), 1},
      {typeid(Qel::Objects::_ListBase<Qel::Devices::AVertexBuffer*, Qel::Objects::NoLifetime<Qel::Devices::AVertexBuffer*>>), 45},
      {typeid(Qel::Objects::_UnorderedList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Graphics::GeometryNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::GeometryNode*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::UString*, Qel::Objects::NoLifetime<Qel::Objects::UString*>>), 2},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::UStringA*, Qel::Objects::NoLifetime<Qel::Objects::UStringA*>>), 1},
      {typeid(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationSource, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationSource>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::CBInstance, Qel::Objects::NoLifetime<Qel::Devices::CBInstance>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::ABaseImplementation*, Qel::Objects::NoLifetime<Qel::Devices::ABaseImplementation*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::AFragment*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragment*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::vec3<double>, Qel::Objects::NoLifetime<Qel::vec3<double>>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::vec3<float>, Qel::Objects::NoLifetime<Qel::vec3<float>>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::InParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::InParameter*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::SourceImplementation::Declaration, Qel::Objects::NoLifetime<Qel::Devices::SourceImplementation::Declaration>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Devices::IRenderItem*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderItem*>>), 1},
      {typeid(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ConsolidationBin*>>), 1},
      {typeid(Qel::Objects::_UnorderedList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::AOccurrenceItemBin*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::NoLifetime<Qel::Graphics::AOccurrenceItemBin*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Objects::NoLifetime<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Graphics::DependencyNotifier*, Qel::Objects::NoLifetime<Qel::Graphics::DependencyNotifier*>>), 1},
      {typeid(Qel::Objects::_ArrayList<Qel::Objects::SegmentIndexDesc, Qel::Objects::NoLifetime<Qel::Objects::SegmentIndexDesc>>), 1},
  };
  std::vector<std::pair<std::type_index, int>> actual;
  for (const RowFacts& row : kRows) {
    // A new run starts wherever the base changes, and the row is then counted in the run at the
    // end. The first rows thus collapse to (IClone, 69) and (ARefCounted, 34).
    if (actual.empty() || actual.back().first != row.base) actual.emplace_back(row.base, 0);
    ++actual.back().second;
  }
  // The test has to stop on unequal sizes, because the loop below uses the positions of actual as
  // indexes into expected.
  ASSERT_EQ(actual.size(), std::size(expected));  // also: the rows of each base stand together
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(rtti::ReadableName(expected[i].base));
    EXPECT_TRUE(actual[i].first == expected[i].base);
    EXPECT_EQ(actual[i].second, expected[i].rows);
  }
}

std::vector<std::type_index> SubclassesOf(const std::type_info& base) {
  std::vector<std::type_index> subclasses;
  for (const RowFacts& row : kRows)
    if (row.base == base) subclasses.push_back(row.subclass);
  return subclasses;
}

TEST(ClassRelationsTest, EntriesOfAListStandInLoadOrder) {
  const std::vector<std::type_index> renderNodes = {
      typeid(G::APrimitiveNode),       typeid(Qel::Text::ATextNode), typeid(G::ImageNode2<double>),
      typeid(G::ImageNode2<float>),    typeid(G::GeometryNode),      typeid(G::CandidateItemNode),
      typeid(G::ConsolidationNode),    typeid(G::LODConsolidationNode), typeid(G::FilterNode),
      typeid(G::BaseGroupNode),        typeid(G::Occurrences::AOccurrenceNode)};
  // Vector equality compares the sequence too, so two swapped entries fail here although the row
  // counts of the other tests stay the same.
  EXPECT_EQ(SubclassesOf(typeid(G::ARenderNode)), renderNodes);
  const std::vector<std::type_index> primitiveNodes = {
      typeid(G::PointNode<double>),      typeid(G::PointNode<float>), typeid(G::PointArrayNode<double>),
      typeid(G::PointArrayNode<float>), typeid(G::ALineNode<double>), typeid(G::ALineNode<float>)};
  EXPECT_EQ(SubclassesOf(typeid(G::APrimitiveNode)), primitiveNodes);

  // The same question from the other side: under which bases one class is registered, in row
  // order. The five names agree with the count for AParameter in the test of the counts.
  std::vector<std::type_index> basesOfParameter;
  for (const RowFacts& row : kRows)
    if (row.subclass == typeid(D::AParameter)) basesOfParameter.push_back(row.base);
  const std::vector<std::type_index> expected = {typeid(O::IClone), typeid(O::ARefCounted), typeid(O::AUniqueName),
                                                 typeid(O::AFlags), typeid(O::ACategory)};
  EXPECT_EQ(basesOfParameter, expected);
}

// The list types under the list base of vertex buffers: 40 array lists, 4
// unordered lists and 1 fixed list.
template <class T, template <class, class> class List>
constexpr bool kIsInstanceOf = false;
// This matches only a type that is itself List<E, L> with two type arguments. A class derived from
// such a list stays false, so the kind is told by the exact type.
template <class E, class L, template <class, class> class List>
constexpr bool kIsInstanceOf<List<E, L>, List> = true;

// The fold over the comma operator visits the rows from left to right. A row under the list base
// adds its three booleans as 0 or 1, and as a type is an instance of one template at most, no more
// than one counter grows; other rows change nothing.
template <int... I>
std::array<int, 3> KindsOfVertexBufferListEntries(std::integer_sequence<int, I...>) {
  std::array<int, 3> kinds{};
  ((std::is_same_v<typename TableRow<I>::B, VertexBufferListBase>
        ? (kinds[0] += kIsInstanceOf<typename TableRow<I>::S, O::_ArrayList>,
           kinds[1] += kIsInstanceOf<typename TableRow<I>::S, O::_UnorderedList>,
           kinds[2] += kIsInstanceOf<typename TableRow<I>::S, O::_FixedList>)
        : 0),
   ...);
  return kinds;
}

TEST(ClassRelationsTest, VertexBufferListGroupHoldsListTypesOfOtherElementTypes) {
  const std::array<int, 3> expected = {40, 4, 1};
  // 40 + 4 + 1 = 45 is the size of the whole group, so no entry is of a fourth kind. The 40
  // include the array list of vertex buffers itself, the one entry that does derive from the base.
  EXPECT_EQ(KindsOfVertexBufferListEntries(AllRows{}), expected);
}

// Every class of the table can be built as it is (the hash table excepted,
// whose Clone is pure) and, the attachment excepted, has virtual functions.
struct ClassFacts {
  const std::type_info& type;
  bool abstract;
  bool standsInForItself;
  bool buildable;
  bool polymorphic;
};

template <class T>
constexpr ClassFacts FactsOf() {
  return {typeid(T), std::is_abstract_v<T>, std::is_same_v<typename Concrete<T>::type, T>,
          std::is_default_constructible_v<typename Concrete<T>::type>, std::is_polymorphic_v<T>};
}

template <int... I>
constexpr std::array<ClassFacts, 2 * kRowCount> FactsOfTheClassesOfTheTable(std::integer_sequence<int, I...>) {
  // Each row gives two classes: elements 0 to 389 are the bases and 390 to 779 the subclasses.
  // Classes that stand in several rows are checked again each time.
  return {{FactsOf<typename TableRow<I>::B>()..., FactsOf<typename TableRow<I>::S>()...}};
}

TEST(ClassRelationsTest, ClassesOfTheTableAreBuildableAndPolymorphic) {
  static constexpr std::array<ClassFacts, 2 * kRowCount> classes = FactsOfTheClassesOfTheTable(AllRows{});
  for (const ClassFacts& facts : classes) {
    SCOPED_TRACE(rtti::ReadableName(facts.type));
    // A class has to be abstract exactly where Concrete puts another class in its place. A
    // needless substitution fails just as a missing one does.
    EXPECT_NE(facts.abstract, facts.standsInForItself);
    EXPECT_TRUE(facts.buildable);
    EXPECT_EQ(facts.polymorphic, facts.type != typeid(O::Attachment));
  }
}

// The expected answer holds for the whole group of types. At least one type is needed, since the
// arrays cannot be empty, and each has to be concrete and default-constructible whichever answer
// is expected.
template <class... T>
void ExpectPolymorphism(bool polymorphic) {
  const char* names[] = {rtti::ReadableNameOf<T>()...};
  const bool actual[] = {std::is_polymorphic_v<T>...};
  const bool buildable[] = {(std::is_default_constructible_v<T> && !std::is_abstract_v<T>)...};
  for (std::size_t i = 0; i < sizeof...(T); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(actual[i], polymorphic);
    EXPECT_TRUE(buildable[i]);
  }
}

// typeid names the static type for an object without virtual functions, and the object's own class
// for one with them. A class that changed from one kind to the other would be recorded differently
// by a walk, so both kinds are pinned here.
TEST(ClassRelationsTest, WalkedTypesOutsideTheTableHaveVirtualFunctionsExactlyAsListed) {
  // Walked without virtual functions, recorded under their static names.
  ExpectPolymorphism<G::AttributeLODList, G::AttributeCache, G::AttributeStyleList, O::Attachment, O::AAttachable,
                     O::HeapOperators, O::KString, O::KStringA, G::RenderNodeSkipList, G::RenderNodeSkipSet,
                     Qel::Text::TextLODList, Qel::Text::LodRenderableTextRun, Qel::Text::RenderableTextRun,
                     O::_KeyValue<G::ConsolidationBucket*, G::BaseBucketKey*>, G::RenderNodeList, D::MeshSupplement,
                     D::MeshBoundVertex, D::MeshBinding, D::SSubGeom, G::PolylineDesc,
                     D::OverrideDeviceState::StateBundle<D::ARasterizerState>,
                     D::OverrideDeviceState::StateBundle<D::ADepthStencilState>,
                     D::OverrideDeviceState::StateBundle<D::ABlendState>, G::ConsolidationSource, Qel::mat4<double>,
                     tbb::concurrent_vector<G::NodeAttachment*, tbb::cache_aligned_allocator<G::NodeAttachment*>>,
                     D::CBInstance, D::SourceImplementation::Declaration>(false);
  // Walked with virtual functions but standing in no row of the table.
  ExpectPolymorphism<D::ICacheable, D::StateSetter, D::ExtendedStateSetter, G::AOccurrenceItemBin, G::ChannelDesc,
                     G::ScriptInterpreter, O::ARandomGenerator, ID3D10Blob, ID3DXBuffer>(true);
  // Values held in lists, buffers and nodes, which no walker walks on their own.
  ExpectPolymorphism<O::XPlane<float>, O::_Box2, O::SBox3, O::SegmentIndexDesc, D::SamplePoint<Qel::vec3<float>>,
                     G::RenderNodePtr, O::Atomic<G::ARenderNode*>, O::StandardSkipListCompare<const G::ARenderNode*>,
                     G::RenderNodeSkipList::SkipNode>(false);
}

// The types whose walks begin with their attachment chain reach one
// AAttachable part (a missing or ambiguous one fails here).
template <class... T>
void ExpectOneAttachablePart() {
  const char* names[] = {rtti::ReadableNameOf<T>()...};
  // The trait is false both where the base is missing and where two paths lead to it, so a wrong
  // type shows up as a failed expectation under its own name and not as a compile error.
  const bool attachable[] = {std::is_convertible_v<T*, O::AAttachable*>...};
  for (std::size_t i = 0; i < sizeof...(T); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_TRUE(attachable[i]);
  }
}

TEST(ClassRelationsTest, TypesWalkedWithTheirAttachmentsHaveOneAttachablePart) {
  ExpectOneAttachablePart<O::ISpatialNode, O::ISampleGenerator, O::ASampleGenerator>();
  ExpectOneAttachablePart<D::IDeviceResource, D::ICacheableResource, D::IBuffer, D::BufferImp<D::IBuffer>,
                          D::IRenderGeom, D::IConsolidateableGeom, D::IBaseRaster, D::ADeviceQuery, D::ARenderCamera,
                          D::ACreationParameters, D::AVertexFormat, D::VertexFormat, D::AVertexBuffer,
                          D::BufferImp<D::AVertexBuffer>, D::VertexBuffer, D::AIndexBuffer, D::VertexBufferSet,
                          D::SimpleMesh, D::ASplitMesh, D::LODMesh, D::MultiMesh, D::GeomInstance, D::ASymbolSet,
                          D::ARenderTexture, D::ASimpleTexture, D::LODTexture, D::ATarget, D::ASwapChain, D::AAtlas>();
  // Concrete classes are listed beside their bases, because a class that inherits from two
  // branches can hold the attachable part twice although each branch alone holds it once.
  ExpectOneAttachablePart<D::TextureDx9, D::TextureDx10, D::TextureDx11, D::TargetDx9, D::TargetDx10, D::TargetDx11,
                          D::SwapChainDx9, D::SwapChainDx10, D::SwapChainDx11, D::QueryDx9, D::QueryDx10,
                          D::QueryDx11, D::FXEffectDx9, D::FXEffectDx10, D::FXEffectDx11>();
  ExpectOneAttachablePart<D::IRenderEffect, D::ARenderEffect, D::ASpecializationEffect, D::BasicMaterialEffect,
                          D::SolidEffect, D::AFXEffect, D::AParameterSet, D::AParameter, D::AFragmentParameter,
                          D::InParameter, D::OutParameter, D::AliasParameter, D::AParamDesc, D::AFragmentInstanceBase,
                          D::AFragmentInstance, D::GraphicScheme, D::IRenderState, D::IDeviceState,
                          D::ARasterizerState, D::ADepthStencilState, D::ABlendState, D::ASamplerState,
                          D::LightInstance, D::EnvironmentInstance, D::AShadower, D::OITInstance>();
  ExpectOneAttachablePart<G::ARenderNode, G::GeometryNode, G::GeometryNodeDouble, G::APrimitiveNode,
                          G::PointNode<float>, G::PointNode<double>, G::PointArrayNode<float>,
                          G::PointArrayNode<double>, G::ALineNode<float>, G::ALineNode<double>,
                          G::PolylineNode<float>, G::PolylineNode<double>, G::CircleNode<float>,
                          G::CircleNode<double>, G::CircleArcNode<float>, G::CircleArcNode<double>,
                          G::ImageNode2<float>, G::ImageNode2<double>, G::BaseGroupNode, G::GroupNode, G::FilterNode,
                          Qel::Text::ATextNode, Qel::Text::SingleTextNode>();
  ExpectOneAttachablePart<G::AWorld, G::SingleNodeWorld, G::ConsolidatedWorld, G::LODConsolidatedWorld,
                          G::ARenderList, G::RenderSkipList, G::ISpatialCell, G::BSPCell, G::LODConsolidationCell,
                          G::ConsolidationNode, G::CandidateItemNode, G::LODConsolidationNode, G::BaseDrawOrderWorld,
                          G::DrawOrderWorld, G::DrawZDepthWorld, G::DrawOrderLODConsolidation, G::DrawZDepthSegment,
                          G::DrawOrderedSegment, G::Occurrences::AOccurrenceNode, G::OccurrenceNode>();
}

}  // namespace
