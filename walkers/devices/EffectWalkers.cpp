// Member tables of the device library's effect system, in the order of
// walkers/devices/Effects.def: effects and their instances, parameters and
// their descriptions, fragments, fragment instances, implementations, graphic
// schemes, texture instances and the values block of an effect instance.
//
// Only effects add to the size of their object: 4 bytes per data word of a
// render effect, and 8 bytes per name of an FX effect. The values that
// parameters and effect instances hold are recorded by the parameter value
// walks of IWalkObject (recorder/ParameterValueWalkers.cpp).
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using namespace Qel::Devices;
using Qel::Objects::AAttachable;

// ---- Types whose walk follows nothing. --------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::IEffectData) {}
QDU_MEMBER_TABLE(Qel::Devices::NestedEffectData) {}
QDU_MEMBER_TABLE(Qel::Devices::IParameterActivationTarget) {}
QDU_MEMBER_TABLE(Qel::Devices::FromXmlCallback) {}
QDU_MEMBER_TABLE(Qel::Devices::ABaseImplementation) {}
QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation::Declaration) {}

// ---- Effects and effect instances. ------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::IRenderEffect) { WalkBasePart<AAttachable>(object, recorder, size); }

// The data words are the effect's own storage, counted after its members.
QDU_MEMBER_TABLE(Qel::Devices::ARenderEffect) {
  WalkBasePart<AAttachable>(object, recorder, size);
  for (int i = 0; i < ARenderEffect::kParameterSetCount; ++i) {
    WalkByDynamicType<AParameterSet>(object->ParameterSetAt(i), recorder);
  }
  WalkByDynamicType<EffectInstance>(object->EffectInstance(), recorder);
  size += BufferBytes(object->DataWordCount(), 4);
}

QDU_MEMBER_TABLE(Qel::Devices::ASpecializationEffect) { WalkBasePart<ARenderEffect>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::BasicMaterialEffect) { WalkBasePart<ARenderEffect>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::SolidEffect) { WalkBasePart<ARenderEffect>(object, recorder, size); }

// Its render effect part; then its name list, 8 bytes a name in its own
// size besides the list's buffer recorded on its own, and the vertex format
// of each name, in an array as long as the list (its in-use count: the
// array has no capacity of its own). Both buffers are walked in the pointer
// order, the last name and format first. The list is read once, so that
// the formats are walked by the count the names were.
QDU_MEMBER_TABLE(Qel::Devices::AFXEffect) {
  WalkBasePart<ARenderEffect>(object, recorder, size);
  const Qel::Objects::ListOfPUStrings& names = *object->NameList();
  Qel::Objects::UString** const nameData = names.mData;
  const int count = names.mCount;
  const int capacity = names.mCapacity;
  size += BufferBytes(count, sizeof(Qel::Objects::UString*));
  WalkElementBuffer(nameData, count, capacity, recorder);
  WalkElementBuffer(object->VertexFormats(), count, count, recorder);
}

