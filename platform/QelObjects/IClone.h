// Stands in for the foundation library's IClone, the base of every container
// and of many classes of the object model. Containers rely only on its vtable
// pointer being their first field.
#pragma once

#pragma GCC visibility push(default)

namespace Qel::Objects {

class IClone {
 public:
  IClone();
  virtual ~IClone();
  // A heap copy of the object. IClone itself cannot copy an object whose
  // class it does not know and answers null; every container overrides it.
  virtual IClone* Clone() const;

 protected:
  IClone(const IClone&) = default;
  IClone& operator=(const IClone&) = default;
};

}  // namespace Qel::Objects

#pragma GCC visibility pop
