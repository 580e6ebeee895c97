// Stands in for the device library's object model: device resources (buffers,
// vertex formats, meshes, textures, targets, swap chains, atlases, queries),
// render items and cameras, render states, effects and their instances,
// parameters, fragments and shader implementations, graphic schemes, lights
// and sample point sets, with the Direct3D 9, 10 and 11 implementations.
//
// Every class here is default-constructible and none is abstract, so that a
// host or a test can build any object of the model. A class has virtual
// functions exactly when the device library's class has them.
#pragma once

#include <cstdint>

#include "QelObjects/ObjectModel.h"

#pragma GCC visibility push(default)

namespace Qel::Devices {

// The usage of a vertex field: a 32-bit code of the device library.
enum EVertexFieldUsage : std::int32_t {};

// ---- Interfaces (QelDevices). -----------------------------------------------

class ICacheable {
 public:
  virtual ~ICacheable();
};

class ITextures {
 public:
  virtual ~ITextures();
};

class IParameterActivationTarget {
 public:
  virtual ~IParameterActivationTarget();
};

// ---- Render items (QelDevices). ---------------------------------------------

class IRenderItem : public Objects::IClone, public Objects::ARefCounted {
 public:
  ~IRenderItem() override;
};

class RenderItem : public IRenderItem {
 public:
  ~RenderItem() override;
};

class ListOfRenderables : public Objects::_ArrayList<IRenderItem*, Objects::RefCountedLifetime<IRenderItem*>> {
 public:
  ~ListOfRenderables() override;
};

// ---- Device resources (QelDevices). -----------------------------------------

class ICacheableResource : public Objects::ARefCounted, public Objects::AAttachable {
 public:
  ~ICacheableResource() override;
};

class IDeviceResource : public ICacheableResource {
 public:
  ~IDeviceResource() override;
};

// ---- Buffers (QelDevices). --------------------------------------------------

class IBuffer : public IDeviceResource {
 public:
  ~IBuffer() override;
};

// The implementation part shared by the buffers below B.
template <class B>
class BufferImp : public B {};

class AVertexBuffer : public IBuffer {
 public:
  ~AVertexBuffer() override;
};

class VertexBuffer : public BufferImp<AVertexBuffer> {
 public:
  ~VertexBuffer() override;
};

class VertexBufferSet : public AVertexBuffer {
 public:
  ~VertexBufferSet() override;
};

class AIndexBuffer : public BufferImp<IBuffer> {
 public:
  ~AIndexBuffer() override;
};

// The device copy of a vertex or index buffer.
class ADeviceBuffer : public Objects::IDelete {
 public:
  ~ADeviceBuffer() override;
};

class VertexDeviceBufferDx9 : public ADeviceBuffer {
 public:
  ~VertexDeviceBufferDx9() override;
};

class VertexDeviceBufferDx10 : public ADeviceBuffer {
 public:
  ~VertexDeviceBufferDx10() override;
};

class VertexDeviceBufferDx11 : public ADeviceBuffer {
 public:
  ~VertexDeviceBufferDx11() override;
};

class IndexDeviceBufferDx9 : public ADeviceBuffer {
 public:
  ~IndexDeviceBufferDx9() override;
};

class IndexDeviceBufferDx10 : public ADeviceBuffer {
 public:
  ~IndexDeviceBufferDx10() override;
};

class IndexDeviceBufferDx11 : public ADeviceBuffer {
 public:
  ~IndexDeviceBufferDx11() override;
};

// ---- Vertex formats (QelDevices). -------------------------------------------

class AVertexFormat : public Objects::IClone,
                      public IDeviceResource,
                      public Objects::IVertexFormat,
                      public Objects::IValueEquals<AVertexFormat> {
 public:
  ~AVertexFormat() override;
};

class VertexFormat : public AVertexFormat {
 public:
  ~VertexFormat() override;
};

// ---- Geometry and meshes (QelDevices). --------------------------------------

class IRenderGeom : public Objects::ARefCounted, public Objects::IUniqueName, public Objects::AAttachable {
 public:
  ~IRenderGeom() override;
};

class IConsolidateableGeom : public IRenderGeom {
 public:
  ~IConsolidateableGeom() override;
};

class SimpleMesh : public Objects::IClone, public IConsolidateableGeom {
 public:
  ~SimpleMesh() override;
};

// An instance of a multi-mesh. It answers the mesh accessors of a simple mesh
// itself: it stands beside SimpleMesh below IConsolidateableGeom, not below it.
class GeomInstance : public IConsolidateableGeom {
 public:
  ~GeomInstance() override;
};

class ASplitMesh : public IRenderGeom {
 public:
  ~ASplitMesh() override;
};

class LODMesh : public IRenderGeom {
 public:
  ~LODMesh() override;
};

class MultiMesh : public IDeviceResource {
 public:
  ~MultiMesh() override;
};

// The value types of meshes. No virtual functions.
struct SSubGeom {};
struct MeshBoundVertex {};
struct MeshBinding {};
struct MeshSupplement {};

class ASymbol : public Objects::IClone {
 public:
  ~ASymbol() override;
};

class ASymbolSet : public Objects::IClone, public IRenderGeom {
 public:
  ~ASymbolSet() override;
};

// ---- Textures, targets, swap chains and atlases (QelDevices). ---------------

class IBaseRaster : public IDeviceResource {
 public:
  ~IBaseRaster() override;
};

class ATextureDesc : public Objects::IClone {
 public:
  ~ATextureDesc() override;
};

class AAtlas : public Objects::IClone, public Objects::ARefCounted, public Objects::AAttachable {
 public:
  ~AAtlas() override;
};

class ARenderTexture : public IBaseRaster {
 public:
  ~ARenderTexture() override;
};

class ASimpleTexture : public ARenderTexture {
 public:
  ~ASimpleTexture() override;
};

class LODTexture : public ARenderTexture {
 public:
  ~LODTexture() override;
};

class TextureDx9 : public ASimpleTexture {
 public:
  ~TextureDx9() override;
};

class TextureDx10 : public ASimpleTexture {
 public:
  ~TextureDx10() override;
};

class TextureDx11 : public ASimpleTexture {
 public:
  ~TextureDx11() override;
};

class ATarget : public IBaseRaster {
 public:
  ~ATarget() override;
};

class ASwapChain : public ATarget {
 public:
  ~ASwapChain() override;
};

class TargetDx9 : public ATarget {
 public:
  ~TargetDx9() override;
};

class TargetDx10 : public ATarget {
 public:
  ~TargetDx10() override;
};

class TargetDx11 : public ATarget {
 public:
  ~TargetDx11() override;
};

class SwapChainDx9 : public ASwapChain {
 public:
  ~SwapChainDx9() override;
};

class SwapChainDx10 : public ASwapChain {
 public:
  ~SwapChainDx10() override;
};

class SwapChainDx11 : public ASwapChain {
 public:
  ~SwapChainDx11() override;
};

class ACreationParameters : public Objects::IClone, public Objects::AAttachable {
 public:
  ~ACreationParameters() override;
};

// ---- Queries (QelDevices). --------------------------------------------------

class ADeviceQuery : public IDeviceResource {
 public:
  ~ADeviceQuery() override;
};

class QueryDx9 : public ADeviceQuery {
 public:
  ~QueryDx9() override;
};

class QueryDx10 : public ADeviceQuery {
 public:
  ~QueryDx10() override;
};

class QueryDx11 : public ADeviceQuery {
 public:
  ~QueryDx11() override;
};

// ---- Cameras (QelDevices). --------------------------------------------------

class IRenderCamera : public Objects::ARefCounted, public Objects::IUniqueName {
 public:
  ~IRenderCamera() override;
};

class ARenderCamera : public Objects::IClone, public IRenderCamera, public Objects::AAttachable {
 public:
  ~ARenderCamera() override;
};

// ---- Render states (QelDevices). --------------------------------------------

class IDeviceState : public IDeviceResource {
 public:
  ~IDeviceState() override;
};

class IRenderState : public IDeviceState {
 public:
  ~IRenderState() override;
};

class ASamplerState : public IRenderState, public Objects::IValueEquals<ASamplerState> {
 public:
  ~ASamplerState() override;
};

class ARasterizerState : public IDeviceState, public Objects::IValueEquals<ARasterizerState> {
 public:
  ~ARasterizerState() override;
};

class ADepthStencilState : public IDeviceState, public Objects::IValueEquals<ADepthStencilState> {
 public:
  ~ADepthStencilState() override;
};

class ABlendState : public IDeviceState, public Objects::IValueEquals<ABlendState> {
 public:
  ~ABlendState() override;
};

// The states that override those of an effect instance.
class OverrideDeviceState : public Objects::IValueEquals<OverrideDeviceState> {
 public:
  // The overriding states of one kind S. No virtual functions.
  template <class S>
  struct StateBundle {};

