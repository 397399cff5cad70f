// Global memory blocks (GlobalAlloc/GlobalFree) over the C heap.
#pragma once

#include "platform/kernel/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A fixed block of `bytes` bytes (zero-filled with GMEM_ZEROINIT), aligned
// for any record; null with ERROR_NOT_ENOUGH_MEMORY when there is none.
// Only fixed blocks exist, so the block's address is returned (HGLOBAL
// here is the handle of an embedded resource's data).
LPVOID GlobalAlloc(UINT flags, size_t bytes);
// Frees a block of GlobalAlloc; returns null.
LPVOID GlobalFree(LPVOID block);
