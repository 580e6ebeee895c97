// The table of walked types against the registration table: the rows of the
// walked types, the registration rows that the library switched on while it
// loaded (those whose base and subclass both walk: all of them), the subclass
// lists they filled, and what resolution through them finds.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "walkers/Tracers.h"
#include "walkers/WalkerTestSupport.h"

namespace {

using namespace Qel::Utilities;
using namespace QduTest;
namespace O = Qel::Objects;

// ---- The rows of the walked types. ----------------------------------------

struct RowCounts {
  int walked = 0;
  int withoutDefault = 0;
  int flagged = 0;                  // rows whose type IsWalked says walks
  int withoutVirtualFunctions = 0;  // recorded under their static name
};

template <class T>
void CountRow(RowCounts& counts, bool withoutDefault) {
  ++counts.walked;
  counts.withoutDefault += withoutDefault;
  counts.flagged += IsWalked<T>::value;
  counts.withoutVirtualFunctions += !std::is_polymorphic_v<T>;
}

// The rows of the whole table, by the file that holds them (the path as the
// compiler names it).
std::map<std::string, RowCounts> RowsByFile() {
  std::map<std::string, RowCounts> files;
#define QDU_WALKER(...) CountRow<__VA_ARGS__>(files[__FILE__], false);
#define QDU_WALKER_NO_DEFAULT(...) CountRow<__VA_ARGS__>(files[__FILE__], true);
#include "walkers/WalkedTypes.def"
  return files;
}

TEST(WalkedTypesTest, TheTableHas401WalkedTypesOf51WithoutADefaultWalker) {
  RowCounts all;
  for (const auto& [file, counts] : RowsByFile()) {
    all.walked += counts.walked;
    all.withoutDefault += counts.withoutDefault;
    all.flagged += counts.flagged;
    all.withoutVirtualFunctions += counts.withoutVirtualFunctions;
  }
  EXPECT_EQ(all.walked, 401);
  EXPECT_EQ(all.withoutDefault, 51);
  EXPECT_EQ(all.walked - all.withoutDefault, 350);
  EXPECT_EQ(all.flagged, all.walked);
  EXPECT_EQ(all.withoutVirtualFunctions, 29);
}

TEST(WalkedTypesTest, EachWalkersFileHasTheRowsOfItsTypes) {
  const struct {
    const char* file;
    int walked;
    int withoutDefault;
  } expected[] = {
      {"walkers/containers/Lists.def", 112, 6},   {"walkers/containers/Containers.def", 16, 7},
      {"walkers/objects/Walked.def", 62, 21},     {"walkers/devices/Resources.def", 41, 2},
      {"walkers/devices/Direct3D.def", 23, 2},    {"walkers/devices/Effects.def", 34, 2},
      {"walkers/devices/States.def", 21, 3},      {"walkers/graphics/RenderNodes.def", 37, 5},
      {"walkers/graphics/Worlds.def", 20, 1},     {"walkers/graphics/DrawOrder.def", 35, 2},
  };
  const std::map<std::string, RowCounts> files = RowsByFile();
  EXPECT_EQ(files.size(), std::size(expected));  // no rows elsewhere
  for (const auto& file : expected) {
    SCOPED_TRACE(file.file);
    const RowCounts* counts = nullptr;
    for (const auto& [path, rows] : files) {
      if (path.ends_with(file.file)) counts = &rows;
    }
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->walked, file.walked);
    EXPECT_EQ(counts->withoutDefault, file.withoutDefault);
  }
}

// Every member table and every DefaultWalker that the table declares is the
// library's: this program links to each, whether or not the library sees the
// walked type as one of its own hidden ones.
TEST(WalkedTypesTest, AHostReachesEveryMemberTableAndDefaultWalkerOfTheLibrary) {
  std::vector<void (*)()> tables;
  std::vector<const IWalkObject*> walkers;
#define QDU_WALKER_NO_DEFAULT(...) \
  tables.push_back(reinterpret_cast<void (*)()>(&WalkObjectImpl<__VA_ARGS__>::WalkObject));
#define QDU_WALKER(...)              \
  QDU_WALKER_NO_DEFAULT(__VA_ARGS__) \
  walkers.push_back(&WalkObjectImpl<__VA_ARGS__>::DefaultWalker);
#include "walkers/WalkedTypes.def"
  EXPECT_EQ(tables.size(), 401u);
  EXPECT_EQ(walkers.size(), 350u);
}

