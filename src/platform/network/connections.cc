// Connected network resources: the session's GVfs SMB mounts, read through
// GIO's volume monitor.
#include <gio/gio.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/textconv.h"
#include "platform/network/netresource.h"
#include "platform/network/winnetwk.h"

namespace {

using Connection = platform::ConnectionEntry;

struct Enumeration {
  std::vector<Connection> entries;
  size_t next = 0;
};

// True when GIO reaches the session's GVfs daemons (its default file
// system is the GVfs client, which needs the session bus).
bool GvfsActive() {
  GVfs* vfs = g_vfs_get_default();
  return vfs && std::strcmp(G_OBJECT_TYPE_NAME(vfs), "GDaemonVfs") == 0 && g_vfs_is_active(vfs);
}

// The SMB mounts the volume monitor knows now. The monitor is made afresh
// with a main context of our own, so that its list is read at this moment
// and none of its later signals wait in a context nobody runs.
bool ReadSmbMounts(std::vector<Connection>& out) {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  bool ok = GvfsActive();
  if (ok) {
    GVolumeMonitor* monitor = g_volume_monitor_get();
    GList* mounts = g_volume_monitor_get_mounts(monitor);
    for (GList* l = mounts; l; l = l->next) {
      GMount* mount = G_MOUNT(l->data);
      GFile* root = g_mount_get_root(mount);
      char* uri = root ? g_file_get_uri(root) : nullptr;
      if (uri && g_ascii_strncasecmp(uri, "smb://", 6) == 0) {
        char* name = g_mount_get_name(mount);
        out.push_back({Utf8ToWide(uri), Utf8ToWide(name ? name : "")});
        g_free(name);
      }
      g_free(uri);
      if (root) g_object_unref(root);
    }
    g_list_free_full(mounts, g_object_unref);
    g_object_unref(monitor);
  }
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return ok;
}

}  // namespace

DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD, LPNETRESOURCEW, LPHANDLE handle) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  *handle = nullptr;
  if (scope != RESOURCE_CONNECTED) return ERROR_NOT_SUPPORTED;
  auto* e = new Enumeration;
  if (!ReadSmbMounts(e->entries)) {
    delete e;
    return ERROR_NO_NETWORK;
  }
  if (type != RESOURCETYPE_ANY && type != RESOURCETYPE_DISK) e->entries.clear();
  *handle = reinterpret_cast<HANDLE>(e);
  return NO_ERROR;
}

DWORD WNetEnumResourceW(HANDLE handle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize) {
  auto* e = reinterpret_cast<Enumeration*>(handle);
  if (!e) return ERROR_INVALID_HANDLE;
  return platform::PackNetResources(e->entries, e->next, count, buffer, bufferSize);
}

DWORD WNetCloseEnum(HANDLE handle) {
  auto* e = reinterpret_cast<Enumeration*>(handle);
  if (!e) return ERROR_INVALID_HANDLE;
  delete e;
  return NO_ERROR;
}
