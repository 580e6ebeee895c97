// Member tables of the foundation library's object-model types, in the order
// of walkers/objects/Walked.def. None of them adds to the size of its object:
// every object of these types is recorded with its static size.
#include "QelDevices/Services.h"
#include "walkers/ElementBuffer.h"
#include "walkers/Walkers.h"

namespace Qel::Utilities {

using namespace Qel::Objects;

// ---- Attachments, and the types that walk their attachable part. ------------

// The chain is followed in full at every walk of the part, so an attachment
// met before counts one more reference and the chain goes on behind it. The
// link is read after the attachment's walk.
QDU_MEMBER_TABLE(Qel::Objects::AAttachable) {
  for (Attachment* attachment = object->Attachments(); attachment; attachment = attachment->mNext) {
    WalkByDynamicType<Attachment>(attachment, recorder);
  }
}

// The data, by the two low bits of the kind word; kinds 0 and 3 hold nothing
// that is followed.
QDU_MEMBER_TABLE(Qel::Objects::Attachment) {
  switch (object->mKind & Attachment::kKindBits) {
    case Attachment::kRefCountedData:
      WalkByDynamicType<ARefCounted>(object->RefCountedData(), recorder);
      break;
    case Attachment::kDeleteData:
      WalkByDynamicType<IDelete>(object->IDeleteData(), recorder);
      break;
    default:
      break;
  }
}

QDU_MEMBER_TABLE(Qel::Objects::ISpatialNode) { WalkBasePart<AAttachable>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Objects::ISampleGenerator) { WalkBasePart<AAttachable>(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Objects::ASampleGenerator) {
  WalkBasePart<AAttachable>(object, recorder, size);
  WalkByDynamicType<ARandomGenerator>(object->RandomGenerator(), recorder);
}

QDU_MEMBER_TABLE(Qel::Objects::ALocale) { WalkByDynamicType<ALocaleStrategy>(object->Strategy(), recorder); }

// ---- Primitives. ------------------------------------------------------------

QDU_MEMBER_TABLE(Qel::Objects::APrimitive) { WalkByDynamicType<APrimitive>(object->Source(), recorder); }

// Points, curves and surfaces: their primitive part.
QDU_MEMBER_TABLE(Qel::Objects::Point<float>) { WalkBasePart<APrimitive>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Point<double>) { WalkBasePart<APrimitive>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Curve<float>) { WalkBasePart<APrimitive>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Curve<double>) { WalkBasePart<APrimitive>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Surface<float>) { WalkBasePart<APrimitive>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Surface<double>) { WalkBasePart<APrimitive>(object, recorder, size); }

// Circles and arcs: their curve part; bounded planes: their surface part.
QDU_MEMBER_TABLE(Qel::Objects::Circle<float>) { WalkBasePart<Curve<float>>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Circle<double>) { WalkBasePart<Curve<double>>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::CircleArc<float>) { WalkBasePart<Curve<float>>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::CircleArc<double>) { WalkBasePart<Curve<double>>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::BoundedPlane<float>) { WalkBasePart<Surface<float>>(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::BoundedPlane<double>) { WalkBasePart<Surface<double>>(object, recorder, size); }

// Its curve part, then the buffer of its vertex list (plain values: the
// buffer alone).
template <class T>
void PolylineMembers(Polyline<T>* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<Curve<T>>(object, recorder, size);
  WalkListBuffer(object->Vertices(), recorder);
}
QDU_MEMBER_TABLE(Qel::Objects::Polyline<float>) { PolylineMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Polyline<double>) { PolylineMembers(object, recorder, size); }

// Its primitive part, then its point list: the points are parts of the
// buffer, each walked as a point, and the buffer is recorded after them.
template <class T>
void PointArrayMembers(PointArray<T>* object, RecordMemory* recorder, std::uint64_t& size) {
  WalkBasePart<APrimitive>(object, recorder, size);
  const _ArrayList<Point<T>, NoLifetime<Point<T>>>& points = *object;
  WalkListBuffer(points, recorder);
}
QDU_MEMBER_TABLE(Qel::Objects::PointArray<float>) { PointArrayMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::PointArray<double>) { PointArrayMembers(object, recorder, size); }

QDU_MEMBER_TABLE(Qel::Objects::APrimitiveContext) { WalkByDynamicType<APrimitive>(object->Primitive(), recorder); }

// Its own primitive; its iterator part walks nothing.
QDU_MEMBER_TABLE(Qel::Objects::SinglePrimitiveIterator) {
  WalkByDynamicType<APrimitive>(object->Primitive(), recorder);
}

// ---- Images and plane sets. -------------------------------------------------

template <class T>
void ImageMembers(Image<T>* object, RecordMemory* recorder, std::uint64_t&) {
  WalkByDynamicType<Curve<T>>(object->CurveModel(), recorder);
  WalkByDynamicType<Surface<T>>(object->SurfaceModel(), recorder);
  WalkByDynamicType<ImageAttribute>(object->ImageAttr(), recorder);
}
QDU_MEMBER_TABLE(Qel::Objects::Image<float>) { ImageMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::Image<double>) { ImageMembers(object, recorder, size); }

namespace {

// How many planes a device plane set holds, as the first virtual device's
// plane-count source says. With no virtual device, or a device without a
// source, there is no count to ask for: 0, rather than a read past the end of
// the empty list or a call through null.
std::int32_t DevicePlaneCount() {
  Qel::Devices::AVirtualDevice* first = Qel::Devices::Sys::VirtualDevices().GetAt(0);
  Qel::Devices::APlaneCountSource* source = first ? first->PlaneCountSource() : nullptr;
  return source ? source->DevicePlaneCount(0) : 0;
}

}  // namespace

// The device planes, one buffer under the name of XPlane<float>* for sets of
// either precision, with the device's count of planes; the count is asked
// first, whether or not the set has planes. Nothing is pushed.
template <class T>
void XPlaneSetMembers(XPlaneSet<T>* object, RecordMemory* recorder, std::uint64_t&) {
  const std::int32_t count = DevicePlaneCount();
  RecordArray(recorder, object->DevicePlanes(), BufferBytes(count, sizeof(XPlane<float>)));
}
QDU_MEMBER_TABLE(Qel::Objects::XPlaneSet<float>) { XPlaneSetMembers(object, recorder, size); }
QDU_MEMBER_TABLE(Qel::Objects::XPlaneSet<double>) { XPlaneSetMembers(object, recorder, size); }

// ---- Types whose walk follows nothing: Walk records the object alone. -------

QDU_MEMBER_TABLE(Qel::Objects::IClone) {}
QDU_MEMBER_TABLE(Qel::Objects::IBaseInterface) {}
QDU_MEMBER_TABLE(Qel::Objects::IDisposeResource) {}
QDU_MEMBER_TABLE(Qel::Objects::IUniqueName) {}
QDU_MEMBER_TABLE(Qel::Objects::IDelete) {}
QDU_MEMBER_TABLE(Qel::Objects::ARefCounted) {}
QDU_MEMBER_TABLE(Qel::Objects::AUniqueName) {}
QDU_MEMBER_TABLE(Qel::Objects::AFlags) {}
QDU_MEMBER_TABLE(Qel::Objects::ACategory) {}
QDU_MEMBER_TABLE(Qel::Objects::ICategory) {}
QDU_MEMBER_TABLE(Qel::Objects::IUIName) {}
QDU_MEMBER_TABLE(Qel::Objects::IEnumerable) {}
QDU_MEMBER_TABLE(Qel::Objects::IPlugInObject) {}
QDU_MEMBER_TABLE(Qel::Objects::IVertexFormat) {}
QDU_MEMBER_TABLE(Qel::Objects::APageableData) {}
QDU_MEMBER_TABLE(Qel::Objects::APlaneSetBase) {}
QDU_MEMBER_TABLE(Qel::Objects::APrimitiveIterator) {}
QDU_MEMBER_TABLE(Qel::Objects::ImageAttribute) {}
QDU_MEMBER_TABLE(Qel::Objects::IWorld) {}
QDU_MEMBER_TABLE(Qel::Objects::IWorldIterator) {}
QDU_MEMBER_TABLE(Qel::Objects::ALocaleStrategy) {}
QDU_MEMBER_TABLE(Qel::Objects::ARandomGenerator) {}
QDU_MEMBER_TABLE(Qel::Objects::SharedMatrix) {}
QDU_MEMBER_TABLE(Qel::Objects::HeapOperators) {}
QDU_MEMBER_TABLE(Qel::mat4<double>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::EffectInstance>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::ParameterValues>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::ASamplerState>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::AVertexFormat>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::OverrideDeviceState>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::ARasterizerState>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::ADepthStencilState>) {}
QDU_MEMBER_TABLE(Qel::Objects::IValueEquals<Qel::Devices::ABlendState>) {}

}  // namespace Qel::Utilities
