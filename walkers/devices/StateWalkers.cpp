// Member tables of the device library's render states, lights, shadowers and
// sample point sets, in the order of walkers/devices/States.def.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::StateSetter) {}
QDU_MEMBER_TABLE(Qel::Devices::ExtendedStateSetter) {}
QDU_MEMBER_TABLE(Qel::Devices::ASamplePointSelector<Qel::vec3<float>>) {}
QDU_MEMBER_TABLE(Qel::Devices::ASamplePointModifier<Qel::vec3<float>>) {}

// ---- Types that walk their attachable part alone. ---------------------------

QDU_MEMBER_TABLE(Qel::Devices::IRenderState) {}
QDU_MEMBER_TABLE(Qel::Devices::IDeviceState) {}
QDU_MEMBER_TABLE(Qel::Devices::ARasterizerState) {}
QDU_MEMBER_TABLE(Qel::Devices::ADepthStencilState) {}
QDU_MEMBER_TABLE(Qel::Devices::ABlendState) {}
QDU_MEMBER_TABLE(Qel::Devices::ASamplerState) {}

// ---- States. ----------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ARasterizerState>) {}
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ADepthStencilState>) {}
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ABlendState>) {}
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState) {}

// ---- Lights and shadowing. --------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::LightSet) {}
QDU_MEMBER_TABLE(Qel::Devices::BasicLightProperties) {}
QDU_MEMBER_TABLE(Qel::Devices::LightInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::EnvironmentInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::AShadower) {}
QDU_MEMBER_TABLE(Qel::Devices::OITInstance) {}

// ---- Sampling. --------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::SamplePointSet<Qel::vec3<float>>) {}

}  // namespace Qel::Utilities
