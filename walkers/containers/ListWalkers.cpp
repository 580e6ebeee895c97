// Member tables of the walked list types, in the order of
// walkers/containers/Lists.def: the walks of list objects and of the render
// node list, which reach their elements through the list's element buffer.
//
// A list object is recorded by the contract under its run-time name with its
// own size; its table only walks the buffer (a second object, named by the
// element pointer type) and the elements in it, so a list adds nothing to its
// size and its buffer is reached at the list's first visit only. The lifetime
// policy of a list makes no difference to its walk.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using Qel::Objects::_ArrayList;
using Qel::Objects::_ListBase;
using Qel::Objects::_UnorderedList;

namespace {

// The walk that every list comes down to: its three fields, read once, handed
// to the element-buffer walk. A null list walks nothing.
template <class E, class P>
void ListBaseMembers(_ListBase<E, P>* list, RecordMemory* recorder) {
  // The null test has to come before the dereference, since the buffer walk takes the list by
  // reference. No `size` is handed in either: what the buffer takes is recorded on an object of
  // its own and never added to the list's size, so a change here must not add it a second time.
  if (list) WalkListBuffer(*list, recorder);
}

// Lists of plain values, and of values whose elements hold nothing to walk:
// the buffer alone, capacity x element size, with nothing pushed.
template <class E, class P>
void BufferAlone(_ListBase<E, P>* list, RecordMemory* recorder) {
  // The size comes from the capacity, not from the number of elements held, so slots that are
  // reserved but empty are counted too. With 4-byte elements, a list of capacity 16 that holds 5
  // is recorded as 16 x 4 = 64 bytes, not 20. No element is read, so anything that an element
  // points to stays unseen; use this only where that is the intent.
  if (list) RecordArray(recorder, list->mData, BufferBytes(list->mCapacity, sizeof(E)));
}

// A derived list is walked as the list it derives from, named by List:
// _ListBase for the list templates, the template it names for a named list
// class. The conversion's null test skips a null list.
template <template <class, class> class List, class E, class P>
void WalkAsList(List<E, P>* list, RecordMemory* recorder, std::uint64_t& size) {
  // The caller names List alone; E and P are deduced from the base class of the pointer passed. A
  // ListOfNodes* given to WalkAsList<_ArrayList> is matched to its _ArrayList base, which supplies
  // the element type and the policy. List must therefore be a true base of the object's type:
  // naming the object's own template would deduce the object's own type, and its table would call
  // itself without end.
  WalkBasePart<List<E, P>>(list, recorder, size);
}

}  // namespace

// ---- Lists of render nodes, and the render node list that holds one. --------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) { ListBaseMembers(object, recorder); }
// The second step of a chain that ends in the _ListBase table above. `size` is passed along
// because the table signature has it, but no table on the chain adds to it.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// Both list templates over one element type and policy come down to the same _ListBase table, so a
// change to that table reaches ordered and unordered lists alike.
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// A named list takes three tables: this one, that of _ArrayList<ARenderNode*>, then that of
// _ListBase, which walks the buffer. Each table goes one level down, so members added to a middle
// class need a change in that class's table alone.
QDU_MEMBER_TABLE(Qel::Graphics::ListOfNodes) { WalkAsList<_ArrayList>(object, recorder, size); }
// The template named here must be the one the class derives from. With _ArrayList the deduction of
// E and P would find no matching base and the line would not compile, so a wrong choice between
// the two templates shows at build time.
QDU_MEMBER_TABLE(Qel::Graphics::UnorderedListOfNodes) { WalkAsList<_UnorderedList>(object, recorder, size); }
// Its node list, taken through the accessor, walked as a buffer of render
// nodes; the list object lies inside the render node list and is not recorded.
QDU_MEMBER_TABLE(Qel::Graphics::RenderNodeList) { WalkListBuffer(object->RenderNodes(), recorder); }

