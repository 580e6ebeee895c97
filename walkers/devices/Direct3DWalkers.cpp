// Member tables of the device library's Direct3D classes and of the two
// Direct3D data blobs, in the order of walkers/devices/Direct3D.def: the walks
// that count the memory Direct3D holds for the device library's resources.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Textures. --------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::TextureDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::TextureDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::TextureDx11) {}

// ---- Render targets. --------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::TargetDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::TargetDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::TargetDx11) {}

// ---- Swap chains. -----------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::SwapChainDx11) {}

// ---- Queries and effects. ---------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::QueryDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::QueryDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::QueryDx11) {}
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::FXEffectDx11) {}

// ---- Device buffers. --------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::VertexDeviceBufferDx11) {}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx9) {}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx10) {}
QDU_MEMBER_TABLE(Qel::Devices::IndexDeviceBufferDx11) {}

// ---- Data blobs. ------------------------------------------------------------

QDU_MEMBER_TABLE(ID3DXBuffer) {}
QDU_MEMBER_TABLE(ID3D10Blob) {}

}  // namespace Qel::Utilities