  ~OverrideDeviceState() override;
};

class StateSetter {
 public:
  virtual ~StateSetter();
};

class ExtendedStateSetter {
 public:
  virtual ~ExtendedStateSetter();
};

// ---- Parameters (QelDevices). -----------------------------------------------

// The values of the parameters of one parameter set.
class ParameterValues : public Objects::IBaseInterface, public Objects::IValueEquals<ParameterValues> {
 public:
  ~ParameterValues() override;
};

class AParameter : public Objects::IClone,
                   public Objects::ARefCounted,
                   public Objects::AUniqueName,
                   public Objects::AFlags,
                   public Objects::ACategory,
                   public Objects::AAttachable {
 public:
  // The type of a parameter's value: a 32-bit code of the device library.
  enum EType : std::int32_t {};

  ~AParameter() override;
};

class AParameterSet : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::IEnumerable,
                      public Objects::AAttachable {
 public:
  ~AParameterSet() override;
};

class AFragmentParameter : public AParameter {
 public:
  ~AFragmentParameter() override;
};

class InParameter : public AFragmentParameter {
 public:
  ~InParameter() override;
};

class OutParameter : public AFragmentParameter {
 public:
  ~OutParameter() override;
};

class AliasParameter : public AFragmentParameter {
 public:
  ~AliasParameter() override;
};

class InParameterList : public Objects::_ArrayList<InParameter*, Objects::RefCountedLifetime<InParameter*>> {
 public:
  ~InParameterList() override;
};

class AParamDesc : public Objects::IClone, public Objects::IUIName, public Objects::AAttachable {
 public:
  ~AParamDesc() override;
};

// ---- Textures of effects (QelDevices). --------------------------------------

class TextureInstance : public Objects::IClone, public Objects::ARefCounted, public Objects::IDisposeResource {
 public:
  ~TextureInstance() override;
};

// ---- Effects and effect instances (QelDevices). -----------------------------

class IRenderEffect : public IDeviceResource {
 public:
  ~IRenderEffect() override;
};

class ARenderEffect : public IRenderEffect {
 public:
  ~ARenderEffect() override;
};

class ASpecializationEffect : public ARenderEffect {
 public:
  ~ASpecializationEffect() override;
};

class BasicMaterialEffect : public ASpecializationEffect {
 public:
  ~BasicMaterialEffect() override;
};

class SolidEffect : public ASpecializationEffect {
 public:
  ~SolidEffect() override;
};

class AFXEffect : public ARenderEffect {
 public:
  ~AFXEffect() override;
};

class FXEffectDx11 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx11() override;
};