// The values block is described by the effect's parameter set, so an
// instance without an effect records its block with the block's own size
// and no values (as does an effect without a set).
QDU_MEMBER_TABLE(Qel::Devices::EffectInstance) {
  IRenderEffect* effect = object->Effect();
  WalkByDynamicType<IRenderEffect>(effect, recorder);
  IWalkObject::WalkParameterValues(object->Values(), effect ? effect->ParameterSet() : nullptr, recorder);
  WalkByDynamicType<IEffectData>(object->EffectData(), recorder);
  WalkByDynamicType<OverrideDeviceState>(object->OverrideState(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::ASpecializationEffectInstance) { WalkBasePart<EffectInstance>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::BasicMaterialEffectInstance) { WalkBasePart<EffectInstance>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Devices::SolidEffectInstance) { WalkBasePart<EffectInstance>(object, recorder, size); }

// ---- Parameters. ------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Devices::AParameterSet) {
  WalkBasePart<AAttachable>(object, recorder, size);
  const ElementArray<AParameter*>& parameters = object->Parameters();
  WalkElementBuffer(parameters.mData, parameters.mCount, parameters.mCapacity, recorder);
}

// The value and the description's own value are both of the parameter's
// type and array size; the description's value is recorded before the
// description itself is walked.
QDU_MEMBER_TABLE(Qel::Devices::AParameter) {
  WalkBasePart<AAttachable>(object, recorder, size);
  const AParameter::EType type = object->Type();
  const int arraySize = object->ArraySize();
  IWalkObject::RecordValue(object->Value(), type, arraySize, recorder);
  AParamDesc* desc = object->ParamDesc();
  if (desc) IWalkObject::RecordValue(desc->Value(), type, arraySize, recorder);
  WalkByDynamicType<AParamDesc>(desc, recorder);
  WalkByDynamicType<ATextureDesc>(object->TextureDesc(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AFragmentParameter) { WalkBasePart<AParameter>(object, recorder, size); }

// An input and the output that feeds it usually point to each other: the
// second meeting of either is a reference only.
QDU_MEMBER_TABLE(Qel::Devices::InParameter) {
  WalkBasePart<AParameter>(object, recorder, size);
  WalkByDynamicType<OutParameter>(object->Output(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::OutParameter) {
  WalkBasePart<AParameter>(object, recorder, size);
  WalkListBuffer(object->Inputs(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AliasParameter) {
  WalkBasePart<AParameter>(object, recorder, size);
  WalkByDynamicType<InParameter>(object->Aliased(), recorder);
}

// The text's heap buffer, if it has one, as an object of its own; the
// string object itself is neither recorded nor counted in the description.
QDU_MEMBER_TABLE(Qel::Devices::AParamDesc) {
  WalkBasePart<AAttachable>(object, recorder, size);
  if (Qel::Objects::KString* text = object->Text()) {
    std::uint64_t stringSize = sizeof(Qel::Objects::KString);
    WalkObjectImpl<Qel::Objects::KString>::WalkObject(text, recorder, stringSize);
  }
}

// ---- Fragments, fragment instances and implementations. ---------------------

// The two parameter sets lie inside the fragment: parts of it, sharing its
// size.
QDU_MEMBER_TABLE(Qel::Devices::AFragment) {
  WalkByDynamicType<KeywordList>(object->Keywords(), recorder);
  WalkObjectImpl<AParameterSet>::WalkObject(&object->FirstParameters(), recorder, size);
  WalkObjectImpl<AParameterSet>::WalkObject(&object->SecondParameters(), recorder, size);
  WalkByDynamicType<FromXmlCallback>(object->XmlCallback(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AProcFragment) { WalkBasePart<AFragment>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Devices::FragmentGraph) {
  WalkBasePart<AFragment>(object, recorder, size);
  WalkListBuffer(object->Fragments(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::ShadeFragment) {
  WalkBasePart<AFragment>(object, recorder, size);
  WalkListBuffer(object->Implementations(), recorder);
}

// The constant-buffer bindings are values of the buffer: each binding's
// target is walked with the buffer's type pushed, then the buffer is
// recorded.
QDU_MEMBER_TABLE(Qel::Devices::AFragmentInstanceBase) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<AFragment>(object->Fragment(), recorder);
  WalkListBuffer(object->CBInstances(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::AFragmentInstance) { WalkBasePart<AFragmentInstanceBase>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Devices::CBInstance) {
  WalkByDynamicType<IParameterActivationTarget>(object->mTarget, recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::SourceImplementation) {
  WalkByDynamicType<SourceImplementation::SourceList>(object->FirstSources(), recorder);
  WalkByDynamicType<SourceImplementation::SourceList>(object->SecondSources(), recorder);
  WalkByDynamicType<SourceImplementation::DeclarationList>(object->Declarations(), recorder);
}

// ---- Graphic schemes and texture instances. ---------------------------------

// The first fragment instances come before the lights, the second ones after
// the scheme's two fragments.
QDU_MEMBER_TABLE(Qel::Devices::GraphicScheme) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkListBuffer(object->FirstFragmentInstances(), recorder);
  WalkListBuffer(object->LightInstances(), recorder);
  WalkByDynamicType<AFragmentInstance>(object->FragmentInstance(), recorder);
  WalkByDynamicType<AFragment>(object->FirstFragment(), recorder);
  WalkByDynamicType<AFragment>(object->SecondFragment(), recorder);
  WalkListBuffer(object->SecondFragmentInstances(), recorder);
  WalkByDynamicType<Qel::Devices::LightSet>(object->LightSet(), recorder);
  WalkByDynamicType<Qel::Devices::OITInstance>(object->OITInstance(), recorder);
}

QDU_MEMBER_TABLE(Qel::Devices::TextureInstance) {
  WalkByDynamicType<IBaseRaster>(object->Raster(), recorder);
  WalkByDynamicType<ASamplerState>(object->SamplerState(), recorder);
}

// ---- The values block of an effect instance. --------------------------------

// The block holds no members of its own that are walked; its Walk, which
// records it with the size its caller gives, is with the parameter value
// walks (recorder/ParameterValueWalkers.cpp).
QDU_MEMBER_TABLE(Qel::Devices::ParameterValues) {}

}  // namespace Qel::Utilities
