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

class IRenderItem : public Objects::IClone, public Objects::ARefCounted {};

class RenderItem : public IRenderItem {};

class ListOfRenderables : public Objects::_ArrayList<IRenderItem*, Objects::RefCountedLifetime<IRenderItem*>> {};

// ---- Device resources (QelDevices). -----------------------------------------

class ICacheableResource : public Objects::ARefCounted, public Objects::AAttachable {};

class IDeviceResource : public ICacheableResource {};

// ---- Buffers (QelDevices). --------------------------------------------------

class IBuffer : public IDeviceResource {};

// The implementation part shared by the buffers below B.
template <class B>
class BufferImp : public B {};

class AVertexBuffer : public IBuffer {};

class VertexBuffer : public BufferImp<AVertexBuffer> {};

class VertexBufferSet : public AVertexBuffer {};

class AIndexBuffer : public BufferImp<IBuffer> {};

// The device copy of a vertex or index buffer.
class ADeviceBuffer : public Objects::IDelete {};

class VertexDeviceBufferDx9 : public ADeviceBuffer {};
class VertexDeviceBufferDx10 : public ADeviceBuffer {};
class VertexDeviceBufferDx11 : public ADeviceBuffer {};
class IndexDeviceBufferDx9 : public ADeviceBuffer {};
class IndexDeviceBufferDx10 : public ADeviceBuffer {};
class IndexDeviceBufferDx11 : public ADeviceBuffer {};

// ---- Vertex formats (QelDevices). -------------------------------------------

class AVertexFormat : public Objects::IClone,
                      public IDeviceResource,
                      public Objects::IVertexFormat,
                      public Objects::IValueEquals<AVertexFormat> {};

class VertexFormat : public AVertexFormat {};

// ---- Geometry and meshes (QelDevices). --------------------------------------

class IRenderGeom : public Objects::ARefCounted, public Objects::IUniqueName, public Objects::AAttachable {};

class IConsolidateableGeom : public IRenderGeom {};

class SimpleMesh : public Objects::IClone, public IConsolidateableGeom {};

// An instance of a multi-mesh. It answers the mesh accessors of a simple mesh
// itself: it stands beside SimpleMesh below IConsolidateableGeom, not below it.
class GeomInstance : public IConsolidateableGeom {};

class ASplitMesh : public IRenderGeom {};

class LODMesh : public IRenderGeom {};

class MultiMesh : public IDeviceResource {};

// The value types of meshes. No virtual functions.
struct SSubGeom {};
struct MeshBoundVertex {};
struct MeshBinding {};
struct MeshSupplement {};

class ASymbol : public Objects::IClone {};

class ASymbolSet : public Objects::IClone, public IRenderGeom {};

// ---- Textures, targets, swap chains and atlases (QelDevices). ---------------

class IBaseRaster : public IDeviceResource {};

class ATextureDesc : public Objects::IClone {};

class AAtlas : public Objects::IClone, public Objects::ARefCounted, public Objects::AAttachable {};

class ARenderTexture : public IBaseRaster {};

class ASimpleTexture : public ARenderTexture {};

class LODTexture : public ARenderTexture {};

class TextureDx9 : public ASimpleTexture {};
class TextureDx10 : public ASimpleTexture {};
class TextureDx11 : public ASimpleTexture {};

class ATarget : public IBaseRaster {};

class ASwapChain : public ATarget {};

class TargetDx9 : public ATarget {};
class TargetDx10 : public ATarget {};
class TargetDx11 : public ATarget {};

class SwapChainDx9 : public ASwapChain {};
class SwapChainDx10 : public ASwapChain {};
class SwapChainDx11 : public ASwapChain {};

class ACreationParameters : public Objects::IClone, public Objects::AAttachable {};

// ---- Queries (QelDevices). --------------------------------------------------

class ADeviceQuery : public IDeviceResource {};

class QueryDx9 : public ADeviceQuery {};
class QueryDx10 : public ADeviceQuery {};
class QueryDx11 : public ADeviceQuery {};

// ---- Cameras (QelDevices). --------------------------------------------------

class IRenderCamera : public Objects::ARefCounted, public Objects::IUniqueName {};

class ARenderCamera : public Objects::IClone, public IRenderCamera, public Objects::AAttachable {};

// ---- Render states (QelDevices). --------------------------------------------

class IDeviceState : public IDeviceResource {};

class IRenderState : public IDeviceState {};

class ASamplerState : public IRenderState, public Objects::IValueEquals<ASamplerState> {};

class ARasterizerState : public IDeviceState, public Objects::IValueEquals<ARasterizerState> {};

class ADepthStencilState : public IDeviceState, public Objects::IValueEquals<ADepthStencilState> {};

class ABlendState : public IDeviceState, public Objects::IValueEquals<ABlendState> {};

