// The foundation library owns the destructors of its root interfaces, and with
// them their vtables and type information.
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
IWorldIterator::~IWorldIterator() = default;

}  // namespace Qel::Objects
