// Member tables of the device library's effect system, in the order of
// walkers/devices/Effects.def: effects and their instances, parameters and
// their descriptions, fragments, fragment instances, implementations, graphic
// schemes, texture instances and the values block of an effect instance.
#include "walkers/Walkers.h"

namespace Qel::Utilities {

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::IEffectData) {}
QDU_MEMBER_TABLE(Qel::Devices::NestedEffectData) {}
QDU_MEMBER_TABLE(Qel::Devices::IParameterActivationTarget) {}
QDU_MEMBER_TABLE(Qel::Devices::FromXmlCallback) {}
QDU_MEMBER_TABLE(Qel::Devices::ABaseImplementation) {}
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::Declaration) {}

// ---- Effects and effect instances. ------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::IRenderEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::ARenderEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::ASpecializationEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::BasicMaterialEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::SolidEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::AFXEffect) {}
QDU_MEMBER_TABLE(Qel::Devices::EffectInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::ASpecializationEffectInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::BasicMaterialEffectInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::SolidEffectInstance) {}

// ---- Parameters. ------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::AParameterSet) {}
QDU_MEMBER_TABLE(Qel::Devices::AParameter) {}
QDU_MEMBER_TABLE(Qel::Devices::AFragmentParameter) {}
QDU_MEMBER_TABLE(Qel::Devices::InParameter) {}
QDU_MEMBER_TABLE(Qel::Devices::OutParameter) {}
QDU_MEMBER_TABLE(Qel::Devices::AliasParameter) {}
QDU_MEMBER_TABLE(Qel::Devices::AParamDesc) {}

// ---- Fragments, fragment instances and implementations. ---------------------

QDU_MEMBER_TABLE(Qel::Devices::AFragment) {}
QDU_MEMBER_TABLE(Qel::Devices::AProcFragment) {}
QDU_MEMBER_TABLE(Qel::Devices::FragmentGraph) {}
QDU_MEMBER_TABLE(Qel::Devices::ShadeFragment) {}
QDU_MEMBER_TABLE(Qel::Devices::AFragmentInstanceBase) {}
QDU_MEMBER_TABLE(Qel::Devices::AFragmentInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::CBInstance) {}
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation) {}

// ---- Graphic schemes and texture instances. ---------------------------------

QDU_MEMBER_TABLE(Qel::Devices::GraphicScheme) {}
QDU_MEMBER_TABLE(Qel::Devices::TextureInstance) {}

// ---- The values block of an effect instance. --------------------------------

QDU_MEMBER_TABLE(Qel::Devices::ParameterValues) {}

}  // namespace Qel::Utilities
