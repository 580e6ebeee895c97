// The one visibility macro of QelDebugUtil. The library is built with hidden
// symbols; every class or function that a host may call is marked QDU_EXPORT.
#pragma once

#define QDU_EXPORT __attribute__((visibility("default")))
