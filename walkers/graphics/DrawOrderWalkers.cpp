// Member tables of the graphics system's draw-order worlds and segments, object
// managers, occurrences, notifiers, change packets, script interpreter and
// procedural fragments, in the order of walkers/graphics/DrawOrder.def.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Draw-order worlds and segments. ----------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::BaseDrawOrderWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawZDepthWorld) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderLODConsolidation) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawZDepthSegment) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderedSegment) {}
QDU_MEMBER_TABLE(Qel::Graphics::NodeAttachment) {}
QDU_MEMBER_TABLE(Qel::Graphics::DrawOrderNodeAttachment) {}

// ---- Object managers. -------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::StandardObjectManager) {}
QDU_MEMBER_TABLE(Qel::Graphics::PersistentObjectManager) {}
QDU_MEMBER_TABLE(Qel::Graphics::PersistentDrawOrderObjectManager) {}
QDU_MEMBER_TABLE(Qel::Graphics::IObjectManager) {}

// ---- Occurrences. -----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::Occurrences::AOccurrenceNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::OccurrenceNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::Occurrence) {}
QDU_MEMBER_TABLE(Qel::Graphics::ClientTraversalState) {}

// ---- Notifiers. -------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::DependencyNotifier) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationNotifier) {}
QDU_MEMBER_TABLE(Qel::Graphics::NotifierList) {}

// ---- Change packets. --------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ChangePacket) {}
QDU_MEMBER_TABLE(Qel::Graphics::IChangePacket) {}

// ---- The script interpreter and the procedural fragments. -------------------

QDU_MEMBER_TABLE(Qel::Graphics::ScriptInterpreter) {}
QDU_MEMBER_TABLE(Qel::Graphics::ScriptFragment) {}
QDU_MEMBER_TABLE(Qel::Graphics::ComposeRegionFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_ObjectHaloPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DepthIdPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DilationIdPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_SelectionCompositePassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_BicolorDilationPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_FaceMaskPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_LineMaskPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_FastBlurPostProcessPassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::NPR_DownSampleToBlackWhitePassMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::VE_Draw3DFragmentMarginFragment) {}
QDU_MEMBER_TABLE(Qel::Utilities::VE_ClearFragmentMarginFragment) {}

}  // namespace Qel::Utilities
