// Shared by the main window's headless tests: a working folder with a
// layout and the shipped skin images under a temporary XDG_DATA_HOME,
// devices put into the real store through its report handler, the list's
// rows as text, and the skin frame a button shows.
// Discovery is never started here: RefreshSearch has no worker to send
// through, so nothing leaves the process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/env.h"
#include "discovery/device_info.h"
#include "mainwindow/lanscout_dlg.h"
#include "skin/skin_test_support.h"

namespace mwtest {

// A shipped layout file by its resource name ("150-en.xml").
std::string ShippedLayout(const std::string& name);

// A report of a device as the protocols make it: type 1 (answer) unless
// given.
SearchDeviceInfo Device(const std::string& id, const std::string& ip, const std::string& host,
                        const std::string& product, int type = SEARCH_TYPE_RESPONSE);
// Hands it to the store as a search worker does.
void Report(const SearchDeviceInfo& device);
void Report(const std::string& id, const std::string& ip, const std::string& host, const std::string& product,
            int type = SEARCH_TYPE_RESPONSE);

// The list's rows from the top, each as "host|ip|type".
std::vector<std::string> Rows(CLanscoutDlg& dlg);

// A pixel of a shipped skin image.
COLORREF PicturePixel(const char* name, int x, int y);

// Which frame of the four-frame button strip ButtonMax.png the button
// shows (0 normal, 1 hover, 2 pressed, 3 disabled), or -1.
int ShownButtonFrame(HWND button);

// The headless backend with the common controls, a working folder with
// the English layout (or another) in a temporary XDG_DATA_HOME, and an
// empty store.
class MainWindowTest : public skintest::SkinTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts `layoutFile` into the working folder as WndLayoutInfo.xml.
  void UseLayout(const std::string& layoutFile);
  // Creates the window without a modal run (OnInitDialog runs), lets it
  // paint, and returns its handle.
  HWND Open(CLanscoutDlg& dlg);
  // Moves the virtual clock on by whole countdown ticks and runs the loop.
  void Tick(int ticks = 1);

  std::unique_ptr<testsupport::ScopedEnv> data_;
};

}  // namespace mwtest
