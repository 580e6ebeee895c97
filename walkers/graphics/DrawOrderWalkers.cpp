// Member tables of the graphics system's draw-order worlds and segments, object
// managers, occurrences, notifiers, change packets, script interpreter and
// procedural fragments, in the order of walkers/graphics/DrawOrder.def. Only
// the segments add to their size: the slots of the concurrent vector they
// hold, which their vector's walk counts.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using namespace Qel::Graphics;
using Qel::Devices::AProcFragment;
using Qel::Objects::ARefCounted;
using Qel::Objects::SharedMatrix;

// ---- Draw-order worlds and segments. ----------------------------------------

// The segments are objects of their own: the world adds nothing for them.
QDU_MEMBER_TABLE(Qel::Graphics::BaseDrawOrderWorld) {
  WalkBasePart<AWorld>(object, recorder, size);
  WalkListBuffer(object->mSegments, recorder);
  WalkByDynamicType<BaseBucketKey>(object->mBucketKey, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderWorld) { WalkBasePart<BaseDrawOrderWorld>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::DrawZDepthWorld) { WalkBasePart<BaseDrawOrderWorld>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderLODConsolidation) {
  WalkBasePart<LODConsolidatedWorld>(object, recorder, size);
}

// The vector of attachments is a part of the segment: what its walk adds for
// the vector's slots goes to the segment's size.
QDU_MEMBER_TABLE(Qel::Graphics::DrawZDepthSegment) {
  WalkBasePart<GroupNode>(object, recorder, size);
  WalkByDynamicType<BaseDrawOrderWorld>(object->mOrderWorld, recorder);
  WalkObjectImpl<NodeAttachmentVector>::WalkObject(&object->mNodeAttachments, recorder, size);
}

// The chain is followed in full at every walk of the segment's parts, its link
// read after each attachment's walk, so an attachment met before counts one
// more reference and the chain goes on behind it. Then the two lists.
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderedSegment) {
  WalkBasePart<DrawZDepthSegment>(object, recorder, size);
  for (DrawOrderNodeAttachment* attachment = object->mChain; attachment; attachment = attachment->mNext) {
    WalkByDynamicType<DrawOrderNodeAttachment>(attachment, recorder);
  }
  WalkListBuffer(object->mFirstAttachments, recorder);
  WalkListBuffer(object->mSecondAttachments, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::NodeAttachment) { WalkByDynamicType<ARenderNode>(object->mNode, recorder); }

// Its link is the segment's to follow, not the attachment's.
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderNodeAttachment) { WalkBasePart<NodeAttachment>(object, recorder, size); }

// ---- Object managers. -------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::StandardObjectManager) {
  WalkByDynamicType<Qel::Objects::IWorld>(object->World(), recorder);
  WalkByDynamicType<ListOfChangePacket>(object->mChangePackets, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::PersistentObjectManager) {
  WalkBasePart<StandardObjectManager>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Graphics::PersistentDrawOrderObjectManager) {
  WalkBasePart<StandardObjectManager>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Graphics::IObjectManager) {}

// ---- Occurrences. -----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::Occurrences::AOccurrenceNode) {
  WalkBasePart<ARenderNode>(object, recorder, size);
  WalkByDynamicType<SharedMatrix>(object->ParentMatrix(), recorder);
  WalkByDynamicType<Qel::Objects::ALocale>(object->mOccurrenceLocale, recorder);
  WalkByDynamicType<ARenderNode>(object->RenderNode(), recorder);
  WalkByDynamicType<ClientTraversalState>(object->ClientState(), recorder);
  WalkByDynamicType<Occurrence>(object->Path(), recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::OccurrenceNode) {
  WalkBasePart<Occurrences::AOccurrenceNode>(object, recorder, size);
}

// A path is walked upward: the parent's whole ascent comes before the
// occurrence's own object, and an occurrence met before ends the ascent.
QDU_MEMBER_TABLE(Qel::Graphics::Occurrence) {
  WalkByDynamicType<Occurrence>(object->Parent(), recorder);
  WalkByDynamicType<ARefCounted>(object->mObject, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::ClientTraversalState) {}

// ---- Notifiers. -------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::DependencyNotifier) { WalkByDynamicType<ARefCounted>(object->Source(), recorder); }

QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationNotifier) {
  WalkBasePart<DependencyNotifier>(object, recorder, size);
  WalkByDynamicType<OccurrenceNode>(object->OccurrenceNode(), recorder);
  WalkByDynamicType<LODConsolidatedWorld>(object->mWorld, recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::NotifierList) { WalkListBuffer(object->mNotifiers, recorder); }

// ---- Change packets. --------------------------------------------------------

// Every operation and accessor is asked, whatever the earlier ones answered;
// the packet's interface part holds nothing to walk.
QDU_MEMBER_TABLE(Qel::Graphics::ChangePacket) {
  WalkByDynamicType<ARenderNode>(object->Node(), recorder);
  WalkByDynamicType<SharedMatrix>(object->NewMatrix(), recorder);
  WalkByDynamicType<Qel::mat4<double>>(object->NewDoubleMatrix(), recorder);
  WalkByDynamicType<Qel::Objects::ALocaleStrategy>(object->mLocaleStrategy, recorder);
  WalkByDynamicType<StyleGraph>(object->NewStyleGraph(), recorder);
  WalkByDynamicType<StyleFragment>(object->ChangedFragment(), recorder);
  WalkByDynamicType<Qel::Objects::XPlaneSet<float>>(object->NewClipPlanes(), recorder);
  WalkByDynamicType<Qel::Devices::GraphicScheme>(object->NewLocalGraphicScheme(), recorder);
  WalkByDynamicType<Billboard>(object->NewBillboard(), recorder);
  WalkByDynamicType<ARenderNode>(object->DrawOrderNode(), recorder);
}

QDU_MEMBER_TABLE(Qel::Graphics::IChangePacket) {}

// ---- The script interpreter and the procedural fragments. -------------------

QDU_MEMBER_TABLE(Qel::Graphics::ScriptInterpreter) {}

// The fragments walk their procedural-fragment part; their walkers differ only
// in the names and static sizes under which a fragment is recorded.
QDU_MEMBER_TABLE(Qel::Graphics::ScriptFragment) { WalkBasePart<AProcFragment>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Graphics::ComposeRegionFragment) { WalkBasePart<AProcFragment>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Utilities::NPR_ObjectHaloPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DepthIdPassMarginFragment) { WalkBasePart<AProcFragment>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DilationIdPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_SelectionCompositePassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_BicolorDilationPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_FaceMaskPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_LineMaskPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_FastBlurPostProcessPassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DownSampleToBlackWhitePassMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::VE_Draw3DFragmentMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}
QDU_MEMBER_TABLE(Qel::Utilities::VE_ClearFragmentMarginFragment) {
  WalkBasePart<AProcFragment>(object, recorder, size);
}

}  // namespace Qel::Utilities
