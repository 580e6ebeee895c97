// The foundation library owns IClone's constructor and destructor, and with
// them the class's vtable and type information.
#include "QelObjects/IClone.h"

namespace Qel::Objects {

IClone::IClone() = default;
IClone::~IClone() = default;

IClone* IClone::Clone() const { return nullptr; }

}  // namespace Qel::Objects
