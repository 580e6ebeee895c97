// Stands in for the foundation library's IClone, the base of every container.
// Containers rely only on its vtable pointer being their first field.
#pragma once

#pragma GCC visibility push(default)

namespace Qel::Objects {

class IClone {
 public:
  IClone();
  virtual ~IClone();
  virtual IClone* Clone() const = 0;

 protected:
  IClone(const IClone&) = default;
  IClone& operator=(const IClone&) = default;
};

}  // namespace Qel::Objects

#pragma GCC visibility pop