class FXEffectDx10 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx10() override;
};

class FXEffectDx9 : public AFXEffect, public IParameterActivationTarget {
 public:
  ~FXEffectDx9() override;
};

class IEffectData : public Objects::IClone {
 public:
  ~IEffectData() override;
};

class NestedEffectData : public IEffectData {
 public:
  ~NestedEffectData() override;
};

class EffectInstance : public Objects::IClone,
                       public Objects::ARefCounted,
                       public ITextures,
                       public Objects::IValueEquals<EffectInstance> {
 public:
  ~EffectInstance() override;
};

class ASpecializationEffectInstance : public EffectInstance {
 public:
  ~ASpecializationEffectInstance() override;
};

class BasicMaterialEffectInstance : public ASpecializationEffectInstance {
 public:
  ~BasicMaterialEffectInstance() override;
};

class SolidEffectInstance : public ASpecializationEffectInstance {
 public:
  ~SolidEffectInstance() override;
};

// ---- Fragments and shader implementations (QelDevices). ---------------------

class KeywordList : public Objects::_ArrayList<Objects::UString*, Objects::NoLifetime<Objects::UString*>> {
 public:
  ~KeywordList() override;
};

class FromXmlCallback : public Objects::ARefCounted {
 public:
  ~FromXmlCallback() override;
};