// ---- Lists of pointers. -----------------------------------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::GeometryNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::GeometryNode*>>) { ListBaseMembers(object, recorder); }
// The walkers are all declared in walkers/Walkers.h before any table is defined, so a table may
// call one that is defined further down. The order of the tables follows the rows and is not
// needed for the calls to resolve.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::GeometryNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::GeometryNode*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// Neither the element type nor the policy is written here, as both come from the base class. If
// the class changes its base to another element type, this line still compiles, and the _ArrayList
// and _ListBase of the new type then need tables of their own.
QDU_MEMBER_TABLE(Qel::Graphics::ListOfItems) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::ISpatialNode*, Qel::Objects::NoLifetime<Qel::Objects::ISpatialNode*>>) { ListBaseMembers(object, recorder); }
// A list with NoLifetime holds its elements without owning them, yet they are walked as in any
// list of pointers: the walk follows what can be reached, not what is owned.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::ISpatialNode*, Qel::Objects::NoLifetime<Qel::Objects::ISpatialNode*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// UString has an empty member table, so the walk goes no further than the string objects that the
// buffer points to. Their text is not recorded as an object of its own, unlike the heap text of a
// KString.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::UString*, Qel::Objects::NoLifetime<Qel::Objects::UString*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::UString*, Qel::Objects::NoLifetime<Qel::Objects::UString*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::ListOfPUStrings) { WalkAsList<_ArrayList>(object, recorder, size); }
// Two named lists may come down to the same _ArrayList and _ListBase tables. Each still needs its
// own table, because a list object is recorded under its run-time name and walked by the table of
// that type.
QDU_MEMBER_TABLE(Qel::Devices::KeywordList) { WalkAsList<_ArrayList>(object, recorder, size); }
// The narrow strings have an empty member table as well, so here too nothing is followed past the
// string objects.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::UStringA*, Qel::Objects::NoLifetime<Qel::Objects::UStringA*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::UStringA*, Qel::Objects::NoLifetime<Qel::Objects::UStringA*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::SourceList) { WalkAsList<_ArrayList>(object, recorder, size); }
// The buffer is named by the declared element pointer type, so it stays a buffer of ARefCounted*
// whatever more derived objects its slots point to.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::ARefCounted*, Qel::Objects::RefCountedLifetime<Qel::Objects::ARefCounted*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::ARefCounted*, Qel::Objects::RefCountedLifetime<Qel::Objects::ARefCounted*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// Only the float curves are covered by this pair. A list of Curve<double>* is an unrelated type
// and would need rows and tables of its own.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Curve<float>*, Qel::Objects::NoLifetime<Qel::Objects::Curve<float>*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Curve<float>*, Qel::Objects::NoLifetime<Qel::Objects::Curve<float>*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::AParameter*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::AParameter*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// Lists of two pointer types are unrelated types even where one element class derives from the
// other, so the tables for AParameter* lists cannot stand in for these.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::InParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::InParameter*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::InParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::InParameter*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::InParameterList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragment*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragment*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragment*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragment*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::FragmentList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragmentInstance*, Qel::Objects::NoLifetime<Qel::Devices::AFragmentInstance*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragmentInstance*, Qel::Objects::NoLifetime<Qel::Devices::AFragmentInstance*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// The same element type as in the pair above but under another lifetime policy, which makes it a
// different type with its own pair of tables. The chains cannot cross: P is deduced from the
// object, so a reference-counted list reaches only the reference-counted _ListBase.
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragmentInstance*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragmentInstance*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragmentInstance*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragmentInstance*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::ABaseImplementation*, Qel::Objects::NoLifetime<Qel::Devices::ABaseImplementation*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::ABaseImplementation*, Qel::Objects::NoLifetime<Qel::Devices::ABaseImplementation*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// A table that a row declares but no walkers file defines does not fail to compile; it fails at
// link time, once something uses that walker. Adding a list class therefore means adding the row
// and the table together, along with those of its base templates.
QDU_MEMBER_TABLE(Qel::Devices::ImplementationList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderItem*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderItem*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::IRenderItem*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderItem*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ListOfRenderables) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderGeom*, Qel::Objects::NoLifetime<Qel::Devices::IRenderGeom*>>) { ListBaseMembers(object, recorder); }
// A fixed list keeps its elements in the same base fields as the other list templates, so it needs
// no buffer walk of its own and goes straight to _ListBase.
QDU_MEMBER_TABLE(Qel::Objects::_FixedList<Qel::Devices::IRenderGeom*, Qel::Objects::NoLifetime<Qel::Devices::IRenderGeom*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderGeom*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderGeom*>>) { ListBaseMembers(object, recorder); }
// The reference-counted lists of this element are _ArrayLists, while the ones without lifetime
// above are _FixedLists. Each pair covers exactly the template and policy that it spells out.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::IRenderGeom*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderGeom*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::GeomInstance*, Qel::Objects::NoLifetime<Qel::Devices::GeomInstance*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::GeomInstance*, Qel::Objects::NoLifetime<Qel::Devices::GeomInstance*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SSubGeom*, Qel::Objects::NoLifetime<Qel::Devices::SSubGeom*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SSubGeom*, Qel::Objects::NoLifetime<Qel::Devices::SSubGeom*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AVertexBuffer*, Qel::Objects::NoLifetime<Qel::Devices::AVertexBuffer*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AVertexBuffer*, Qel::Objects::NoLifetime<Qel::Devices::AVertexBuffer*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::LightInstance*, Qel::Objects::NoLifetime<Qel::Devices::LightInstance*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::LightInstance*, Qel::Objects::NoLifetime<Qel::Devices::LightInstance*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ConsolidationBin*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ConsolidationBin*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// This class goes through _UnorderedList to the reference-counted _ListBase. The pair that
// follows, with NoLifetime, serves array lists of the same bins and is not on this path.
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBins) { WalkAsList<_UnorderedList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationBin*, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationBin*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ConsolidationBin*, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationBin*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::AOccurrenceItemBin*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::AOccurrenceItemBin*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::OccurrenceItemBins) { WalkAsList<_UnorderedList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::NoLifetime<Qel::Graphics::AOccurrenceItemBin*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::NoLifetime<Qel::Graphics::AOccurrenceItemBin*>>) { WalkAsList<_ListBase>(object, recorder, size); }
// The element type is whatever the base class of this list gives, not what the class name
// suggests; the deduction in WalkAsList picks the _ArrayList table to call.
QDU_MEMBER_TABLE(Qel::Graphics::ListOfConsolidationBins) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ChannelDesc*, Qel::Objects::NoLifetime<Qel::Graphics::ChannelDesc*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ChannelDesc*, Qel::Objects::NoLifetime<Qel::Graphics::ChannelDesc*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DependencyNotifier*, Qel::Objects::NoLifetime<Qel::Graphics::DependencyNotifier*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DependencyNotifier*, Qel::Objects::NoLifetime<Qel::Graphics::DependencyNotifier*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ListOfNotifiers) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DrawZDepthSegment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawZDepthSegment*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DrawZDepthSegment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawZDepthSegment*>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DrawOrderNodeAttachment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawOrderNodeAttachment*>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DrawOrderNodeAttachment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawOrderNodeAttachment*>>) { WalkAsList<_ListBase>(object, recorder, size); }

