// The entry points of the second test module, a shared library that the
// test program loads with dlopen. It compiles the same class hierarchy
// templates and test walkers as the program, with static pointers of its
// own, and shares the program's registry through QelDebugUtil. Its entry
// points have C names, found with dlsym; these are their types.
#pragma once

#include "hierarchy/TestHierarchy.h"

// The module's own static pointers to the process-wide objects.
using QduModuleObject = void* (*)();
// Registers Truck under Vehicle, after the entries that the program
// registered at load.
using QduModuleRegister = void (*)();
// The module's dispatch through Boat.
using QduModuleWalk = void (*)(QduTest::Boat*, Qel::Utilities::RecordMemory*);
// The module's dispatch through Shell.
using QduModuleShellWalk = void (*)(QduTest::Shell*, Qel::Utilities::RecordMemory*);
