// Stands in for the foundation library's object model: the interfaces and
// abstract bases of Qel::Objects, attachments, reference counting, primitives,
// images, plane sets, sample generators, locales, the spatial-node and world
// interfaces, the foundation's named lists and its skip list of pointers.
//
// Every class here is default-constructible and none is abstract, so that a
// host or a test can build any object of the model. A class has virtual
// functions exactly when the foundation's class has them; the value types
// (boxes, planes, segment descriptions, the skip list and its smart pointers)
// have none.
//
// Objects hold plain pointers to one another and own nothing they point to:
// whoever builds a graph keeps its objects alive while it is used and frees
// them afterwards. Lists held by value own their element buffers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "QelObjects/HeapOperators.h"
#include "QelObjects/IClone.h"
#include "QelObjects/Math.h"
#include "QelObjects/Strings.h"
#include "containers/Hash.h"
#include "containers/List.h"

#pragma GCC visibility push(default)

namespace Qel::Objects {

// ---- Interfaces of the object model (QelObjects). ---------------------------

class IBaseInterface {
 public:
  virtual ~IBaseInterface();
};

class IDelete {
 public:
  virtual ~IDelete();
};

class IUniqueName {
 public:
  virtual ~IUniqueName();
};

class AUniqueName : public IUniqueName {
 public:
  ~AUniqueName() override;
};

class ICategory {
 public:
  virtual ~ICategory();
};

class ACategory : public ICategory {
 public:
  ~ACategory() override;
};

class AFlags {
 public:
  virtual ~AFlags();
};

class IUIName {
 public:
  virtual ~IUIName();
};

class IEnumerable {
 public:
  virtual ~IEnumerable();
};

class IPlugInObject {
 public:
  virtual ~IPlugInObject();
};

class IVertexFormat {
 public:
  virtual ~IVertexFormat();
};

class IDisposeResource {
 public:
  virtual ~IDisposeResource();
};

// Value comparison of objects of class X.
template <class X>
class IValueEquals {
 public:
  virtual ~IValueEquals() = default;
};

// ---- Reference counting and attachments (QelObjects). -----------------------

class ARefCounted : public IBaseInterface {
 public:
  ~ARefCounted() override;
};

// A record of data attached to an object, linked into the object's chain.
// No virtual functions; a plain record whose link and kind word are its
// first two fields.
class Attachment {
 public:
  // The kind of data held, in the two low bits of the kind word; the other
  // bits are the attaching code's own.
  enum Kind : std::uint32_t { kNoData = 0, kRefCountedData = 1, kDeleteData = 2, kOtherData = 3, kKindBits = 3 };

  Attachment() = default;
  explicit Attachment(ARefCounted* data) : mKind(kRefCountedData), mRefCountedData(data) {}
  explicit Attachment(IDelete* data) : mKind(kDeleteData), mDeleteData(data) {}

  // The data, as the kind says it is held.
  ARefCounted* RefCountedData() const { return mRefCountedData; }
  IDelete* IDeleteData() const { return mDeleteData; }

  Attachment* mNext = nullptr;  // the next attachment of the chain; null ends it
  std::uint32_t mKind = kNoData;
  ARefCounted* mRefCountedData = nullptr;
  IDelete* mDeleteData = nullptr;
};

static_assert(offsetof(Attachment, mNext) == 0 && offsetof(Attachment, mKind) == sizeof(Attachment*),
              "walks read an attachment's link, then its kind word");

// The base part through which an object carries its chain of attachments.
// No virtual functions. Several owners may share one chain.
class AAttachable {
 public:
  // The first attachment of the chain, or null.
  Attachment* Attachments() const { return mAttachments; }
  void SetAttachments(Attachment* first) { mAttachments = first; }
  // Links `attachment` behind the last attachment of the chain.
  void AddAttachment(Attachment* attachment);

 private:
  Attachment* mAttachments = nullptr;
};

class APageableData : public ARefCounted {
 public:
  ~APageableData() override;
};

class SharedMatrix : public IClone, public ARefCounted {
 public:
  ~SharedMatrix() override;
};

// ---- Primitives (QelObjects). -----------------------------------------------

class APrimitive : public ARefCounted, public AUniqueName {
 public:
  ~APrimitive() override;

