// Demo host: builds a small scene of the foundation library's objects, walks
// it from its root with the library's exported walker and prints the table
// report of what the walk recorded. With --browse it opens the scene browser
// on a small world instead, until its window is closed.
#include <cstdio>
#include <vector>

#include "Browse.h"
#include "BrowseWorld.h"
#include "QelDevices/Services.h"
#include "walkers/Walkers.h"

namespace O = Qel::Objects;
using Qel::Utilities::RecordMemory;
using Qel::Utilities::WalkObjectImpl;

int main(int argc, char** argv) {
  if (QduDemo::BrowseRequested(argc, argv)) return QduDemo::BrowseSmallWorld();

  // The device that plane sets take their plane count from.
  Qel::Devices::VirtualDevice device(6);
  Qel::Devices::Sys::VirtualDevices().Add(&device);

  // Two images over circles that lie on one bounded plane.
  O::BoundedPlane<float> plane;
  O::Circle<float> circles[2];
  O::ImageAttribute attributes[2];
  O::Image<float> images[2];
  for (int i = 0; i < 2; ++i) {
    circles[i].SetSource(&plane);
    images[i].SetCurveModel(&circles[i]);
    images[i].SetSurfaceModel(&plane);
    images[i].SetImageAttr(&attributes[i]);
  }

  // A primitive context about an array of points on a polyline.
  O::Polyline<double> polyline;
  polyline.Vertices().SetCapacity(4);
  for (int v = 0; v < 4; ++v) polyline.Vertices().Add({double(v), 0, 0});
  O::PointArray<double> points;
  points.SetCapacity(8);
  for (int i = 0; i < 3; ++i) {
    O::Point<double> point({double(i), 1, 0});
    point.SetSource(&polyline);
    points.Add(point);
  }
  O::APrimitiveContext context;
  context.SetPrimitive(&points);

  // Clip planes in device form, a shared matrix and a locale strategy.
  std::vector<O::XPlane<float>> devicePlanes(6);
  O::XPlaneSet<float> clipPlanes;
  clipPlanes.SetDevicePlanes(devicePlanes.data());
  O::SharedMatrix matrix;
  O::ALocaleStrategy strategy;

  // The root: a sample generator carrying all of it as attachments.
  O::ARandomGenerator random;
  O::ASampleGenerator root;
  root.SetRandomGenerator(&random);
  std::vector<O::Attachment> attachments = {
      O::Attachment(&images[0]), O::Attachment(&images[1]), O::Attachment(&context),
      O::Attachment(&clipPlanes), O::Attachment(&matrix), O::Attachment(static_cast<O::IDelete*>(&strategy)),
  };
  for (auto& attachment : attachments) root.AddAttachment(&attachment);

  RecordMemory recorder;
  WalkObjectImpl<O::ASampleGenerator>::DefaultWalker.Walk(&root, &recorder);
  std::fputs(recorder.GetResults().GetBuffer(), stdout);

  Qel::Devices::Sys::VirtualDevices().SetCapacity(0);
  return 0;
}
