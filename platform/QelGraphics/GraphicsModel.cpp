// The graphics library owns the destructors of its root interfaces, and with
// them their vtables and type information.
#include "QelGraphics/GraphicsModel.h"

namespace Qel::Graphics {

ScriptInterpreter::~ScriptInterpreter() = default;
ChannelDesc::~ChannelDesc() = default;
IObjectManager::~IObjectManager() = default;

}  // namespace Qel::Graphics
