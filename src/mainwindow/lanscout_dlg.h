// CLanscoutDlg: the program's only window. A borderless, skinned dialog on
// the empty template 201 whose look and controls all come from the layout
// file (dialog 201, look "Standard"): the layout frame creates every control
// through its factory, and the window binds six of them by id (the device
// list, the wait notice and four buttons). It shows what the device store
// holds, searches again on Refresh with a ten-second countdown, and offers
// Log In and My Storage on the selected row.
//
// The class is spread over three sources, one per subject:
//   lanscout_dlg.cc   the window: construction, start-up, layout hooks,
//                     painting, control states, countdown, message table
//   device_list.cc    the device list: header, fill, per-tick update,
//                     selection, click and double-click
//   actions.cc        Log In, Refresh and My Storage
//   notices.cc        the countdown line fitted to the wait notice, and
//                     the empty list's explanation of a search that found
//                     nothing
//
// How a click gets here: the platform turns the X event into WM_LBUTTONUP
// on the skinned button, the button sends its parent WM_COMMAND/BN_CLICKED
// with its id, and OnCommand finds the id in kCommandTable and runs the
// named handler (OnLogIn, OnRefresh, ...). List clicks arrive the same way
// as WM_NOTIFY (kNotifyTable); a second instance's WM_BRING_TO_FRONT goes
// through kMessageTable. Paint, timer and drag icon are the platform's own
// virtual handlers.
//
// The keyboard: the device list and the four buttons are the window's tab
// stops, in the order list, Log In, Refresh, My Storage, close (their
// z-order, which the platform's dialog keyboard walks); disabled ones are
// skipped and never keep the focus (it goes back to the list). The list
// has the focus at start. Tab and Shift+Tab move it, Space or Enter press
// the focused button, the arrow keys select rows (the first Down the top
// row), Enter elsewhere opens the selected row as a double-click does and
// never ends the window; Escape closes it.
#pragma once

#include <cstdint>
#include <string>

#include "discovery/search_diagnosis.h"
#include "platform/controls/commctrl.h"
#include "skin/basic_window.h"
#include "skin/buttons.h"
#include "skin/lists.h"

// The window's title, which a second instance looks the window up by.
#define LANSCOUT_WINDOW_TITLE L"Voyalink"
// Sent by a second instance with both parameters 0: come to the front.
#define WM_BRING_TO_FRONT (WM_USER + 100)

// The empty dialog template the window is made from.
#define IDD_LANSCOUT_DIALOG 201
// The application icon (icon group resource).
#define IDR_MAINFRAME 128

// Control ids of the layouts.
#define IDC_LOGO 2101
#define IDC_TITLE 2102
#define IDC_CLOSE 2103
#define IDC_LIST_TITLE 2104
#define IDC_DEVICE_LIST 2105
#define IDC_WAIT_NOTICE 2106
#define IDC_LOG_IN 2107
#define IDC_REFRESH 2108
#define IDC_MY_STORAGE 2109

// The search countdown: a one-second timer, ten ticks.
#define IDT_SEARCH_COUNTDOWN 1
constexpr UINT kCountdownPeriodMs = 1000;
constexpr int32_t kCountdownTicks = 10;

// The layout the window loads, relative to the shared shell folder, and
// its dialog and look.
#define LANSCOUT_LAYOUT_DIALOG_ID 201
#define LANSCOUT_LAYOUT_SECTION L"Standard"

// What the window's controls show and allow (SetControlState).
enum ControlState {
  CS_READY = 0,         // start-up: no notice, Close and Refresh enabled
  CS_SEARCHING = 1,     // notice shown, Log In, Refresh, My Storage disabled
  CS_SEARCH_DONE = 2,   // notice hidden, Refresh enabled
  CS_ROW_SELECTED = 3,  // Log In and My Storage enabled
  CS_NO_SELECTION = 4,  // Log In and My Storage disabled
};

// Registers dialog template 201: no controls, a visible popup with the
// shell font (9-point "MS Shell Dlg") and a taskbar button, 320 x 200
// dialog units. Done by the window's constructor; registering again
// replaces it with the same.
void RegisterLanscoutDialogTemplate();

// What screen readers call the close button (it has no caption), in the
// language of a language index (English for those it does not know).
LPCWSTR CloseButtonName(int languageIndex);

class CLanscoutDlg : public CBasicNoneBorderDlg {
 public:
  CLanscoutDlg();
  ~CLanscoutDlg() override;