  // The primitive this one was made from (the curve a point lies on, the
  // surface a plane bounds), or null.
  APrimitive* Source() const { return mSource; }
  void SetSource(APrimitive* source) { mSource = source; }

 private:
  APrimitive* mSource = nullptr;
};

// Points are stored by value in point arrays: 56 bytes for float, 64 for
// double. The rest of a point past its position is padding.
template <class T>
class Point : public APrimitive {
 public:
  static constexpr std::size_t kStoredSize = sizeof(T) == sizeof(float) ? 56 : 64;

  Point() = default;
  explicit Point(const Qel::vec3<T>& position) : mPosition(position) {}

  Qel::vec3<T> mPosition{};

 private:
  unsigned char mReserved[kStoredSize - sizeof(APrimitive) - sizeof(Qel::vec3<T>)] = {};
};

static_assert(sizeof(Point<float>) == 56 && sizeof(Point<double>) == 64, "the element sizes of point arrays");

template <class T>
class Curve : public APrimitive {};

// The foundation's list of 3-D points.
template <class T>
class ListOfPoints3D : public _ArrayList<Qel::vec3<T>, NoLifetime<Qel::vec3<T>>> {};

// A curve through its vertices, which it holds in a list of its own.
template <class T>
class Polyline : public Curve<T> {
 public:
  ListOfPoints3D<T>& Vertices() { return mVertices; }
  const ListOfPoints3D<T>& Vertices() const { return mVertices; }

 private:
  ListOfPoints3D<T> mVertices;
};

template <class T>
class CircleArc : public Curve<T> {};

template <class T>
class Circle : public Curve<T> {};

template <class T>
class Surface : public APrimitive {};

template <class T>
class BoundedPlane : public Surface<T> {};

// A primitive whose points are the elements of its own list, stored by value.
template <class T>
class PointArray : public APrimitive, public _ArrayList<Point<T>, NoLifetime<Point<T>>> {};

class APrimitiveContext : public IClone, public ARefCounted {
 public:
  ~APrimitiveContext() override;

  // The primitive that the context is about, or null.
  virtual APrimitive* Primitive();
  void SetPrimitive(APrimitive* primitive) { mPrimitive = primitive; }

 private:
  APrimitive* mPrimitive = nullptr;
};

class APrimitiveIterator : public ARefCounted {
 public:
  ~APrimitiveIterator() override;
};

// Iterates over one primitive.
class SinglePrimitiveIterator : public APrimitiveIterator {
 public:
  ~SinglePrimitiveIterator() override;

  APrimitive* Primitive() const { return mPrimitive; }
  void SetPrimitive(APrimitive* primitive) { mPrimitive = primitive; }

 private:
  APrimitive* mPrimitive = nullptr;
};

// ---- Images (QelObjects). ---------------------------------------------------

class ImageAttribute : public ARefCounted {
 public:
  ~ImageAttribute() override;
};

// An image over a curve or a surface model, with its attributes.
template <class T>
class Image : public ARefCounted {
 public:
  Curve<T>* CurveModel() const { return mCurveModel; }
  Surface<T>* SurfaceModel() const { return mSurfaceModel; }
  ImageAttribute* ImageAttr() const { return mImageAttr; }
  void SetCurveModel(Curve<T>* model) { mCurveModel = model; }
  void SetSurfaceModel(Surface<T>* model) { mSurfaceModel = model; }
  void SetImageAttr(ImageAttribute* attribute) { mImageAttr = attribute; }

 private:
  Curve<T>* mCurveModel = nullptr;
  Surface<T>* mSurfaceModel = nullptr;
  ImageAttribute* mImageAttr = nullptr;
};

// ---- Plane sets (QelObjects). -----------------------------------------------

// One plane in the form devices take it: its equation, then room for what a
// device derives from it (176 bytes for float). No virtual functions.
template <class T>
struct XPlane {
  Qel::vec4<T> mEquation{};

 private:
  T mDeviceData[40] = {};
};

static_assert(sizeof(XPlane<float>) == 176, "device planes are 176 bytes each");

class APlaneSetBase : public ARefCounted {
 public:
  ~APlaneSetBase() override;

  // The planes in device form, as many as a device plane set holds, or
  // null. The array carries no count of its own.
  XPlane<float>* DevicePlanes() const { return mDevicePlanes; }
  void SetDevicePlanes(XPlane<float>* planes) { mDevicePlanes = planes; }

