// The device library owns the destructors of its classes (their key
// functions), and with them their vtables and type information; those of its
// class templates are emitted where the templates are used.
#include "QelDevices/DeviceModel.h"

namespace Qel::Devices {

// Defines the destructors of the device classes out of line and implements two small stores:
// MeshSupplement's vertex bindings, looked up by field usage, and ParameterValues' slots, looked
// up by index. Both treat absence as an ordinary answer and not as an error: a usage without a
// binding gives null, and an index outside the table has no value. In ParameterValues, HasValue is
// the shared test for a usable slot, and ClearValue relies on it before touching the table.
ICacheable::~ICacheable() = default;
ITextures::~ITextures() = default;
IParameterActivationTarget::~IParameterActivationTarget() = default;
StateSetter::~StateSetter() = default;
ExtendedStateSetter::~ExtendedStateSetter() = default;

// Declaring a destructor stops the compiler from adding move operations on its own, even when the
// body is defaulted as here. A class that should be movable has to declare them itself.
IRenderItem::~IRenderItem() = default;
RenderItem::~RenderItem() = default;
ListOfRenderables::~ListOfRenderables() = default;
// A destructor that is declared pure virtual would still need a body like these, because the
// destructors of derived classes call it.
ICacheableResource::~ICacheableResource() = default;
IDeviceResource::~IDeviceResource() = default;
IBuffer::~IBuffer() = default;
AVertexBuffer::~AVertexBuffer() = default;
VertexBuffer::~VertexBuffer() = default;
VertexBufferSet::~VertexBufferSet() = default;
AIndexBuffer::~AIndexBuffer() = default;
ADeviceBuffer::~ADeviceBuffer() = default;
VertexDeviceBufferDx9::~VertexDeviceBufferDx9() = default;
VertexDeviceBufferDx10::~VertexDeviceBufferDx10() = default;
VertexDeviceBufferDx11::~VertexDeviceBufferDx11() = default;
IndexDeviceBufferDx9::~IndexDeviceBufferDx9() = default;
IndexDeviceBufferDx10::~IndexDeviceBufferDx10() = default;
IndexDeviceBufferDx11::~IndexDeviceBufferDx11() = default;
AVertexFormat::~AVertexFormat() = default;
VertexFormat::~VertexFormat() = default;
IRenderGeom::~IRenderGeom() = default;
IConsolidateableGeom::~IConsolidateableGeom() = default;
SimpleMesh::~SimpleMesh() = default;
GeomInstance::~GeomInstance() = default;
ASplitMesh::~ASplitMesh() = default;
LODMesh::~LODMesh() = default;
MultiMesh::~MultiMesh() = default;
ASymbol::~ASymbol() = default;
ASymbolSet::~ASymbolSet() = default;
IBaseRaster::~IBaseRaster() = default;
ATextureDesc::~ATextureDesc() = default;
AAtlas::~AAtlas() = default;
ARenderTexture::~ARenderTexture() = default;
ASimpleTexture::~ASimpleTexture() = default;
LODTexture::~LODTexture() = default;
TextureDx9::~TextureDx9() = default;
TextureDx10::~TextureDx10() = default;
TextureDx11::~TextureDx11() = default;
ATarget::~ATarget() = default;
ASwapChain::~ASwapChain() = default;
TargetDx9::~TargetDx9() = default;
TargetDx10::~TargetDx10() = default;
TargetDx11::~TargetDx11() = default;
SwapChainDx9::~SwapChainDx9() = default;
SwapChainDx10::~SwapChainDx10() = default;
SwapChainDx11::~SwapChainDx11() = default;
ACreationParameters::~ACreationParameters() = default;
ADeviceQuery::~ADeviceQuery() = default;
QueryDx9::~QueryDx9() = default;
QueryDx10::~QueryDx10() = default;
QueryDx11::~QueryDx11() = default;
IRenderCamera::~IRenderCamera() = default;
ARenderCamera::~ARenderCamera() = default;
IDeviceState::~IDeviceState() = default;
IRenderState::~IRenderState() = default;
ASamplerState::~ASamplerState() = default;
ARasterizerState::~ARasterizerState() = default;
ADepthStencilState::~ADepthStencilState() = default;
ABlendState::~ABlendState() = default;
// As the body is defaulted, only the members' own destructors run; a plain pointer kept in a slot
// is not deleted through it.
ParameterValues::~ParameterValues() = default;
AParameterSet::~AParameterSet() = default;
AFragmentParameter::~AFragmentParameter() = default;
InParameter::~InParameter() = default;
OutParameter::~OutParameter() = default;
AliasParameter::~AliasParameter() = default;
InParameterList::~InParameterList() = default;
AParamDesc::~AParamDesc() = default;
TextureInstance::~TextureInstance() = default;
IRenderEffect::~IRenderEffect() = default;
ARenderEffect::~ARenderEffect() = default;
ASpecializationEffect::~ASpecializationEffect() = default;
BasicMaterialEffect::~BasicMaterialEffect() = default;
SolidEffect::~SolidEffect() = default;
AFXEffect::~AFXEffect() = default;
FXEffectDx11::~FXEffectDx11() = default;
FXEffectDx10::~FXEffectDx10() = default;
FXEffectDx9::~FXEffectDx9() = default;
IEffectData::~IEffectData() = default;
NestedEffectData::~NestedEffectData() = default;
EffectInstance::~EffectInstance() = default;
ASpecializationEffectInstance::~ASpecializationEffectInstance() = default;
BasicMaterialEffectInstance::~BasicMaterialEffectInstance() = default;
SolidEffectInstance::~SolidEffectInstance() = default;
KeywordList::~KeywordList() = default;
FromXmlCallback::~FromXmlCallback() = default;
AFragment::~AFragment() = default;
AProcFragment::~AProcFragment() = default;
FragmentGraph::~FragmentGraph() = default;
ShadeFragment::~ShadeFragment() = default;
FragmentList::~FragmentList() = default;
ABaseImplementation::~ABaseImplementation() = default;
ImplementationList::~ImplementationList() = default;
CBInstanceList::~CBInstanceList() = default;
AFragmentInstanceBase::~AFragmentInstanceBase() = default;
AFragmentInstance::~AFragmentInstance() = default;
OITInstance::~OITInstance() = default;
EnvironmentInstance::~EnvironmentInstance() = default;
AShadower::~AShadower() = default;
LightInstance::~LightInstance() = default;
BasicLightProperties::~BasicLightProperties() = default;
LightSet::~LightSet() = default;
GraphicScheme::~GraphicScheme() = default;
OverrideDeviceState::~OverrideDeviceState() = default;
AParameter::~AParameter() = default;
SourceImplementation::~SourceImplementation() = default;
// SourceList and DeclarationList are nested classes with destructors of their own, so they need
// definitions besides that of SourceImplementation.
SourceImplementation::SourceList::~SourceList() = default;
SourceImplementation::DeclarationList::~DeclarationList() = default;

}  // namespace Qel::Devices