class AFragment : public Objects::ARefCounted, public Objects::IPlugInObject {
 public:
  ~AFragment() override;
};

class AProcFragment : public AFragment {
 public:
  ~AProcFragment() override;
};

class FragmentGraph : public AFragment {
 public:
  ~FragmentGraph() override;
};

class ShadeFragment : public AFragment {
 public:
  ~ShadeFragment() override;
};

class FragmentList : public Objects::_ArrayList<AFragment*, Objects::RefCountedLifetime<AFragment*>> {
 public:
  ~FragmentList() override;
};

class ABaseImplementation : public Objects::IClone, public Objects::ARefCounted {
 public:
  ~ABaseImplementation() override;
};

class ImplementationList : public Objects::_ArrayList<ABaseImplementation*, Objects::NoLifetime<ABaseImplementation*>> {
 public:
  ~ImplementationList() override;
};

class SourceImplementation : public ABaseImplementation {
 public:
  // One declaration of a shader source. No virtual functions.
  struct Declaration {};

  class SourceList : public Objects::_ArrayList<Objects::UStringA*, Objects::NoLifetime<Objects::UStringA*>> {
   public:
    ~SourceList() override;
  };

  class DeclarationList : public Objects::_ArrayList<Declaration, Objects::NoLifetime<Declaration>> {
   public:
    ~DeclarationList() override;
  };

  ~SourceImplementation() override;
};

// ---- Fragment instances and lights (QelDevices). ----------------------------

// The binding of a constant buffer to its target. No virtual functions.
struct CBInstance {};

class CBInstanceList : public Objects::_ArrayList<CBInstance, Objects::NoLifetime<CBInstance>> {
 public:
  ~CBInstanceList() override;
};

class AFragmentInstanceBase : public Objects::ARefCounted, public Objects::IPlugInObject, public Objects::AAttachable {
 public:
  ~AFragmentInstanceBase() override;
};

class AFragmentInstance : public AFragmentInstanceBase {
 public:
  ~AFragmentInstance() override;
};

class OITInstance : public AFragmentInstance {
 public:
  ~OITInstance() override;
};

class EnvironmentInstance : public AFragmentInstance {
 public:
  ~EnvironmentInstance() override;
};

class AShadower : public AFragmentInstance {
 public:
  ~AShadower() override;
};

class LightInstance : public EnvironmentInstance {
 public:
  ~LightInstance() override;
};

class BasicLightProperties : public Objects::IClone, public Objects::IBaseInterface, public Objects::IDelete {
 public:
  ~BasicLightProperties() override;
};

class LightSet : public Objects::_ArrayList<int, Objects::NoLifetime<int>> {
 public:
  ~LightSet() override;
};

// ---- Graphic schemes (QelDevices). ------------------------------------------

class GraphicScheme : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::AUniqueName,
                      public Objects::IPlugInObject,
                      public Objects::AAttachable {
 public:
  ~GraphicScheme() override;
};

// ---- Sample point sets (QelDevices). ----------------------------------------

// One sample point of type T. No virtual functions.
template <class T>
struct SamplePoint {};

template <class T>
class SamplePointSet : public Objects::IClone, public Objects::ARefCounted {};

template <class T>
class ASamplePointSelector : public Objects::IClone, public Objects::ARefCounted {};

template <class T>
class ASamplePointModifier : public Objects::IClone, public Objects::ARefCounted {};

}  // namespace Qel::Devices

#pragma GCC visibility pop
