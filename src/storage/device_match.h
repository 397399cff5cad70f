// Whether a remote name or a window text belongs to one device, by its
// address. The host is compared whole: the device at 10.0.0.1 owns
// "smb://10.0.0.1/public/" but not "smb://10.0.0.12/public/" nor
// "//110.0.0.1/share", so My Storage never touches another device's mounts
// or windows.
#pragma once

#include <string>

// The host part of a remote name, or "" when it names none:
//   "smb://[domain;user@]host[:port]/share/..."  (any "scheme://")
//   "//host/share", "\\host\share"
//   a GVfs mount name or FUSE path with "server=host[,...]"
// An IPv6 host in brackets comes without them.
std::wstring RemoteNameHost(const std::wstring& remote);

// True when the remote name's host is `address` (ASCII letter case aside).
// An empty address matches nothing.
bool RemoteNameIsOnHost(const std::wstring& remote, const std::wstring& address);

// True when `text` shows `address` as a whole: an occurrence with no
// letter, digit or dot right before or after it ("public on 10.0.0.1",
// "smb://10.0.0.1/", "\\10.0.0.1\share", "10.0.0.1:445"; not "10.0.0.12"
// nor "110.0.0.1"). An empty address matches nothing.
bool TextShowsAddress(const std::wstring& text, const std::wstring& address);

// The address of a device path ("\\10.0.0.1" gives "10.0.0.1").
std::wstring DevicePathAddress(const std::wstring& devicePath);
