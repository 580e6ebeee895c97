// Member tables of the walked list types, in the order of
// walkers/containers/Lists.def: the walks of list objects and of the render
// node list, which reach their elements through the list's element buffer.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Lists of render nodes, and the render node list that holds one. --------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ARenderNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ARenderNode*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfNodes) {}
QDU_MEMBER_TABLE(Qel::Graphics::UnorderedListOfNodes) {}
QDU_MEMBER_TABLE(Qel::Graphics::RenderNodeList) {}

// ---- Lists of pointers. -----------------------------------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::GeometryNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::GeometryNode*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::GeometryNode*, Qel::Objects::RefCountedLifetime<Qel::Graphics::GeometryNode*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfItems) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::ISpatialNode*, Qel::Objects::NoLifetime<Qel::Objects::ISpatialNode*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::ISpatialNode*, Qel::Objects::NoLifetime<Qel::Objects::ISpatialNode*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::UString*, Qel::Objects::NoLifetime<Qel::Objects::UString*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::UString*, Qel::Objects::NoLifetime<Qel::Objects::UString*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::ListOfPUStrings) {}
QDU_MEMBER_TABLE(Qel::Devices::KeywordList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::UStringA*, Qel::Objects::NoLifetime<Qel::Objects::UStringA*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::UStringA*, Qel::Objects::NoLifetime<Qel::Objects::UStringA*>>) {}
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::SourceList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::ARefCounted*, Qel::Objects::RefCountedLifetime<Qel::Objects::ARefCounted*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::ARefCounted*, Qel::Objects::RefCountedLifetime<Qel::Objects::ARefCounted*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Curve<float>*, Qel::Objects::NoLifetime<Qel::Objects::Curve<float>*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Curve<float>*, Qel::Objects::NoLifetime<Qel::Objects::Curve<float>*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::AParameter*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::AParameter*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::InParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::InParameter*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::InParameter*, Qel::Objects::RefCountedLifetime<Qel::Devices::InParameter*>>) {}
QDU_MEMBER_TABLE(Qel::Devices::InParameterList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragment*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragment*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragment*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragment*>>) {}
QDU_MEMBER_TABLE(Qel::Devices::FragmentList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragmentInstance*, Qel::Objects::NoLifetime<Qel::Devices::AFragmentInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragmentInstance*, Qel::Objects::NoLifetime<Qel::Devices::AFragmentInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AFragmentInstance*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragmentInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AFragmentInstance*, Qel::Objects::RefCountedLifetime<Qel::Devices::AFragmentInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::ABaseImplementation*, Qel::Objects::NoLifetime<Qel::Devices::ABaseImplementation*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::ABaseImplementation*, Qel::Objects::NoLifetime<Qel::Devices::ABaseImplementation*>>) {}
QDU_MEMBER_TABLE(Qel::Devices::ImplementationList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderItem*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderItem*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::IRenderItem*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderItem*>>) {}
QDU_MEMBER_TABLE(Qel::Devices::ListOfRenderables) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderGeom*, Qel::Objects::NoLifetime<Qel::Devices::IRenderGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_FixedList<Qel::Devices::IRenderGeom*, Qel::Objects::NoLifetime<Qel::Devices::IRenderGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::IRenderGeom*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::IRenderGeom*, Qel::Objects::RefCountedLifetime<Qel::Devices::IRenderGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::GeomInstance*, Qel::Objects::NoLifetime<Qel::Devices::GeomInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::GeomInstance*, Qel::Objects::NoLifetime<Qel::Devices::GeomInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SSubGeom*, Qel::Objects::NoLifetime<Qel::Devices::SSubGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SSubGeom*, Qel::Objects::NoLifetime<Qel::Devices::SSubGeom*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::AVertexBuffer*, Qel::Objects::NoLifetime<Qel::Devices::AVertexBuffer*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::AVertexBuffer*, Qel::Objects::NoLifetime<Qel::Devices::AVertexBuffer*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::LightInstance*, Qel::Objects::NoLifetime<Qel::Devices::LightInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::LightInstance*, Qel::Objects::NoLifetime<Qel::Devices::LightInstance*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ConsolidationBin*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::ConsolidationBin*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationBins) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationBin*, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationBin*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ConsolidationBin*, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationBin*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::AOccurrenceItemBin*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::RefCountedLifetime<Qel::Graphics::AOccurrenceItemBin*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::OccurrenceItemBins) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::NoLifetime<Qel::Graphics::AOccurrenceItemBin*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::AOccurrenceItemBin*, Qel::Objects::NoLifetime<Qel::Graphics::AOccurrenceItemBin*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfConsolidationBins) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ChannelDesc*, Qel::Objects::NoLifetime<Qel::Graphics::ChannelDesc*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::ChannelDesc*, Qel::Objects::NoLifetime<Qel::Graphics::ChannelDesc*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DependencyNotifier*, Qel::Objects::NoLifetime<Qel::Graphics::DependencyNotifier*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DependencyNotifier*, Qel::Objects::NoLifetime<Qel::Graphics::DependencyNotifier*>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ListOfNotifiers) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DrawZDepthSegment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawZDepthSegment*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DrawZDepthSegment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawZDepthSegment*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::DrawOrderNodeAttachment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawOrderNodeAttachment*>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::DrawOrderNodeAttachment*, Qel::Objects::NoLifetime<Qel::Graphics::DrawOrderNodeAttachment*>>) {}

