// The device library owns the destructors of its root interfaces, and with
// them their vtables and type information.
#include "QelDevices/DeviceModel.h"

namespace Qel::Devices {

ICacheable::~ICacheable() = default;
ITextures::~ITextures() = default;
IParameterActivationTarget::~IParameterActivationTarget() = default;
StateSetter::~StateSetter() = default;
ExtendedStateSetter::~ExtendedStateSetter() = default;

}  // namespace Qel::Devices
