// Member tables of the graphics library's render nodes and text nodes, and of
// the attribute lists, styles and stylized lines that hang off them, in the
// order of walkers/graphics/RenderNodes.def. None of them adds to the size of
// its object: every object of these types is recorded with its static size,
// and what the walks reach is recorded as objects and buffers of their own.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using namespace Qel::Graphics;
using Qel::Devices::EffectInstance;
using Qel::Devices::IRenderItem;
using Qel::Objects::AAttachable;
using Qel::Objects::ALocale;
using Qel::Objects::APrimitive;
using Qel::Objects::ARefCounted;
using Qel::Objects::SharedMatrix;

// ---- Render nodes. ----------------------------------------------------------

// The part every render node begins with: its attachments, its attribute cache
// and its locale. The cache has no virtual functions, so its dispatch always
// finds the cache's own walker.
QDU_MEMBER_TABLE(Qel::Graphics::ARenderNode) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<AttributeCache>(object->Attributes(), recorder);
  WalkByDynamicType<ALocale>(object->mLocale, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::GeometryNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<IRenderItem>(object->RenderItem(), recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::GeometryNodeDouble) { WalkBasePart<GeometryNode>(object, recorder, size); }

// The three member pointers, in field order. The subclasses ask the node's
// virtual operations for the same objects afterwards; where an operation hands
// out what a member holds, that walk only counts one more reference, so the
// members decide under which static name those objects are counted.
QDU_MEMBER_TABLE(Qel::Graphics::APrimitiveNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<APrimitive>(object->mPrimitive, recorder);
  WalkByDynamicType<EffectInstance>(object->mEffectInstance, recorder);
  WalkByDynamicType<SharedMatrix>(object->mMatrix, recorder);
}

// Point and point-array nodes: primitive, effect instance, world matrix.
template <class Node>
void PointNodeMembers(Node* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<APrimitiveNode>(object, recorder, size);
  WalkByDynamicType<APrimitive>(object->Primitive(), recorder);
  WalkByDynamicType<EffectInstance>(object->EffectInstance(), recorder);
  WalkByDynamicType<SharedMatrix>(object->WorldMatrix(), recorder);
}
QDU_MEMBER_TABLE(Qel::Graphics::PointNode<float>) { PointNodeMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::PointNode<double>) { PointNodeMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::PointArrayNode<float>) { PointNodeMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::PointArrayNode<double>) { PointNodeMembers(object, recorder, size); }

// A line node never asks for its primitive: effect instance, world matrix.
template <class T>
void LineNodeMembers(ALineNode<T>* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<APrimitiveNode>(object, recorder, size);
  WalkByDynamicType<EffectInstance>(object->EffectInstance(), recorder);
  WalkByDynamicType<SharedMatrix>(object->WorldMatrix(), recorder);
}
QDU_MEMBER_TABLE(Qel::Graphics::ALineNode<float>) { LineNodeMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ALineNode<double>) { LineNodeMembers(object, recorder, size); }

// Polylines, circles and arcs: the line node's walk, then the primitive.
template <class T, class Node>
void CurveNodeMembers(Node* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<ALineNode<T>>(object, recorder, size);
  WalkByDynamicType<APrimitive>(object->Primitive(), recorder);
}
QDU_MEMBER_TABLE(Qel::Graphics::PolylineNode<float>) { CurveNodeMembers<float>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::PolylineNode<double>) { CurveNodeMembers<double>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::CircleNode<float>) { CurveNodeMembers<float>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::CircleNode<double>) { CurveNodeMembers<double>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::CircleArcNode<float>) { CurveNodeMembers<float>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::CircleArcNode<double>) { CurveNodeMembers<double>(object, recorder, size); }

template <class T>
void ImageNodeMembers(ImageNode2<T>* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<EffectInstance>(object->EffectInst(), recorder);
  WalkByDynamicType<SharedMatrix>(object->WorldMatrix(), recorder);
  WalkByDynamicType<Qel::Objects::Image<T>>(object->Image(), recorder);
}
QDU_MEMBER_TABLE(Qel::Graphics::ImageNode2<float>) { ImageNodeMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ImageNode2<double>) { ImageNodeMembers(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Graphics::BaseGroupNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<Qel::Objects::IWorld>(object->World(), recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::GroupNode) {
  WalkBasePart<BaseGroupNode>(object, recorder, size);
  WalkByDynamicType<SharedMatrix>(object->WorldMatrix(), recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::FilterNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<ISpatialCell>(object->mCell, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::Billboard) {}

// ---- Text nodes and their level-of-detail runs. -----------------------------

// The level-of-detail list belongs to the node: it is walked in place, as a
// part of the node, and never recorded as an object of its own.
QDU_MEMBER_TABLE(Qel::Text::ATextNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  if (object->mLODList) WalkObjectImpl<Qel::Text::TextLODList>::WalkObject(object->mLODList, recorder, size);
}

QDU_MEMBER_TABLE(Qel::Text::SingleTextNode) { WalkBasePart<Qel::Text::ATextNode>(object, recorder, size); }

// The levels (parts of their buffer, which is recorded after them), then the
// first and the second single level.
QDU_MEMBER_TABLE(Qel::Text::TextLODList) {
  WalkListBuffer(object->mLevels, recorder);
  WalkObjectImpl<Qel::Text::LodRenderableTextRun>::WalkObject(&object->mFirst, recorder, size);
  WalkObjectImpl<Qel::Text::LodRenderableTextRun>::WalkObject(&object->mSecond, recorder, size);
}

// The runs of the list that the level points to; the list object itself is
// not recorded.
QDU_MEMBER_TABLE(Qel::Text::LodRenderableTextRun) {
  if (object->mRuns) WalkListBuffer(*object->mRuns, recorder);
}

QDU_MEMBER_TABLE(Qel::Text::RenderableTextRun) { WalkListBuffer(object->mItems, recorder); }

// ---- Attribute lists. -------------------------------------------------------

// The slot's form, by the flags: style lists first, whatever the form bits
// say; then one attribute in place, an array of attributes, or an array of
// attribute lists. The other bits of the flags are not the walk's.
QDU_MEMBER_TABLE(Qel::Graphics::AttributeLODList) {
  using AttributeList = Qel::Objects::_ArrayList<ARefCounted*, Qel::Objects::RefCountedLifetime<ARefCounted*>>;
  if (object->mFlags & AttributeLODList::kStyleLists) {
    WalkElementBuffer(static_cast<AttributeStyleList**>(object->mSlot), object->mCount, object->mCapacity, recorder);
    return;
  }
  switch (object->mFlags & AttributeLODList::kFormMask) {
    case 0:
      if (object->mCount > 0) WalkByDynamicType<ARefCounted>(static_cast<ARefCounted*>(object->mSlot), recorder);
      break;
    case 2:
    case 4:
      WalkElementBuffer(static_cast<ARefCounted**>(object->mSlot), object->mCount, object->mCapacity, recorder);
      break;
    default:  // 6
      WalkElementBuffer(static_cast<AttributeList**>(object->mSlot), object->mCount, object->mCapacity, recorder);
      break;
  }
}

// A style list and a cache walk exactly as the attribute list they begin with.
QDU_MEMBER_TABLE(Qel::Graphics::AttributeStyleList) { WalkBasePart<AttributeLODList>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::AttributeCache) { WalkBasePart<AttributeLODList>(object, recorder, size); }

// ---- Styles and stylized lines. ---------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::StyleGraph) { WalkBasePart<Qel::Devices::FragmentGraph>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Graphics::StyleFragment) {
  WalkBasePart<Qel::Devices::AProcFragment>(object, recorder, size);
  WalkListBuffer(object->mNames, recorder);
}

// The line buffer is an object of its own, though the item owns it.
template <class T>
void StylizedLineItemMembers(StylizedLineItem<T>* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Qel::Devices::RenderItem>(object, recorder, size);
  WalkByDynamicType<EditableLineBuffer>(&object->GetEditableLineBuffer(), recorder);
}
QDU_MEMBER_TABLE(Qel::Graphics::StylizedLineItem<float>) { StylizedLineItemMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::StylizedLineItem<double>) { StylizedLineItemMembers(object, recorder, size); }

// Channels, the float values (their buffer alone), the vertex format, then the
// polylines (parts of their buffer, each recording its segment buffer).
QDU_MEMBER_TABLE(Qel::Graphics::EditableLineBuffer) {
  WalkListBuffer(object->mChannels, recorder);
  WalkListBuffer(object->mValues, recorder);
  WalkByDynamicType<Qel::Devices::AVertexFormat>(object->mVertexFormat, recorder);
  WalkListBuffer(object->mPolylines, recorder);
}

// The segment list's walk: its buffer alone, as segments hold nothing to walk.
QDU_MEMBER_TABLE(Qel::Graphics::PolylineDesc) { WalkListBuffer(object->mSegments, recorder); }

// The byte buffer, recorded as bytes; nothing for a missing buffer, whatever
// the count says.
QDU_MEMBER_TABLE(Qel::Graphics::ChannelDesc) {
  RecordArray(recorder, object->mBytes, BufferBytes(object->mByteCount, 1));
}

}  // namespace Qel::Utilities
