/*
 * Global memory blocks straight from malloc or calloc.
 */
#include "platform/kernel/memory.h"

#include <cstdlib>

LPVOID GlobalAlloc(UINT flags, size_t bytes) {
  // A size of 0 still gets a one-byte block, so success is never null.
  void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

LPVOID GlobalFree(LPVOID block) {
  std::free(block);
  return nullptr;
}
