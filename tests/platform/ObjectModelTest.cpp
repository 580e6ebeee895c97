// The foundation library's object model as the walkers read it: attachment
// chains, the pointer members and virtual operations of primitives, images,
// plane sets, generators and locales, the lists that objects hold by value,
// the skip list's node chain, and the layouts that element buffers rely on.
// The sizes themselves are static assertions of the model's header.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "QelObjects/ObjectModel.h"

namespace {

namespace O = Qel::Objects;

std::vector<O::Attachment*> Chain(const O::AAttachable& owner) {
  std::vector<O::Attachment*> chain;
  for (O::Attachment* a = owner.Attachments(); a; a = a->mNext) chain.push_back(a);
  return chain;
}

TEST(ObjectModelTest, AttachmentChainsAreBuiltInOrderAndCanBeShared) {
  O::ImageAttribute counted;
  O::IDelete deletable;
  O::Attachment first(&counted), second(&deletable), third;
  third.mKind = O::Attachment::kOtherData | 0x40u;  // the bits above the kind are the attaching code's own

  O::ASampleGenerator generator;
  EXPECT_EQ(generator.Attachments(), nullptr);
  generator.AddAttachment(&first);
  generator.AddAttachment(&second);
  generator.AddAttachment(&third);
  EXPECT_EQ(Chain(generator), (std::vector<O::Attachment*>{&first, &second, &third}));

  O::ISpatialNode node;  // a second owner of the same chain
  node.SetAttachments(generator.Attachments());
  EXPECT_EQ(Chain(node), Chain(generator));

  const struct {
    const char* row;
    const O::Attachment& attachment;
    std::uint32_t kind;
    O::ARefCounted* refCounted;
    O::IDelete* deletable;
  } cases[] = {
      {"reference-counted data", first, O::Attachment::kRefCountedData, &counted, nullptr},
      {"deletable data", second, O::Attachment::kDeleteData, nullptr, &deletable},
      {"no data the walks follow", third, O::Attachment::kOtherData, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.attachment.mKind & O::Attachment::kKindBits, c.kind);
    EXPECT_EQ(c.attachment.RefCountedData(), c.refCounted);
    EXPECT_EQ(c.attachment.IDeleteData(), c.deletable);
  }
}

TEST(ObjectModelTest, PointerMembersAndVirtualOperationsAnswerWhatWasSet) {
  O::Circle<float> circle;
  O::BoundedPlane<float> plane;
  O::Point<double> point;
  O::ImageAttribute attribute;
  O::ALocaleStrategy strategy;
  O::ARandomGenerator random;
  O::XPlane<float> planes[6];

  point.SetSource(&circle);
  O::APrimitiveContext context;
  context.SetPrimitive(&plane);
  O::SinglePrimitiveIterator iterator;
  iterator.SetPrimitive(&point);
  O::ALocale locale;
  locale.SetStrategy(&strategy);
  O::ASampleGenerator generator;
  generator.SetRandomGenerator(&random);
  O::Image<float> image;
  image.SetCurveModel(&circle);
  image.SetSurfaceModel(&plane);
  image.SetImageAttr(&attribute);
  O::XPlaneSet<double> planeSet;
  planeSet.SetDevicePlanes(planes);

  // What each accessor answers, through the pointer type the walks hold.
  O::APrimitiveContext* contextSeen = &context;
  O::ISampleGenerator* generatorSeen = &generator;
  O::APlaneSetBase* planeSetSeen = &planeSet;
  const struct {
    const char* row;
    const void* answered;
    const void* set;
  } cases[] = {
      {"APrimitive::Source", static_cast<O::APrimitive*>(&point)->Source(), static_cast<O::APrimitive*>(&circle)},
      {"APrimitiveContext::Primitive", contextSeen->Primitive(), static_cast<O::APrimitive*>(&plane)},
      {"SinglePrimitiveIterator::Primitive", iterator.Primitive(), static_cast<O::APrimitive*>(&point)},
      {"ALocale::Strategy", locale.Strategy(), &strategy},
      {"ASampleGenerator::RandomGenerator", static_cast<O::ASampleGenerator*>(generatorSeen)->RandomGenerator(),
       &random},
      {"Image::CurveModel", image.CurveModel(), static_cast<O::Curve<float>*>(&circle)},
      {"Image::SurfaceModel", image.SurfaceModel(), static_cast<O::Surface<float>*>(&plane)},
      {"Image::ImageAttr", image.ImageAttr(), &attribute},
      {"APlaneSetBase::DevicePlanes", planeSetSeen->DevicePlanes(), planes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.answered, c.set);
  }

  // Nothing is set on a new object.
  EXPECT_EQ(O::Point<float>().Source(), nullptr);
  EXPECT_EQ(O::APrimitiveContext().Primitive(), nullptr);
  EXPECT_EQ(O::SinglePrimitiveIterator().Primitive(), nullptr);
  EXPECT_EQ(O::ALocale().Strategy(), nullptr);
  EXPECT_EQ(O::ASampleGenerator().RandomGenerator(), nullptr);
  const O::Image<double> empty;
  EXPECT_EQ(empty.CurveModel(), nullptr);
  EXPECT_EQ(empty.SurfaceModel(), nullptr);
  EXPECT_EQ(empty.ImageAttr(), nullptr);
  EXPECT_EQ(O::XPlaneSet<float>().DevicePlanes(), nullptr);
}

// Element buffers are read as capacity times the element size, so the
// elements must lie that far apart.
template <class List>
std::ptrdiff_t Stride(List& list) {
  return reinterpret_cast<char*>(&list.mData[1]) - reinterpret_cast<char*>(&list.mData[0]);
}

template <class T>
void ExpectPointArray(std::ptrdiff_t pointSize) {
  SCOPED_TRACE(sizeof(T) == sizeof(float) ? "float" : "double");
  O::Circle<T> curve;
  O::PointArray<T> array;
  array.SetCapacity(10);
  for (int i = 0; i < 3; ++i) {
    O::Point<T> point({T(i), T(2 * i), T(3 * i)});
    point.SetSource(&curve);
    array.Add(point);
  }
  ASSERT_EQ(array.mCount, 3);
  EXPECT_EQ(array.mCapacity, 10);
  EXPECT_EQ(Stride(array), pointSize);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(array.mData[i].mPosition.z, T(3 * i));
    EXPECT_EQ(array.mData[i].Source(), &curve);
  }
  // The point list is a base part of its own beside the primitive.
  O::_ArrayList<O::Point<T>, O::NoLifetime<O::Point<T>>>* list = &array;
  EXPECT_EQ(list->mData, array.mData);

