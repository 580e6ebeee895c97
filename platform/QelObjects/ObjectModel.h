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
#pragma once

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
// No virtual functions.
class Attachment {};

// The base part through which an object carries its chain of attachments.
// No virtual functions.
class AAttachable {};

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
};

template <class T>
class Point : public APrimitive {};

template <class T>
class Curve : public APrimitive {};

template <class T>
class Polyline : public Curve<T> {};

template <class T>
class CircleArc : public Curve<T> {};

template <class T>
class Circle : public Curve<T> {};

template <class T>
class Surface : public APrimitive {};

template <class T>
class BoundedPlane : public Surface<T> {};

// A primitive whose points are the elements of its own list.
template <class T>
class PointArray : public APrimitive, public _ArrayList<Point<T>, NoLifetime<Point<T>>> {};

class APrimitiveContext : public IClone, public ARefCounted {
 public:
  ~APrimitiveContext() override;
};

class APrimitiveIterator : public ARefCounted {
 public:
  ~APrimitiveIterator() override;
};

class SinglePrimitiveIterator : public APrimitiveIterator {
 public:
  ~SinglePrimitiveIterator() override;
};

// ---- Images (QelObjects). ---------------------------------------------------

class ImageAttribute : public ARefCounted {
 public:
  ~ImageAttribute() override;
};

template <class T>
class Image : public ARefCounted {};

// ---- Plane sets (QelObjects). -----------------------------------------------

// One plane in the form devices take it. No virtual functions.
template <class T>
struct XPlane {};

class APlaneSetBase : public ARefCounted {
 public:
  ~APlaneSetBase() override;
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
};

// ---- Locales (QelObjects). --------------------------------------------------

class ALocaleStrategy : public IClone, public IBaseInterface, public IDelete {
 public:
  ~ALocaleStrategy() override;
};

class ALocale : public IBaseInterface {
 public:
  ~ALocale() override;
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

struct _Box2 {};

struct SBox3 {};

struct SegmentIndexDesc {};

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

template <class T>
class ListOfPoints3D : public _ArrayList<Qel::vec3<T>, NoLifetime<Qel::vec3<T>>> {};

class SegmentIndexDescList : public _ArrayList<SegmentIndexDesc, NoLifetime<SegmentIndexDesc>> {
 public:
  ~SegmentIndexDescList() override;
};

// ---- The skip list of pointers (QelObjects). No virtual functions. ----------

// A pointer whose loads and stores are atomic.
template <class T>
class Atomic {};

// An owning pointer to T, held through P.
template <class T, class P>
class AutoPtr {};

// Orders skip-list keys by address.
template <class K>
struct StandardSkipListCompare {};

// Stores elements of type E for values of type V under keys K (compared as
// CK through C), in nodes linked level by level.
template <class V, class E, class K, class CK, class C>
class SkipList {
 public:
  struct SkipNode {};
};

// A skip list whose values are their own elements.
template <class V, class K, class CK, class C>
class SkipSet : public SkipList<V, V, K, CK, C> {};

}  // namespace Qel::Objects

#pragma GCC visibility pop
