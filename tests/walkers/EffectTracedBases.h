// The bases of the effect system with a tracer (walkers/Tracers.h)
// registered under them, as X(Base) rows: what effects, parameters,
// fragments, fragment instances, graphic schemes and texture instances
// point to. The bases that the walks of device resources reach as well
// (texture instances, rasters, effect instances, texture descriptions and
// vertex formats) have their tracers from the device list.
#pragma once

#define QDU_FOR_EACH_EFFECT_TRACED_BASE(X)                                                                       \
  X(Qel::Devices::ASamplerState) X(Qel::Devices::IRenderEffect) X(Qel::Devices::IEffectData)                     \
  X(Qel::Devices::OverrideDeviceState) X(Qel::Devices::AParameterSet) X(Qel::Devices::AParameter)                \
  X(Qel::Devices::InParameter) X(Qel::Devices::OutParameter) X(Qel::Devices::AParamDesc)                         \
  X(Qel::Objects::UString) X(Qel::Devices::KeywordList) X(Qel::Devices::FromXmlCallback)                         \
  X(Qel::Devices::AFragment) X(Qel::Devices::ABaseImplementation) X(Qel::Devices::IParameterActivationTarget)    \
  X(Qel::Devices::SourceImplementation::SourceList) X(Qel::Devices::SourceImplementation::DeclarationList)       \
  X(Qel::Devices::AFragmentInstance) X(Qel::Devices::LightInstance) X(Qel::Devices::LightSet)                    \
  X(Qel::Devices::OITInstance)