// ---- The rows switched on. -------------------------------------------------

struct Row {
  const std::type_info* base;
  const std::type_info* subclass;
};

template <class B, class S>
Row RowOf() {
  return {&typeid(B), &typeid(S)};
}

std::string NameOf(const Row& row) {
  return std::string(rtti::ReadableName(*row.base)) + " -> " + rtti::ReadableName(*row.subclass);
}

// The entries of B's subclass list as the library filled it while it loaded:
// the list published in the registry, less the tracer this program added.
template <class B>
int LibraryEntries() {
  using List = typename H<B>::PrioritizedSubClassList;
  auto* list = static_cast<List*>(Probe::Published(rtti::DecoratedNameOf<List>()));
  return list ? list->mList.mCount - (kTraced<B> ? 1 : 0) : 0;
}

// Every row of the table, whether both of its types walk, and the entries of
// its base's list.
struct TableRow {
  Row row;
  bool on;
  int (*libraryEntries)();
};

std::vector<TableRow> TableRows() {
  return {
#define QDU_REGISTRATION(Base, Subclass)                                       \
  {RowOf<QDU_UNPAREN Base, QDU_UNPAREN Subclass>(),                            \
   IsWalked<QDU_UNPAREN Base>::value && IsWalked<QDU_UNPAREN Subclass>::value, \
   &LibraryEntries<QDU_UNPAREN Base>},
#include "hierarchy/RegistrationTable.def"
#undef QDU_REGISTRATION
  };
}

TEST(WalkedTypesTest, EveryRegistrationRowIsOnAfterLoad) {
  const std::vector<TableRow> rows = TableRows();
  EXPECT_EQ(rows.size(), 390u);
  for (const TableRow& row : rows) EXPECT_TRUE(row.on) << NameOf(row.row);
}

// The first row of each base, in table order: one per subclass list.
std::vector<TableRow> FirstRowOfEachBase(const std::vector<TableRow>& rows) {
  std::vector<TableRow> firsts;
  for (const TableRow& row : rows) {
    bool seen = false;
    for (const TableRow& first : firsts) seen = seen || *first.row.base == *row.row.base;
    if (!seen) firsts.push_back(row);
  }
  return firsts;
}

// Each base's list holds one entry per row that is on.
TEST(WalkedTypesTest, TheLibraryFilledEachSubclassListWithItsRowsThatAreOn) {
  const std::vector<TableRow> rows = TableRows();
  const std::vector<TableRow> bases = FirstRowOfEachBase(rows);
  int listsFilled = 0;
  for (const TableRow& base : bases) {
    int on = 0;
    for (const TableRow& row : rows) on += *row.row.base == *base.row.base && row.on;
    SCOPED_TRACE(rtti::ReadableName(*base.row.base));
    EXPECT_EQ(base.libraryEntries(), on);
    listsFilled += on > 0;
  }
  EXPECT_EQ(bases.size(), 122u);
  EXPECT_EQ(listsFilled, 122);
}

