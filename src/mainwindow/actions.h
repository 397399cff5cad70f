// The window's device actions on the selected row: Log In opens the
// device's web page in the browser, Refresh forgets the devices found so
// far and searches again with the countdown, My Storage clears what an
// earlier visit left behind and opens the device's share (my_storage.h).
// The handlers are members of CLanscoutDlg (lanscout_dlg.h); what they
// hand to the desktop is here.
#pragma once

#include <string>

// The address Log In opens for a row's IP text: "http://" followed by the
// text, nothing added (no port, no path, no trailing slash).
std::wstring DevicePageAddress(const std::wstring& ip);

// Asks the desktop to open the device's web page (xdg-open, not waited
// for); a missing browser or handler goes unnoticed.
void OpenDevicePage(const std::wstring& ip);