// ---- Lists of values that are walked types. ---------------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Point<double>, Qel::Objects::NoLifetime<Qel::Objects::Point<double>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Point<double>, Qel::Objects::NoLifetime<Qel::Objects::Point<double>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::Point<float>, Qel::Objects::NoLifetime<Qel::Objects::Point<float>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::Point<float>, Qel::Objects::NoLifetime<Qel::Objects::Point<float>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::ConsolidationSource, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationSource>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_UnorderedList<Qel::Graphics::ConsolidationSource, Qel::Objects::NoLifetime<Qel::Graphics::ConsolidationSource>>) {}
QDU_MEMBER_TABLE(Qel::Graphics::ConsolidationSources) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::CBInstance, Qel::Objects::NoLifetime<Qel::Devices::CBInstance>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::CBInstance, Qel::Objects::NoLifetime<Qel::Devices::CBInstance>>) {}
QDU_MEMBER_TABLE(Qel::Devices::CBInstanceList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Objects::NoLifetime<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Objects::NoLifetime<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_HashTable<Qel::Objects::_KeyValue<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*>, Qel::Graphics::BaseBucketKey*, Qel::Objects::_KeyValueHasher<Qel::Graphics::ConsolidationBucket*, Qel::Graphics::BaseBucketKey*, Qel::Objects::_Hasher<Qel::Graphics::BaseBucketKey*>>>::ValueList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Text::RenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::RenderableTextRun>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Text::RenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::RenderableTextRun>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Text::LodRenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::LodRenderableTextRun>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Text::LodRenderableTextRun, Qel::Objects::NoLifetime<Qel::Text::LodRenderableTextRun>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Graphics::PolylineDesc, Qel::Objects::NoLifetime<Qel::Graphics::PolylineDesc>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Graphics::PolylineDesc, Qel::Objects::NoLifetime<Qel::Graphics::PolylineDesc>>) {}

// ---- Lists of values that hold nothing to walk. -----------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::ASymbol, Qel::Objects::NoLifetime<Qel::Devices::ASymbol>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::ASymbol, Qel::Objects::NoLifetime<Qel::Devices::ASymbol>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SourceImplementation::Declaration, Qel::Objects::NoLifetime<Qel::Devices::SourceImplementation::Declaration>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SourceImplementation::Declaration, Qel::Objects::NoLifetime<Qel::Devices::SourceImplementation::Declaration>>) {}
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::DeclarationList) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Devices::SamplePoint<Qel::vec3<float>>, Qel::Objects::NoLifetime<Qel::Devices::SamplePoint<Qel::vec3<float>>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Devices::SamplePoint<Qel::vec3<float>>, Qel::Objects::NoLifetime<Qel::Devices::SamplePoint<Qel::vec3<float>>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::Objects::SegmentIndexDesc, Qel::Objects::NoLifetime<Qel::Objects::SegmentIndexDesc>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::Objects::SegmentIndexDesc, Qel::Objects::NoLifetime<Qel::Objects::SegmentIndexDesc>>) {}
QDU_MEMBER_TABLE(Qel::Objects::SegmentIndexDescList) {}

// ---- Lists of plain values: their buffer alone. -----------------------------

QDU_MEMBER_TABLE(Qel::Objects::_ListBase<int, Qel::Objects::NoLifetime<int>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<int, Qel::Objects::NoLifetime<int>>) {}
QDU_MEMBER_TABLE(Qel::Objects::ListOfInts) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<float, Qel::Objects::NoLifetime<float>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<float, Qel::Objects::NoLifetime<float>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::vec3<float>, Qel::Objects::NoLifetime<Qel::vec3<float>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::vec3<float>, Qel::Objects::NoLifetime<Qel::vec3<float>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::ListOfPoints3D<float>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ListBase<Qel::vec3<double>, Qel::Objects::NoLifetime<Qel::vec3<double>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::_ArrayList<Qel::vec3<double>, Qel::Objects::NoLifetime<Qel::vec3<double>>>) {}
QDU_MEMBER_TABLE(Qel::Objects::ListOfPoints3D<double>) {}

}  // namespace Qel::Utilities