// ---- Lists of values that are walked types. ---------------------------------

// The elements are parts of the buffer, each walked by its type's member
// table under the buffer's type, and the buffer is recorded after them. The
// bucket list of the consolidation hash tables is one of these lists: its
// entries are walked key first, then value.

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Point<double>, Qel::Objects::NoLifetime<Qel::Objects::Point<double>>>) { ListBaseMembers(object, recorder); }
// An element held by value has exactly its declared type, so its member table is settled at
// compile time, while an object behind a pointer is walked by its run-time type. The points are
// not recorded one by one, as their bytes are already in the buffer's size.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Point<double>, Qel::Objects::NoLifetime<Qel::Objects::Point<double>>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Point<float>, Qel::Objects::NoLifetime<Qel::Objects::Point<float>>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Point<float>, Qel::Objects::NoLifetime<Qel::Objects::Point<float>>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationSource, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationSource>>) { ListBaseMembers(object, recorder); }
// Sources are held by value in an unordered list. The order of the elements has no meaning to the
// list, but the walk still takes them by their place in the buffer.
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationSource, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationSource>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationSources) { WalkAsList<_UnorderedList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::CBInstance, Qel::Objects::NoLifetime<Qel::Devices::CBInstance>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::CBInstance, Qel::Objects::NoLifetime<Qel::Devices::CBInstance>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::CBInstanceList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Objects::NoLifetime<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>>>) { ListBaseMembers(object, recorder); }
// Only entries that exist are walked, but the whole capacity is recorded. A bucket of capacity 4
// with 3 entries has entries 2, 1 and 0 walked in that order, each key before its value, and then
// its buffer recorded as 4 x the entry size.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Objects::NoLifetime<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>>>) { WalkAsList<_ListBase>(object, recorder, size); }
// The bucket type that WalkBucketArray requires to have a walker; without this row its
// static_assert stops the build. For a table of 3 buckets, buckets 2, 1 and 0 each come through
// here to _ArrayList and _ListBase, which walks the entries. The bucket itself is not recorded,
// being part of the bucket array.
QDU_MEMBER_TABLE(Qel::Objects::_HashTable<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Graphics::BaseBucketKey*, Qel::Objects::_KeyValueHasher<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>>::ValueList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Text::RenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::RenderableTextRun>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Text::RenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::RenderableTextRun>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Text::LodRenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::LodRenderableTextRun>>) { ListBaseMembers(object, recorder); }
// The element size differs from type to type, and the buffer is stepped through and measured by
// it, so a list of these values needs its own tables even where the element class extends another.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Text::LodRenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::LodRenderableTextRun>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::PolylineDesc, Qel::Objects::NoLifetime<Qel::Graphics::PolylineDesc>>) { ListBaseMembers(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::PolylineDesc, Qel::Objects::NoLifetime<Qel::Graphics::PolylineDesc>>) { WalkAsList<_ListBase>(object, recorder, size); }