// The sizes of the largest lists, and how many lists hold one entry, as the
// registration table's own summary gives them.
TEST(WalkedTypesTest, TheLargestListsHoldAsManyEntriesAsTheTableGivesThem) {
  namespace D = Qel::Devices;
  const struct {
    const char* base;
    int (*entries)();
    int expected;
  } lists[] = {
      {"IClone", &LibraryEntries<O::IClone>, 69},
      {"_ListBase<AVertexBuffer*>", &LibraryEntries<O::_ListBase<D::AVertexBuffer*, O::NoLifetime<D::AVertexBuffer*>>>,
       45},
      {"ARefCounted", &LibraryEntries<O::ARefCounted>, 34},
      {"AProcFragment", &LibraryEntries<D::AProcFragment>, 14},
      {"ARenderNode", &LibraryEntries<Qel::Graphics::ARenderNode>, 11},
      {"IBaseInterface", &LibraryEntries<O::IBaseInterface>, 9},
      {"IDelete", &LibraryEntries<O::IDelete>, 9},
      {"APrimitive", &LibraryEntries<O::APrimitive>, 8},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.base);
    EXPECT_EQ(list.entries(), list.expected);
  }

  int singleEntryLists = 0;
  for (const TableRow& base : FirstRowOfEachBase(TableRows())) singleEntryLists += base.libraryEntries() == 1;
  EXPECT_EQ(singleEntryLists, 77);
}

// ---- Resolution through the rows that are on. --------------------------------

struct Resolution {
  const IWalkObject* walker;
  void* adjusted;
};

template <class B, class T>
Resolution ResolveAs(T& object) {
  Resolution resolution{nullptr, nullptr};
  B* met = &object;
  resolution.walker = H<B>::ResolveSubClass(met, &resolution.adjusted);
  return resolution;
}

template <class T>
const IWalkObject* WalkerOf() {
  return &WalkObjectImpl<T>::DefaultWalker;
}

struct ResolutionCase {
  const char* row;
  Resolution found;
  const IWalkObject* walker;  // null: nothing registered matches
  void* adjusted;
};

void ExpectResolutions(const std::vector<ResolutionCase>& cases) {
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.found.walker, c.walker);
    EXPECT_EQ(c.found.adjusted, c.adjusted);
  }
}

struct Opaque : O::ARefCounted {};  // registered nowhere

TEST(WalkedTypesTest, ObjectsResolveToTheWalkerOfTheirDeepestWalkedClass) {
  O::Circle<float> circle;
  O::Curve<float> curve;
  O::Polyline<double> polyline;
  O::BoundedPlane<float> plane;
  O::PointArray<double> points;
  O::Point<float> point;
  O::SinglePrimitiveIterator iterator;
  O::ALocaleStrategy strategy;
  O::ALocale locale;
  O::ASampleGenerator generator;
  O::XPlaneSet<double> planeSet;
  O::Image<float> image;
  O::SharedMatrix matrix;
  O::ACategory category;
  Opaque opaque;
  ExpectResolutions({
      {"a circle met as a primitive", ResolveAs<O::APrimitive>(circle), WalkerOf<O::Circle<float>>(), &circle},
      {"a circle met as reference-counted", ResolveAs<O::ARefCounted>(circle), WalkerOf<O::Circle<float>>(), &circle},
      {"a circle met through its second base", ResolveAs<O::AUniqueName>(circle), WalkerOf<O::Circle<float>>(),
       &circle},
      {"a point met through its name interface", ResolveAs<O::IUniqueName>(point), WalkerOf<O::Point<float>>(),
       &point},
      {"a polyline met as a curve", ResolveAs<O::Curve<double>>(polyline), WalkerOf<O::Polyline<double>>(),
       &polyline},
      {"a bounded plane met as reference-counted", ResolveAs<O::ARefCounted>(plane),
       WalkerOf<O::BoundedPlane<float>>(), &plane},
      {"a point array met as a primitive", ResolveAs<O::APrimitive>(points), WalkerOf<O::PointArray<double>>(),
       &points},
      {"an iterator met as reference-counted", ResolveAs<O::ARefCounted>(iterator),
       WalkerOf<O::SinglePrimitiveIterator>(), &iterator},
      {"a strategy met as deletable", ResolveAs<O::IDelete>(strategy), WalkerOf<O::ALocaleStrategy>(), &strategy},
      {"a strategy met as a clone", ResolveAs<O::IClone>(strategy), WalkerOf<O::ALocaleStrategy>(), &strategy},
      {"a locale met as a base interface", ResolveAs<O::IBaseInterface>(locale), WalkerOf<O::ALocale>(), &locale},
      {"a generator met as a plug-in", ResolveAs<O::IPlugInObject>(generator), WalkerOf<O::ASampleGenerator>(),
       &generator},
      {"a plane set met as reference-counted", ResolveAs<O::ARefCounted>(planeSet), WalkerOf<O::XPlaneSet<double>>(),
       &planeSet},
      {"an image met as reference-counted", ResolveAs<O::ARefCounted>(image), WalkerOf<O::Image<float>>(), &image},
      {"a matrix met as a clone", ResolveAs<O::IClone>(matrix), WalkerOf<O::SharedMatrix>(), &matrix},
      {"a category met as its interface", ResolveAs<O::ICategory>(category), WalkerOf<O::ACategory>(), &category},
      {"a class registered nowhere", ResolveAs<O::ARefCounted>(opaque), nullptr, nullptr},
      {"a curve met as a primitive", ResolveAs<O::APrimitive>(curve), WalkerOf<O::Curve<float>>(), &curve},
      {"a curve met as a curve: nothing below", ResolveAs<O::Curve<float>>(curve), nullptr, nullptr},
  });
}

