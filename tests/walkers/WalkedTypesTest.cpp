// The table of walked types against the registration table: which rows the
// library switched on while it loaded (those whose base and subclass both
// walk), the subclass lists they filled, and what resolution through them
// finds for objects of the object model.
#include <gtest/gtest.h>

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

TEST(WalkedTypesTest, TheObjectModelHas62WalkedTypesOf21WithoutADefaultWalker) {
  int walked = 0, withoutDefault = 0, flagged = 0;
#define QDU_WALKER(...) ++walked, flagged += IsWalked<__VA_ARGS__>::value;
#define QDU_WALKER_NO_DEFAULT(...) ++walked, ++withoutDefault, flagged += IsWalked<__VA_ARGS__>::value;
#include "walkers/objects/Walked.def"
#undef QDU_WALKER
#undef QDU_WALKER_NO_DEFAULT
  EXPECT_EQ(walked, 62);
  EXPECT_EQ(withoutDefault, 21);
  EXPECT_EQ(flagged, walked);
}

// ---- The rows switched on. -------------------------------------------------

struct Row {
  const std::type_info* base;
  const std::type_info* subclass;
  bool operator==(const Row& other) const { return *base == *other.base && *subclass == *other.subclass; }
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

TEST(WalkedTypesTest, TheRowsOnAfterLoadAreThoseOfTheObjectModelInTableOrder) {
  const std::vector<Row> expected = {
      RowOf<O::IClone, O::Attachment>(),
      RowOf<O::IClone, O::SharedMatrix>(),
      RowOf<O::IClone, O::APrimitiveContext>(),
      RowOf<O::IClone, O::ALocaleStrategy>(),
      RowOf<O::ARefCounted, O::SharedMatrix>(),
      RowOf<O::ARefCounted, O::APrimitiveContext>(),
      RowOf<O::ARefCounted, O::APrimitiveIterator>(),
      RowOf<O::ARefCounted, O::APrimitive>(),
      RowOf<O::ARefCounted, O::ImageAttribute>(),
      RowOf<O::ARefCounted, O::Image<double>>(),
      RowOf<O::ARefCounted, O::Image<float>>(),
      RowOf<O::ARefCounted, O::IWorld>(),
      RowOf<O::ARefCounted, O::APageableData>(),
      RowOf<O::ARefCounted, O::APlaneSetBase>(),
      RowOf<O::IBaseInterface, O::ARefCounted>(),
      RowOf<O::IBaseInterface, O::ALocaleStrategy>(),
      RowOf<O::IBaseInterface, O::ALocale>(),
      RowOf<O::APrimitiveIterator, O::SinglePrimitiveIterator>(),
      RowOf<O::Curve<double>, O::Polyline<double>>(),
      RowOf<O::Curve<double>, O::CircleArc<double>>(),
      RowOf<O::Curve<double>, O::Circle<double>>(),
      RowOf<O::Curve<float>, O::Polyline<float>>(),
      RowOf<O::Curve<float>, O::CircleArc<float>>(),
      RowOf<O::Curve<float>, O::Circle<float>>(),
      RowOf<O::APrimitive, O::Point<double>>(),
      RowOf<O::APrimitive, O::Point<float>>(),
      RowOf<O::APrimitive, O::PointArray<double>>(),
      RowOf<O::APrimitive, O::PointArray<float>>(),
      RowOf<O::APrimitive, O::Curve<double>>(),
      RowOf<O::APrimitive, O::Curve<float>>(),
      RowOf<O::APrimitive, O::Surface<double>>(),
      RowOf<O::APrimitive, O::Surface<float>>(),
      RowOf<O::Surface<double>, O::BoundedPlane<double>>(),
      RowOf<O::Surface<float>, O::BoundedPlane<float>>(),
      RowOf<O::AUniqueName, O::APrimitive>(),
      RowOf<O::IUniqueName, O::AUniqueName>(),
      RowOf<O::IDelete, O::ALocaleStrategy>(),
      RowOf<O::IPlugInObject, O::ISampleGenerator>(),
      RowOf<O::ICategory, O::ACategory>(),
      RowOf<O::APlaneSetBase, O::XPlaneSet<float>>(),
      RowOf<O::APlaneSetBase, O::XPlaneSet<double>>(),
      RowOf<O::ISampleGenerator, O::ASampleGenerator>(),
  };
  std::vector<Row> on;
  for (const TableRow& row : TableRows()) {
    if (row.on) on.push_back(row.row);
  }
  ASSERT_EQ(on.size(), expected.size());
  for (std::size_t i = 0; i < on.size(); ++i) EXPECT_EQ(NameOf(on[i]), NameOf(expected[i])) << "row " << i;
}

// Each base's list holds one entry per row that is on, and a base without
// such rows has no list of the library's.
TEST(WalkedTypesTest, TheLibraryFilledEachSubclassListWithItsRowsThatAreOn) {
  const std::vector<TableRow> rows = TableRows();
  int bases = 0, listsFilled = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool firstOfItsBase = true;
    for (std::size_t j = 0; j < i && firstOfItsBase; ++j) firstOfItsBase = *rows[j].row.base != *rows[i].row.base;
    if (!firstOfItsBase) continue;
    ++bases;
    int on = 0;
    for (const TableRow& row : rows) on += *row.row.base == *rows[i].row.base && row.on;
    SCOPED_TRACE(rtti::ReadableName(*rows[i].row.base));
    EXPECT_EQ(rows[i].libraryEntries(), on);
    listsFilled += on > 0;
  }
  EXPECT_EQ(bases, 122);
  EXPECT_EQ(listsFilled, 16);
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
  const struct {
    const char* row;
    Resolution found;
    const IWalkObject* walker;  // null: nothing registered matches
    void* adjusted;
  } cases[] = {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.found.walker, c.walker);
    EXPECT_EQ(c.found.adjusted, c.adjusted);
  }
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