// ---- Lists of values that hold nothing to walk. -----------------------------

// Their buffer alone, as for plain values, also where the element type has a
// walker of its own: nothing of an element is followed from a list.

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::ASymbol, Qel::Objects::NoLifetime<Qel::Devices::ASymbol>>) { BufferAlone(object, recorder); }
// The choice between following the elements and recording the buffer alone is made in the
// _ListBase table only. The derived lists are written the same way in both cases and change with
// it.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::ASymbol, Qel::Objects::NoLifetime<Qel::Devices::ASymbol>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SourceImplementation::Declaration, Qel::Objects::NoLifetime<Qel::Devices::SourceImplementation::Declaration>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SourceImplementation::Declaration, Qel::Objects::NoLifetime<Qel::Devices::SourceImplementation::Declaration>>) { WalkAsList<_ListBase>(object, recorder, size); }
// If a declaration comes to hold an object that should be reported, the _ListBase table of this
// chain has to change from BufferAlone to ListBaseMembers, and the element type needs a walker.
// Until then such an object is missed unless something else leads to it.
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::DeclarationList) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SamplePoint<Qel::vec3<float>>, Qel::Objects::NoLifetime<Qel::Devices::SamplePoint<Qel::vec3<float>>>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SamplePoint<Qel::vec3<float>>, Qel::Objects::NoLifetime<Qel::Devices::SamplePoint<Qel::vec3<float>>>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::SegmentIndexDesc, Qel::Objects::NoLifetime<Qel::Objects::SegmentIndexDesc>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::SegmentIndexDesc, Qel::Objects::NoLifetime<Qel::Objects::SegmentIndexDesc>>) { WalkAsList<_ListBase>(object, recorder, size); }
// The three steps are the same as for a named list of pointers; only the last one differs, where
// the descriptors are counted by capacity and never read.
QDU_MEMBER_TABLE(Qel::Objects::SegmentIndexDescList) { WalkAsList<_ArrayList>(object, recorder, size); }

// ---- Lists of plain values: their buffer alone. -----------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<int, Qel::Objects::NoLifetime<int>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<int, Qel::Objects::NoLifetime<int>>) { WalkAsList<_ListBase>(object, recorder, size); }
// For a ListOfInts of capacity 8 holding 3 values, the chain ends in one record of 8 x
// sizeof(int), 32 bytes where an int takes 4. The list object, with its own size, is recorded
// apart from it.
QDU_MEMBER_TABLE(Qel::Objects::ListOfInts) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<float, Qel::Objects::NoLifetime<float>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<float, Qel::Objects::NoLifetime<float>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::vec3<float>, Qel::Objects::NoLifetime<Qel::vec3<float>>>) { BufferAlone(object, recorder); }
// The element size is taken with sizeof, so any padding inside the vector type is part of the
// recorded bytes.
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::vec3<float>, Qel::Objects::NoLifetime<Qel::vec3<float>>>) { WalkAsList<_ListBase>(object, recorder, size); }
// Each instance of the ListOfPoints3D template is a separate type with its own table. This one
// leads to the vec3<float> lists and the one for double to the vec3<double> lists, so another
// coordinate type would need the whole chain of three again.
QDU_MEMBER_TABLE(Qel::Objects::ListOfPoints3D<float>) { WalkAsList<_ArrayList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::vec3<double>, Qel::Objects::NoLifetime<Qel::vec3<double>>>) { BufferAlone(object, recorder); }
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::vec3<double>, Qel::Objects::NoLifetime<Qel::vec3<double>>>) { WalkAsList<_ListBase>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::ListOfPoints3D<double>) { WalkAsList<_ArrayList>(object, recorder, size); }

}  // namespace Qel::Utilities
