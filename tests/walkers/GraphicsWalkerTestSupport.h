// What the graphics walkers' tests share: they start like the container
// walkers' tests, with no tracer visits noted and a recorder of their own.
#pragma once

#include "walkers/ContainerWalkerTestSupport.h"

namespace QduTest {

using GraphicsWalkTest = ContainerWalkTest;

}  // namespace QduTest