 private:
  XPlane<float>* mDevicePlanes = nullptr;
};

template <class T>
class XPlaneSet : public APlaneSetBase {};

// ---- Sample generators (QelObjects). ----------------------------------------

class ARandomGenerator {
 public:
  virtual ~ARandomGenerator();
};

class ISampleGenerator : public IPlugInObject, public AAttachable {
 public:
  ~ISampleGenerator() override;
};

class ASampleGenerator : public ISampleGenerator {
 public:
  ~ASampleGenerator() override;

  // The generator of the random numbers that samples are drawn with, or null.
  virtual ARandomGenerator* RandomGenerator();
  void SetRandomGenerator(ARandomGenerator* generator) { mRandomGenerator = generator; }

 private:
  ARandomGenerator* mRandomGenerator = nullptr;
};

// ---- Locales (QelObjects). --------------------------------------------------

class ALocaleStrategy : public IClone, public IBaseInterface, public IDelete {
 public:
  ~ALocaleStrategy() override;
};

class ALocale : public IBaseInterface {
 public:
  ~ALocale() override;

  // How the locale places what it is given, or null.
  ALocaleStrategy* Strategy() const { return mStrategy; }
  void SetStrategy(ALocaleStrategy* strategy) { mStrategy = strategy; }

 private:
  ALocaleStrategy* mStrategy = nullptr;
};

// ---- Spatial nodes, world iterators and worlds (QelObjects). ----------------

class IWorldIterator;

// A node of a world's spatial structure: a render node or a spatial cell.
class ISpatialNode : public AAttachable {
 public:
  virtual ~ISpatialNode();

  // The node's view of the interface named by an interned identifier, or
  // null when the node has no such view.
  virtual void* QueryInterface(const UString* interfaceId);
  virtual bool IsCell() const;
  // Writes the world box into the caller's six doubles (minimum x, y, z,
  // then maximum x, y, z) and returns them.
  virtual const double* WorldBox(double box[6]) const;
  // A new iterator over the spatial nodes below this one; the caller
  // releases it.
  virtual IWorldIterator* WorldIterator();
  virtual bool IsOriginal() const;

  // For hosts and tests that build a scene.
  void SetWorldBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
  void SetOriginal(bool original) { mOriginal = original; }
  // The nodes that the default WorldIterator() hands out, in order.
  void AddSpatialChild(ISpatialNode* child) { mSpatialChildren.Add(child); }
  const _ArrayList<ISpatialNode*, NoLifetime<ISpatialNode*>>& SpatialChildren() const { return mSpatialChildren; }

 private:
  double mWorldBox[6] = {};
  bool mOriginal = true;
  _ArrayList<ISpatialNode*, NoLifetime<ISpatialNode*>> mSpatialChildren;
};

// Iterates over the spatial nodes below a node.
class IWorldIterator {
 public:
  // Where an iteration starts; Reset takes it with both fields zero to start
  // from the first node.
  struct Start {
    std::uint64_t mPosition = 0;
    std::int32_t mFlags = 0;
  };

  virtual ~IWorldIterator();
  virtual void Reset(const Start& start);
  // The next node, or null at the end.
  virtual ISpatialNode* Next();
  // Frees the iterator.
  virtual void Release();
};

// The stand-in's iterator over a fixed sequence of spatial nodes.
class NodeListIterator : public IWorldIterator {
 public:
  explicit NodeListIterator(const _ArrayList<ISpatialNode*, NoLifetime<ISpatialNode*>>& nodes) : mNodes(nodes) {}
  void Reset(const Start& start) override { mNext = static_cast<int>(start.mPosition); }
  ISpatialNode* Next() override { return mNext < mNodes.mCount ? mNodes.mData[mNext++] : nullptr; }
  void Release() override { delete this; }

 private:
  _ArrayList<ISpatialNode*, NoLifetime<ISpatialNode*>> mNodes;
  int mNext = 0;
};

class IWorld : public ARefCounted {
 public:
  ~IWorld() override;
};

// ---- Value types (QelObjects). No virtual functions. ------------------------

// A 2-D box of floats: 16 bytes.
struct _Box2 {
  Qel::vec2<float> mMin{};
  Qel::vec2<float> mMax{};
};

// A 3-D box of doubles, 64 bytes with its padding.
struct SBox3 {
  Qel::vec3<double> mMin{};
  Qel::vec3<double> mMax{};