namespace Qel::Devices {

// Uses find because operator[] would add an entry for an unknown usage, and could not be called in
// a const method.
MeshBinding* MeshSupplement::VertexBinding(EVertexFieldUsage usage) const {
  const auto found = mVertexBindings.find(usage);
  return found == mVertexBindings.end() ? nullptr : found->second;
}

void MeshSupplement::SetVertexBinding(EVertexFieldUsage usage, MeshBinding* binding) {
  // A null binding means removal, so this method stores no null entries. Erasing a usage that has
  // no entry does nothing.
  if (binding) {
    // Adds the entry or replaces the binding the usage had before.
    mVertexBindings[usage] = binding;
  } else {
    mVertexBindings.erase(usage);
  }
}

// True only for an index inside the table whose slot has been marked as set. With three slots, -1
// and 3 both give false.
bool ParameterValues::HasValue(int index) const {
  const auto i = static_cast<std::size_t>(index);
  // A negative index turns into a huge unsigned number above, but the sign test comes first, so it
  // is never used as a subscript.
  return index >= 0 && i < mSlots.size() && mSlots[i].mHasValue;
}

void ParameterValues::SetValuePointer(int index, void* value) {
  // Negative indexes are ignored without a report to the caller.
  if (index < 0) return;
  const auto i = static_cast<std::size_t>(index);
  // The table grows just far enough: with two slots, index 5 makes it six long, and slots 2 to 4
  // start in the same default state that ClearValue assigns.
  if (i >= mSlots.size()) mSlots.resize(i + 1);
  // The flag is set even for a null pointer, so null can be a stored value, and HasValue tells it
  // apart from no value.
  mSlots[i] = {value, true};
}

void ParameterValues::ClearValue(int index) {
  // HasValue also covers the range check, so the subscript is valid. The slot is reset in place
  // and the table keeps its length, which leaves the other indexes unchanged.
  if (HasValue(index)) mSlots[static_cast<std::size_t>(index)] = {};
}

}  // namespace Qel::Devices