// The states that override those of an effect instance.
class OverrideDeviceState : public Objects::IValueEquals<OverrideDeviceState> {
 public:
  // The overriding states of one kind S. No virtual functions.
  template <class S>
  struct StateBundle {};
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
class ParameterValues : public Objects::IBaseInterface, public Objects::IValueEquals<ParameterValues> {};

class AParameter : public Objects::IClone,
                   public Objects::ARefCounted,
                   public Objects::AUniqueName,
                   public Objects::AFlags,
                   public Objects::ACategory,
                   public Objects::AAttachable {
 public:
  // The type of a parameter's value: a 32-bit code of the device library.
  enum EType : std::int32_t {};
};

class AParameterSet : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::IEnumerable,
                      public Objects::AAttachable {};

class AFragmentParameter : public AParameter {};

class InParameter : public AFragmentParameter {};
class OutParameter : public AFragmentParameter {};
class AliasParameter : public AFragmentParameter {};

class InParameterList : public Objects::_ArrayList<InParameter*, Objects::RefCountedLifetime<InParameter*>> {};

class AParamDesc : public Objects::IClone, public Objects::IUIName, public Objects::AAttachable {};

// ---- Textures of effects (QelDevices). --------------------------------------

class TextureInstance : public Objects::IClone, public Objects::ARefCounted, public Objects::IDisposeResource {};

// ---- Effects and effect instances (QelDevices). -----------------------------

class IRenderEffect : public IDeviceResource {};

class ARenderEffect : public IRenderEffect {};

class ASpecializationEffect : public ARenderEffect {};

class BasicMaterialEffect : public ASpecializationEffect {};
class SolidEffect : public ASpecializationEffect {};

class AFXEffect : public ARenderEffect {};

class FXEffectDx11 : public AFXEffect, public IParameterActivationTarget {};
class FXEffectDx10 : public AFXEffect, public IParameterActivationTarget {};
class FXEffectDx9 : public AFXEffect, public IParameterActivationTarget {};

class IEffectData : public Objects::IClone {};

class NestedEffectData : public IEffectData {};

class EffectInstance : public Objects::IClone,
                       public Objects::ARefCounted,
                       public ITextures,
                       public Objects::IValueEquals<EffectInstance> {};

class ASpecializationEffectInstance : public EffectInstance {};

class BasicMaterialEffectInstance : public ASpecializationEffectInstance {};
class SolidEffectInstance : public ASpecializationEffectInstance {};

// ---- Fragments and shader implementations (QelDevices). ---------------------

class KeywordList : public Objects::_ArrayList<Objects::UString*, Objects::NoLifetime<Objects::UString*>> {};

class FromXmlCallback : public Objects::ARefCounted {};

class AFragment : public Objects::ARefCounted, public Objects::IPlugInObject {};

class AProcFragment : public AFragment {};

class FragmentGraph : public AFragment {};

class ShadeFragment : public AFragment {};

class FragmentList : public Objects::_ArrayList<AFragment*, Objects::RefCountedLifetime<AFragment*>> {};

class ABaseImplementation : public Objects::IClone, public Objects::ARefCounted {};

class ImplementationList : public Objects::_ArrayList<ABaseImplementation*, Objects::NoLifetime<ABaseImplementation*>> {};

class SourceImplementation : public ABaseImplementation {
 public:
  // One declaration of a shader source. No virtual functions.
  struct Declaration {};

  class SourceList : public Objects::_ArrayList<Objects::UStringA*, Objects::NoLifetime<Objects::UStringA*>> {};

  class DeclarationList : public Objects::_ArrayList<Declaration, Objects::NoLifetime<Declaration>> {};
};

// ---- Fragment instances and lights (QelDevices). ----------------------------

// The binding of a constant buffer to its target. No virtual functions.
struct CBInstance {};

class CBInstanceList : public Objects::_ArrayList<CBInstance, Objects::NoLifetime<CBInstance>> {};

class AFragmentInstanceBase : public Objects::ARefCounted, public Objects::IPlugInObject, public Objects::AAttachable {};

class AFragmentInstance : public AFragmentInstanceBase {};

class OITInstance : public AFragmentInstance {};

class EnvironmentInstance : public AFragmentInstance {};

class AShadower : public AFragmentInstance {};

class LightInstance : public EnvironmentInstance {};

class BasicLightProperties : public Objects::IClone, public Objects::IBaseInterface, public Objects::IDelete {};

class LightSet : public Objects::_ArrayList<int, Objects::NoLifetime<int>> {};

// ---- Graphic schemes (QelDevices). ------------------------------------------

class GraphicScheme : public Objects::IClone,
                      public Objects::ARefCounted,
                      public Objects::AUniqueName,
                      public Objects::IPlugInObject,
                      public Objects::AAttachable {};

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