 private:
  unsigned char mReserved[16] = {};
};

static_assert(sizeof(_Box2) == 16 && sizeof(SBox3) == 64, "the element sizes of box values");

// One segment of an index buffer: 12 bytes.
struct SegmentIndexDesc {
  std::int32_t mStart = 0;  // first index
  std::int32_t mCount = 0;  // indices in the segment
  std::int32_t mKind = 0;   // the kind of primitive drawn from them
};

static_assert(sizeof(SegmentIndexDesc) == 12, "segment buffers hold 12 bytes per segment");

// ---- Lists (QelObjects). ----------------------------------------------------

// A list with the header of every list and room of its own behind it.
template <class E, class L>
class _FixedList : public _ListBase<E, L> {};

class ListOfPUStrings : public _ArrayList<UString*, NoLifetime<UString*>> {
 public:
  ~ListOfPUStrings() override;
};

class ListOfInts : public _ArrayList<int, NoLifetime<int>> {
 public:
  ~ListOfInts() override;
};

class SegmentIndexDescList : public _ArrayList<SegmentIndexDesc, NoLifetime<SegmentIndexDesc>> {
 public:
  ~SegmentIndexDescList() override;
};

// ---- The skip list of pointers (QelObjects). No virtual functions. ----------

// A value whose loads and stores are atomic; a copy takes a snapshot.
template <class T>
class Atomic {
 public:
  Atomic() = default;
  explicit Atomic(T value) : mValue(value) {}
  Atomic(const Atomic& other) : mValue(other.Load()) {}
  Atomic& operator=(const Atomic& other) {
    Store(other.Load());
    return *this;
  }

  T Load() const { return mValue.load(std::memory_order_acquire); }
  void Store(T value) { mValue.store(value, std::memory_order_release); }

 private:
  std::atomic<T> mValue{};
};

// The pointer that keeps a T alive, held through P. This stand-in releases
// nothing: the host that built the graph owns its objects.
template <class T, class P>
class AutoPtr {
 public:
  AutoPtr() = default;
  explicit AutoPtr(T* object) : mHeld(object) {}

  T* Get() const { return mHeld.Load(); }
  void Set(T* object) { mHeld.Store(object); }

 private:
  P mHeld;
};

// Orders skip-list keys by address.
template <class K>
struct StandardSkipListCompare {};

// Stores elements of type E for values of type V under keys K (compared as
// CK through C), in nodes linked level by level. The nodes belong to whoever
// linked them in.
template <class V, class E, class K, class CK, class C>
class SkipList {
 public:
  struct SkipNode {
    E mElement{};
    std::uint64_t mLevels = 1;  // how many levels the node stands in
    SkipNode* mNext = nullptr;  // the next node of level 0; null at the end
  };

  // The first node of level 0, or null for an empty list.
  SkipNode* First() const { return mFirst; }
  // Links `node` behind the last node of level 0.
  void Append(SkipNode* node) {
    SkipNode** link = &mFirst;
    while (*link) link = &(*link)->mNext;
    *link = node;
    ++mCount;
  }

  std::uint64_t mCount = 0;       // nodes of level 0
  std::uint64_t mLevelCount = 1;  // levels in use
  SkipNode* mFirst = nullptr;
};

namespace SkipListLayout {
using Held = AutoPtr<ARefCounted, Atomic<ARefCounted*>>;
using List = SkipList<Held, Held, ARefCounted*, const ARefCounted*, StandardSkipListCompare<const ARefCounted*>>;
static_assert(sizeof(Held) == 8 && sizeof(List::SkipNode) == 24 && offsetof(List::SkipNode, mNext) == 16,
              "a skip node: its element, 8 bytes, then its level-0 link");
static_assert(offsetof(List, mFirst) == 2 * sizeof(void*), "the first node of level 0 is the third field");
}  // namespace SkipListLayout

// A skip list whose values are their own elements.
template <class V, class K, class CK, class C>
class SkipSet : public SkipList<V, V, K, CK, C> {};

}  // namespace Qel::Objects

#pragma GCC visibility pop