  // ---- the window (lanscout_dlg.cc) ----
  // Loads the layout, binds the controls, sets the title "Voyalink", sets
  // up and fills the list, rounds the corners and starts the first search.
  BOOL OnInitDialog() override;
  // The window's skin, then the background under each button and label
  // handed to that control.
  void DrawDialog(CDC* dc) override;
  // The template has no controls: every control comes from the factory.
  void CreateLayoutCtrls() override;
  // Binds the six working controls by id.
  void OnLayoutCtrlsCreated() override;
  // True only when all six are bound.
  bool IsLayoutReady() override;

  void SetControlState(int state);
  // CS_ROW_SELECTED or CS_NO_SELECTION, as the list's selection is.
  void ShowSelectionState();
  // The tab stops in their order: list, Log In, Refresh, My Storage, close.
  void SetupFocusOrder();
  // For screen readers: the close button's name, the wait notice as a
  // status text, the logo left out.
  void SetupAccessibleNames();
  // "<SEARCH_DEVICE_WATI_TIME_WARNING> <seconds>s..." into the wait notice.
  void ShowCountdown(int seconds);
  // Sets the wait notice's text (looked up by id each time) and repaints it.
  void SetNoticeText(const std::wstring& text);

  // ---- the notices (notices.cc) ----
  // "<warning> <seconds>s..." cut with an ellipsis so that it fits the wait
  // notice on one line with its countdown.
  std::wstring FitCountdownNotice(const std::wstring& warning, int seconds);
  // At the end of a countdown that left the list empty: the explanation of
  // why, drawn in the list's empty area until the next Refresh.
  void ExplainEmptyList();
  void ClearEmptyListText();

  // ---- the device list (device_list.cc) ----
  void SetupDeviceListHeader();
  // Empties the list and lists every stored device, the last stored on top.
  void FillDeviceList();
  // Adds a row at the top for every stored device whose address the list
  // does not show yet (or fills an empty list).
  void UpdateDeviceList();
  // The first selected row, or -1.
  int GetSelectedRow();

  // ---- the actions (actions.cc) ----
  void OnLogIn();
  void OnRefresh();
  void OnMyStorage();
  // Sends the search pass that is due `second` seconds into the countdown,
  // if one is (SearchPassDue); the store and the list keep what was found.
  void RepeatSearchPass(int second);

  // Members, in this order.
  HICON m_hIcon = nullptr;
  CStandardListCtrl* m_pDeviceList = nullptr;
  CBasicCtrl* m_pWaitNotice = nullptr;
  CBasicButton* m_pCloseButton = nullptr;
  CBasicButton* m_pRefreshButton = nullptr;
  CBasicButton* m_pLogInButton = nullptr;
  CBasicButton* m_pMyStorageButton = nullptr;
  // Tick counter of the countdown: 1 when none runs, 1..10 while one runs.
  int32_t m_countdown = 1;
  // What the empty list shows after a search that found nothing; empty
  // during a search and whenever rows are shown.
  std::wstring m_emptyListText;

 protected:
  // The folder of the window's own skin images (the region bitmap, the
  // header's images): the working folder's Picture folder. A preview of a
  // layout in another folder names its own.
  virtual std::wstring PictureFolder() const;
  // What discovery knows about the search that just ended (a test or a
  // preview gives its own).
  virtual SearchFacts SearchFactsNow();

  // The message table.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  HCURSOR OnQueryDragIcon() override;
  void OnTimer(UINT_PTR id) override;

  // Enter that no button took: opens the selected row (Log In); the window
  // stays.
  void OnOK() override;

  // Handlers.
  void OnCloseButton();
  LRESULT OnBringToFront(WPARAM wParam, LPARAM lParam);
  void OnListClick(NMHDR* notify, LRESULT* result);
  void OnListDoubleClick(NMHDR* notify, LRESULT* result);
  void OnListSelectionChanged(NMHDR* notify, LRESULT* result);
  void OnListEmptyMarkup(NMHDR* notify, LRESULT* result);

 private:
  struct CommandEntry {
    UINT id;
    void (CLanscoutDlg::*handler)();
  };
  struct NotifyEntry {
    UINT id;
    UINT code;
    void (CLanscoutDlg::*handler)(NMHDR*, LRESULT*);
  };
  struct MessageEntry {
    UINT message;
    LRESULT (CLanscoutDlg::*handler)(WPARAM, LPARAM);
  };
  static const CommandEntry kCommandTable[];
  static const NotifyEntry kNotifyTable[];
  static const MessageEntry kMessageTable[];

  void OnCountdownTick();
  void EndCountdown();
  // A control state may disable the focused button: the list takes the
  // focus then, so that it stays in sight.
  void KeepFocusInSight();
};
