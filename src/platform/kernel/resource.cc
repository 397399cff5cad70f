/*
 * Looks resources up in the linked table; a found table entry doubles as the HRSRC and the
 * HGLOBAL, so loading and locking only pass it along.
 */
#include "platform/kernel/resource.h"

#include <cwchar>

#include "platform/kernel/resource_table.h"

HMODULE AfxGetResourceHandle() { return nullptr; }

HMODULE AfxFindResourceHandle(LPCWSTR, LPCWSTR) { return nullptr; }

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  // Only an integer name with a string type can match; anything else reports the name as not
  // found.
  if (!name || !type || !IS_INTRESOURCE(name) || IS_INTRESOURCE(type)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  bool typeSeen = false;
  for (size_t i = 0;; ++i) {
    const platform::ResourceEntry* e = platform::EmbeddedResourceAt(i);
    if (!e) break;
    if (std::wcscmp(e->type, type) != 0) continue;
    typeSeen = true;
    if (e->id == id) return e;
  }
  // No entry of the type gives ERROR_RESOURCE_TYPE_NOT_FOUND; entries of the type but none with
  // the id give the name error.
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return resource;
}

LPVOID LockResource(HGLOBAL loaded) {
  return loaded ? const_cast<unsigned char*>(loaded->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(resource->size) : 0;
}
