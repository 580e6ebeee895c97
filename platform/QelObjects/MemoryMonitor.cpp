#include "QelObjects/MemoryMonitor.h"

namespace Qel::Objects {

AMemoryMonitor::~AMemoryMonitor() = default;

MemoryMonitor& ObjModel::DefaultMemoryMonitor() {
  static MemoryMonitor* monitor = new MemoryMonitor;  // lives until the process ends
  return *monitor;
}

AMemoryMonitor* ObjModel::mMemoryMonitor = &ObjModel::DefaultMemoryMonitor();

}  // namespace Qel::Objects
