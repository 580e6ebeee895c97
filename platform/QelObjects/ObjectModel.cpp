// The foundation library owns the destructors of its classes (their key
// functions), and with them their vtables and type information; those of its
// class templates are emitted where the templates are used. The operations
// that are not inline stand beside the destructors.
#include "QelObjects/ObjectModel.h"

namespace Qel::Objects {

IBaseInterface::~IBaseInterface() = default;
IDelete::~IDelete() = default;
IUniqueName::~IUniqueName() = default;
ICategory::~ICategory() = default;
AFlags::~AFlags() = default;
IUIName::~IUIName() = default;
IEnumerable::~IEnumerable() = default;
IPlugInObject::~IPlugInObject() = default;
IVertexFormat::~IVertexFormat() = default;
IDisposeResource::~IDisposeResource() = default;
ARandomGenerator::~ARandomGenerator() = default;
ISpatialNode::~ISpatialNode() = default;
// The end of the lookup chain: an override that does not know the identifier passes it to its
// base, and one that no class on the way recognises ends here as null.
void* ISpatialNode::QueryInterface(const UString*) { return nullptr; }
bool ISpatialNode::IsCell() const { return false; }
// The result is the caller's own array, so it lives as long as that array and does not follow a
// later SetWorldBox.
const double* ISpatialNode::WorldBox(double box[6]) const {
  for (int i = 0; i < 6; ++i) box[i] = mWorldBox[i];
  return box;
}
// Next() also answers null for a null child, so a walk that stops at null ends there even if more
// children follow.
IWorldIterator* ISpatialNode::WorldIterator() { return new NodeListIterator(mSpatialChildren); }
bool ISpatialNode::IsOriginal() const { return mOriginal; }
void ISpatialNode::SetWorldBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ) {
  const double box[6] = {minX, minY, minZ, maxX, maxY, maxZ};
  for (int i = 0; i < 6; ++i) mWorldBox[i] = box[i];
}

IWorldIterator::~IWorldIterator() = default;
void IWorldIterator::Reset(const Start&) {}
// The base iterates over nothing, so Reset has no position to restore.
ISpatialNode* IWorldIterator::Next() { return nullptr; }
// The iterator must come from new, and must not be touched after this call.
void IWorldIterator::Release() { delete this; }

void AAttachable::AddAttachment(Attachment* attachment) {
  // Starting from the address of the head lets one store serve both cases: in an empty chain it
  // sets mAttachments, otherwise the last mNext. The new attachment's own mNext is kept, so adding
  // one already in the chain would close a loop that this walk never leaves.
  Attachment** link = &mAttachments;
  while (*link) link = &(*link)->mNext;
  *link = attachment;
}

AUniqueName::~AUniqueName() = default;
ACategory::~ACategory() = default;
ARefCounted::~ARefCounted() = default;
APageableData::~APageableData() = default;
SharedMatrix::~SharedMatrix() = default;
APrimitive::~APrimitive() = default;
APrimitiveContext::~APrimitiveContext() = default;
APrimitive* APrimitiveContext::Primitive() { return mPrimitive; }
APrimitiveIterator::~APrimitiveIterator() = default;
SinglePrimitiveIterator::~SinglePrimitiveIterator() = default;
ImageAttribute::~ImageAttribute() = default;
APlaneSetBase::~APlaneSetBase() = default;
ISampleGenerator::~ISampleGenerator() = default;
ASampleGenerator::~ASampleGenerator() = default;
ARandomGenerator* ASampleGenerator::RandomGenerator() { return mRandomGenerator; }
ALocaleStrategy::~ALocaleStrategy() = default;
ALocale::~ALocale() = default;
IWorld::~IWorld() = default;
ListOfPUStrings::~ListOfPUStrings() = default;
ListOfInts::~ListOfInts() = default;
SegmentIndexDescList::~SegmentIndexDescList() = default;

}  // namespace Qel::Objects
