// Member tables of the device library's render states, lights, shadowers and
// sample point sets, in the order of walkers/devices/States.def. None of them
// adds to the size of its object.
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using namespace Qel::Devices;
using Qel::Objects::AAttachable;
using Qel::Objects::SharedMatrix;

namespace {

using Vec3 = Qel::vec3<float>;
using SamplePoints = Qel::Objects::_ListBase<SamplePoint<Vec3>, Qel::Objects::NoLifetime<SamplePoint<Vec3>>>;

// The three overriding states of one kind, from the first.
template <class S>
void StateBundleMembers(OverrideDeviceState::StateBundle<S>* object, RecordMemory* recorder) {
  for (S* state : object->mStates) WalkByDynamicType<S>(state, recorder);
}

// A bundle is a part of its override state, never recorded from it.
template <class S>
void WalkStateBundlePart(OverrideDeviceState::StateBundle<S>& bundle, RecordMemory* recorder, std::uint64_t& size) {
  WalkObjectImpl<OverrideDeviceState::StateBundle<S>>::WalkObject(&bundle, recorder, size);
}

}  // namespace

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::StateSetter) {}
QDU_MEMBER_TABLE(Qel::Devices::ExtendedStateSetter) {}
QDU_MEMBER_TABLE(Qel::Devices::ASamplePointSelector<Qel::vec3<float>>) {}
QDU_MEMBER_TABLE(Qel::Devices::ASamplePointModifier<Qel::vec3<float>>) {}

// ---- Types that walk their attachable part alone. ---------------------------

QDU_MEMBER_TABLE(Qel::Devices::IRenderState) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::IDeviceState) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ARasterizerState) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ADepthStencilState) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ABlendState) { WalkBasePart<AAttachable>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::ASamplerState) { WalkBasePart<AAttachable>(object, recorder, size); }

// ---- States. ----------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ARasterizerState>) {
  StateBundleMembers(object, recorder);
}
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ADepthStencilState>) {
  StateBundleMembers(object, recorder);
}
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState::StateBundle<Qel::Devices::ABlendState>) {
  StateBundleMembers(object, recorder);
}

// Its three bundles and nothing else.
QDU_MEMBER_TABLE(Qel::Devices::OverrideDeviceState) {
  WalkStateBundlePart(object->RasterizerStates(), recorder, size);
  WalkStateBundlePart(object->DepthStencilStates(), recorder, size);
  WalkStateBundlePart(object->BlendStates(), recorder, size);
}

// ---- Lights and shadowing. --------------------------------------------------

// The indices of the lights in use are plain values: their buffer alone.
QDU_MEMBER_TABLE(Qel::Devices::LightSet) { WalkListBuffer(*object, recorder); }

QDU_MEMBER_TABLE(Qel::Devices::BasicLightProperties) {
  WalkByDynamicType<TextureInstance>(object->ShadowMap(), recorder);
}

// The shadow map of the light's properties is walked; the properties object
// itself is not.
QDU_MEMBER_TABLE(Qel::Devices::LightInstance) {
  WalkBasePart<AFragmentInstanceBase>(object, recorder, size);
  WalkByDynamicType<SharedMatrix>(object->Matrix(), recorder);
  if (BasicLightProperties* properties = object->LightProperties()) {
    WalkByDynamicType<TextureInstance>(properties->ShadowMap(), recorder);
  }
  WalkByDynamicType<SamplePointSet<Vec3>>(object->SamplePoints(), recorder);
  WalkByDynamicType<AShadower>(object->Shadower(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::EnvironmentInstance) {
  WalkBasePart<AFragmentInstanceBase>(object, recorder, size);
  WalkByDynamicType<SharedMatrix>(object->Matrix(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AShadower) {
  WalkBasePart<AFragmentInstanceBase>(object, recorder, size);
  WalkByDynamicType<ShadeFragment>(object->ShadeFragment(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::OITInstance) { WalkBasePart<AFragmentInstanceBase>(object, recorder, size); }

// ---- Sampling. --------------------------------------------------------------

// The points are a part of the set, walked as their list.
QDU_MEMBER_TABLE(Qel::Devices::SamplePointSet<Qel::vec3<float>>) {
  WalkByDynamicType<Qel::Objects::ASampleGenerator>(object->Generator(), recorder);
  WalkByDynamicType<ASamplePointSelector<Vec3>>(object->Distribution(), recorder);
  WalkByDynamicType<ASamplePointSelector<Vec3>>(object->Boundary(), recorder);
  WalkByDynamicType<ASamplePointModifier<Vec3>>(object->Filter(), recorder);
  WalkByDynamicType<ASamplePointModifier<Vec3>>(object->Transfrom(), recorder);
  SamplePoints& points = object->Points();
  WalkObjectImpl<SamplePoints>::WalkObject(&points, recorder, size);
}

}  // namespace Qel::Utilities
