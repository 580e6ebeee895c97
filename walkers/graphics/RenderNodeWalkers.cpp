// Member tables of the graphics library's render nodes and text nodes, and of
// the attribute lists, styles and stylized lines that hang off them, in the
// order of walkers/graphics/RenderNodes.def.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Render nodes. ----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::ARenderNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::GeometryNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::GeometryNodeDouble) {}
QDU_MEMBER_TABLE(Qel::Graphics::APrimitiveNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::PointNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::PointNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::PointArrayNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::PointArrayNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ALineNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ALineNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::PolylineNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::PolylineNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::CircleNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::CircleNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::CircleArcNode<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::CircleArcNode<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ImageNode2<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ImageNode2<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::BaseGroupNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::GroupNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::FilterNode) {}
QDU_MEMBER_TABLE(Qel::Graphics::Billboard) {}

// ---- Text nodes and their level-of-detail runs. -----------------------------

QDU_MEMBER_TABLE(Qel::Text::ATextNode) {}
QDU_MEMBER_TABLE(Qel::Text::SingleTextNode) {}
QDU_MEMBER_TABLE(Qel::Text::TextLODList) {}
QDU_MEMBER_TABLE(Qel::Text::LodRenderableTextRun) {}
QDU_MEMBER_TABLE(Qel::Text::RenderableTextRun) {}

// ---- Attribute lists. -------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::AttributeLODList) {}
QDU_MEMBER_TABLE(Qel::Graphics::AttributeStyleList) {}
QDU_MEMBER_TABLE(Qel::Graphics::AttributeCache) {}

// ---- Styles and stylized lines. ---------------------------------------------

QDU_MEMBER_TABLE(Qel::Graphics::StyleGraph) {}
QDU_MEMBER_TABLE(Qel::Graphics::StyleFragment) {}
QDU_MEMBER_TABLE(Qel::Graphics::StylizedLineItem<float>) {}
QDU_MEMBER_TABLE(Qel::Graphics::StylizedLineItem<double>) {}
QDU_MEMBER_TABLE(Qel::Graphics::EditableLineBuffer) {}
QDU_MEMBER_TABLE(Qel::Graphics::PolylineDesc) {}
QDU_MEMBER_TABLE(Qel::Graphics::ChannelDesc) {}

}  // namespace Qel::Utilities
