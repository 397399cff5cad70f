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

// The volume monitor of the GVfs client module, which lists the session's
// GVfs mounts, or null when GIO has no GVfs module or GVfs is not reachable
// (no session bus). The other monitors (local disks, phones, cameras) are
// of no interest here and are not started.
GVolumeMonitor* NewGvfsMonitor() {
  GVfs* vfs = g_vfs_get_default();  // also loads GIO's modules
  if (!vfs || std::strcmp(G_OBJECT_TYPE_NAME(vfs), "GDaemonVfs") != 0 || !g_vfs_is_active(vfs)) return nullptr;
  GIOExtensionPoint* point = g_io_extension_point_lookup(G_VOLUME_MONITOR_EXTENSION_POINT_NAME);
  for (GList* l = point ? g_io_extension_point_get_extensions(point) : nullptr; l; l = l->next) {
    GType type = g_io_extension_get_type(static_cast<GIOExtension*>(l->data));
    if (std::strcmp(g_type_name(type), "GDaemonVolumeMonitor") != 0) continue;
    auto* cls = static_cast<GTypeClass*>(g_type_class_ref(type));
    GVolumeMonitorClass* monitorClass = G_VOLUME_MONITOR_CLASS(cls);
    bool supported = !monitorClass->is_supported || monitorClass->is_supported();
    g_type_class_unref(cls);
    return supported ? G_VOLUME_MONITOR(g_object_new(type, nullptr)) : nullptr;
  }
  return nullptr;
}

// The SMB mounts GVfs knows now. The monitor is made afresh with a main
// context of our own, so that its list is read at this moment and none of
// its later signals wait in a context nobody runs.
bool ReadSmbMounts(std::vector<Connection>& out) {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GVolumeMonitor* monitor = NewGvfsMonitor();
  if (monitor) {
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
  return monitor != nullptr;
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