  O::Polyline<T> polyline;
  EXPECT_EQ(polyline.Vertices().mData, nullptr);
  polyline.Vertices().SetCapacity(6);
  polyline.Vertices().Add({1, 2, 3});
  const O::Polyline<T>& seen = polyline;
  EXPECT_EQ(seen.Vertices().mCount, 1);
  EXPECT_EQ(seen.Vertices().mCapacity, 6);
  EXPECT_EQ(Stride(polyline.Vertices()), static_cast<std::ptrdiff_t>(3 * sizeof(T)));
}

TEST(ObjectModelTest, PointsAndVerticesAreHeldByValueInListsOfTheirOwn) {
  ExpectPointArray<float>(56);
  ExpectPointArray<double>(64);

  O::SegmentIndexDescList segments;
  segments.Add({0, 6, 4});
  segments.Add({6, 3, 4});
  EXPECT_EQ(Stride(segments), 12);
  EXPECT_EQ(segments.mData[1].mStart, 6);

  O::ListOfPUStrings names;
  names.Add(O::Intern(L"first"));
  EXPECT_EQ(names.GetAt(0), O::Intern(L"first"));
}

TEST(ObjectModelTest, SkipListNodesChainOnLevelZeroInTheOrderAppended) {
  using Held = O::AutoPtr<O::ARefCounted, O::Atomic<O::ARefCounted*>>;
  using List = O::SkipList<Held, Held, O::ARefCounted*, const O::ARefCounted*,
                           O::StandardSkipListCompare<const O::ARefCounted*>>;
  using Set = O::SkipSet<Held, O::ARefCounted*, const O::ARefCounted*,
                         O::StandardSkipListCompare<const O::ARefCounted*>>;
  O::ImageAttribute a, b;
  List::SkipNode first, second;
  first.mElement.Set(&a);
  second.mElement = Held(&b);

  Set set;  // the set is its skip-list part
  List& list = set;
  EXPECT_EQ(list.First(), nullptr);
  list.Append(&first);
  list.Append(&second);
  EXPECT_EQ(list.First(), &first);
  EXPECT_EQ(first.mNext, &second);
  EXPECT_EQ(second.mNext, nullptr);
  EXPECT_EQ(list.mCount, 2u);
  EXPECT_EQ(first.mElement.Get(), &a);
  EXPECT_EQ(second.mElement.Get(), &b);

  // The walks read the first node as the list's third pointer-sized field.
  EXPECT_EQ(reinterpret_cast<List::SkipNode* const*>(&list)[2], &first);
}

}  // namespace