// Through the rows of the graphics and device libraries, which descend
// several levels and cross from one library's bases to another's classes.
TEST(WalkedTypesTest, GraphicsAndDeviceObjectsResolveThroughTheirRows) {
  namespace D = Qel::Devices;
  namespace G = Qel::Graphics;
  G::CircleNode<float> circleNode;
  G::DrawOrderedSegment segment;
  D::FXEffectDx11 effect;
  Qel::Utilities::NPR_FaceMaskPassMarginFragment fragment;
  D::TextureDx10 texture;
  G::ListOfNodes nodes;
  ExpectResolutions({
      {"a circle node met as reference-counted", ResolveAs<O::ARefCounted>(circleNode),
       WalkerOf<G::CircleNode<float>>(), &circleNode},
      {"a circle node met as a spatial node", ResolveAs<O::ISpatialNode>(circleNode), WalkerOf<G::CircleNode<float>>(),
       &circleNode},
      {"a draw-ordered segment met as a render node", ResolveAs<G::ARenderNode>(segment),
       WalkerOf<G::DrawOrderedSegment>(), &segment},
      {"an effect met through its activation target, a second base", ResolveAs<D::IParameterActivationTarget>(effect),
       WalkerOf<D::FXEffectDx11>(), &effect},
      {"an effect met as a render effect", ResolveAs<D::ARenderEffect>(effect), WalkerOf<D::FXEffectDx11>(), &effect},
      {"a margin fragment met as a fragment", ResolveAs<D::AFragment>(fragment),
       WalkerOf<Qel::Utilities::NPR_FaceMaskPassMarginFragment>(), &fragment},
      {"a texture met as a device resource", ResolveAs<D::IDeviceResource>(texture), WalkerOf<D::TextureDx10>(),
       &texture},
      // Its array list stands under another list instance's _ListBase.
      {"a node list met as a clone stops at its _ListBase", ResolveAs<O::IClone>(nodes),
       WalkerOf<O::_ListBase<G::ARenderNode*, O::RefCountedLifetime<G::ARenderNode*>>>(),
       static_cast<O::_ListBase<G::ARenderNode*, O::RefCountedLifetime<G::ARenderNode*>>*>(&nodes)},
  });
}

TEST(WalkedTypesTest, ACircleMetThroughAPrimitivePointerIsRecordedAsACircleAtItsOwnAddress) {
  O::Circle<float> circle;
  RecordMemory r;
  WalkByDynamicType<O::AUniqueName>(&circle, &r);  // the part met lies 8 bytes into the circle
  WalkByDynamicType<O::APrimitive>(&circle, &r);
  const char* name = "Qel::Objects::Circle<float>";
  const auto* recorded = Own(r, name);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mCount, 1u);     // one object
  EXPECT_EQ(recorded->mRefCount, 2u);  // met twice
  EXPECT_EQ(recorded->mSize, sizeof(O::Circle<float>));
  EXPECT_EQ(r.mTypes.mCount, 1);
}

}  // namespace
