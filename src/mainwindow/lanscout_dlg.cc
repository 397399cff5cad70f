#include "mainwindow/lanscout_dlg.h"

#include "support/language.h"
#include "support/workfolder.h"
#include "platform/ui/accessibility.h"
#include "platform/kernel/app.h"
#include "platform/kernel/resource.h"
#include "skin/drawing.h"

namespace {

// How a state changes one control: shown or enabled (kOn), hidden or
// disabled (kOff), or left as it is.
enum Change : int8_t { kKeep, kOn, kOff };

// The control states, one row per state, the columns in the order in which
// they are applied.
struct ControlStateRow {
  Change notice, close, logIn, refresh, myStorage;
};
const ControlStateRow kControlStates[] = {
    /* CS_READY        */ {kOff, kOn, kOff, kOn, kOff},
    /* CS_SEARCHING    */ {kOn, kKeep, kOff, kOff, kOff},
    /* CS_SEARCH_DONE  */ {kOff, kKeep, kKeep, kOn, kKeep},
    /* CS_ROW_SELECTED */ {kKeep, kKeep, kOn, kKeep, kOn},
    /* CS_NO_SELECTION */ {kKeep, kKeep, kOff, kKeep, kOff},
};

void ShowIf(CWnd* wnd, Change change) {
  if (change != kKeep && wnd) wnd->ShowWindow(change == kOn ? SW_SHOW : SW_HIDE);
}

void EnableIf(CWnd* wnd, Change change) {
  if (change != kKeep && wnd) wnd->EnableWindow(change == kOn);
}

}  // namespace

LPCWSTR CloseButtonName(int languageIndex) {
  switch (languageIndex) {
    case LANGUAGE_CHINESE_SIMPLIFIED: return L"\u5173\u95ed";
    case LANGUAGE_CHINESE_TRADITIONAL: return L"\u95dc\u9589";
    case LANGUAGE_JAPANESE: return L"\u9589\u3058\u308b";
    case LANGUAGE_GERMAN: return L"Schlie\u00dfen";
    case LANGUAGE_FRENCH: return L"Fermer";
    case LANGUAGE_RUSSIAN: return L"\u0417\u0430\u043a\u0440\u044b\u0442\u044c";
    case LANGUAGE_KOREAN: return L"\ub2eb\uae30";
    case LANGUAGE_PORTUGUESE: return L"Fechar";
    case LANGUAGE_SPANISH: return L"Cerrar";
    case LANGUAGE_ITALIAN: return L"Chiudi";
    case LANGUAGE_DUTCH: return L"Sluiten";
    case LANGUAGE_POLISH: return L"Zamknij";
    default: return L"Close";
  }
}

void RegisterLanscoutDialogTemplate() {
  DLGTEMPLATE_DESC desc{};
  desc.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_SHELLFONT;
  desc.exStyle = WS_EX_APPWINDOW;
  desc.cx = 320;
  desc.cy = 200;
  desc.pointSize = 9;
  desc.faceName = L"MS Shell Dlg";
  platform::RegisterDialogTemplate(IDD_LANSCOUT_DIALOG, desc);
}

// ---- the message table ------------------------------------------------------------------

const CLanscoutDlg::CommandEntry CLanscoutDlg::kCommandTable[] = {
    {IDC_CLOSE, &CLanscoutDlg::OnCloseButton},
    {IDC_LOG_IN, &CLanscoutDlg::OnLogIn},
    {IDC_REFRESH, &CLanscoutDlg::OnRefresh},
    {IDC_MY_STORAGE, &CLanscoutDlg::OnMyStorage},
};

const CLanscoutDlg::NotifyEntry CLanscoutDlg::kNotifyTable[] = {
    {IDC_DEVICE_LIST, static_cast<UINT>(NM_CLICK), &CLanscoutDlg::OnListClick},
    {IDC_DEVICE_LIST, static_cast<UINT>(NM_DBLCLK), &CLanscoutDlg::OnListDoubleClick},
    {IDC_DEVICE_LIST, static_cast<UINT>(LVN_ITEMCHANGED), &CLanscoutDlg::OnListSelectionChanged},
    {IDC_DEVICE_LIST, static_cast<UINT>(LVN_GETEMPTYMARKUP), &CLanscoutDlg::OnListEmptyMarkup},
};

const CLanscoutDlg::MessageEntry CLanscoutDlg::kMessageTable[] = {
    {WM_BRING_TO_FRONT, &CLanscoutDlg::OnBringToFront},
};

BOOL CLanscoutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    for (const CommandEntry& entry : kCommandTable) {
      if (entry.id == LOWORD(wParam)) {
        (this->*entry.handler)();
        return TRUE;
      }
    }
  }
  return CBasicNoneBorderDlg::OnCommand(wParam, lParam);  // IDOK and IDCANCEL end the run
}

BOOL CLanscoutDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* notify = reinterpret_cast<NMHDR*>(lParam);
  if (notify) {
    for (const NotifyEntry& entry : kNotifyTable) {
      if (entry.id == notify->idFrom && entry.code == notify->code) {
        (this->*entry.handler)(notify, result);
        return TRUE;
      }
    }
  }
  return CBasicNoneBorderDlg::OnNotify(wParam, lParam, result);
}

LRESULT CLanscoutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  for (const MessageEntry& entry : kMessageTable)
    if (entry.message == message) return (this->*entry.handler)(wParam, lParam);
  return CBasicNoneBorderDlg::WindowProc(message, wParam, lParam);
}

// ---- construction and start-up ------------------------------------------------------------

CLanscoutDlg::CLanscoutDlg() : CBasicNoneBorderDlg(IDD_LANSCOUT_DIALOG) {
  RegisterLanscoutDialogTemplate();
  m_countdown = 1;
  m_hIcon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  SetRegionBitmapPath(GetPictureFolderPath() + L"\\SearchDevice_BlackGround.bmp");
}

CLanscoutDlg::~CLanscoutDlg() {
  // The window goes before the icon it shows.
  if (m_hWnd) DestroyWindow();
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

std::wstring CLanscoutDlg::PictureFolder() const { return GetPictureFolderPath(); }

BOOL CLanscoutDlg::OnInitDialog() {
  CBasicNoneBorderDlg::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  LoadLayout(std::wstring(WORK_FOLDER_NAME) + LAYOUT_FILE_NAME, LANSCOUT_LAYOUT_DIALOG_ID, LANSCOUT_LAYOUT_SECTION);
  SetControlState(CS_READY);
  SetWindowText(LANSCOUT_WINDOW_TITLE);
  SetupDeviceListHeader();
  FillDeviceList();
  SetRoundRegion();
  OnRefresh();
  return TRUE;
}

void CLanscoutDlg::CreateLayoutCtrls() {
  CBasicLayoutFrame::CreateLayoutCtrls();  // releases what an earlier build made
  CreateAllLayoutCtrls(this);
  OnLayoutCtrlsCreated();
}

void CLanscoutDlg::OnLayoutCtrlsCreated() {
  // A list of another class at the list's id (a task list) is no device
  // list: the window then counts as having no controls.
  m_pDeviceList = dynamic_cast<CStandardListCtrl*>(GetLayoutList(IDC_DEVICE_LIST));
  m_pWaitNotice = GetLayoutStatic(IDC_WAIT_NOTICE);
  m_pCloseButton = GetLayoutButton(IDC_CLOSE);
  m_pRefreshButton = GetLayoutButton(IDC_REFRESH);
  m_pLogInButton = GetLayoutButton(IDC_LOG_IN);
  m_pMyStorageButton = GetLayoutButton(IDC_MY_STORAGE);
  SetupFocusOrder();
  SetupAccessibleNames();
}

void CLanscoutDlg::SetupAccessibleNames() {
  // The close button shows a cross and no caption: screen readers call it
  // by the word in the window's language. The wait notice is read out as
  // it counts; the logo says nothing the title does not.
  if (m_pCloseButton && m_pCloseButton->m_hWnd) m_pCloseButton->SetWindowText(CloseButtonName(GetLanguageIndex()));
  if (m_pWaitNotice && m_pWaitNotice->m_hWnd)
    platform::SetAccessibleRole(m_pWaitNotice->m_hWnd, platform::AccessibleRole::kStatus);
  if (CBasicCtrl* logo = GetLayoutStatic(IDC_LOGO); logo && logo->m_hWnd)
    platform::SetAccessibleRole(logo->m_hWnd, platform::AccessibleRole::kHidden);
}

void CLanscoutDlg::SetupFocusOrder() {
  CWnd* order[] = {m_pDeviceList, m_pLogInButton, m_pRefreshButton, m_pMyStorageButton, m_pCloseButton};
  HWND after = HWND_TOP;
  for (CWnd* stop : order) {
    if (!stop || !stop->m_hWnd) continue;
    stop->ModifyStyle(0, WS_TABSTOP);
    ::SetWindowPos(stop->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = stop->m_hWnd;
  }
}

bool CLanscoutDlg::IsLayoutReady() {
  return m_pDeviceList && m_pWaitNotice && m_pCloseButton && m_pRefreshButton && m_pLogInButton &&
         m_pMyStorageButton;
}

// ---- painting ------------------------------------------------------------------------------

void CLanscoutDlg::DrawDialog(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, Gdiplus::SmoothingModeAntiAlias);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  CopyBackgroundToButtons(this, dc);
  CopyBackgroundToStatics(this, dc);
}

void CLanscoutDlg::OnPaint() {
  if (!IsIconic()) {
    CBasicNoneBorderDlg::OnPaint();
    return;
  }
  // Minimised: the icon, centred on the dialog's own background.
  CPaintDC dc(this);
  DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  CRect rect;
  GetClientRect(&rect);
  int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CLanscoutDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// ---- control states and the countdown ------------------------------------------------------

void CLanscoutDlg::SetControlState(int state) {
  if (!IsLayoutReady()) return;
  if (state < CS_READY || state > CS_NO_SELECTION) return;
  const ControlStateRow& row = kControlStates[state];
  ShowIf(m_pWaitNotice, row.notice);
  EnableIf(m_pCloseButton, row.close);
  EnableIf(m_pLogInButton, row.logIn);
  EnableIf(m_pRefreshButton, row.refresh);
  EnableIf(m_pMyStorageButton, row.myStorage);
  KeepFocusInSight();
}

void CLanscoutDlg::KeepFocusInSight() {
  // Disabling the focused window leaves the focus nowhere; a window that
  // is not active gets it back from its activation (the platform skips a
  // disabled window there).
  if (::GetFocus() == nullptr && ::GetActiveWindow() == m_hWnd && m_pDeviceList) m_pDeviceList->SetFocus();
}

void CLanscoutDlg::ShowCountdown(int seconds) {
  std::wstring warning = GetLayoutString(L"SEARCH_DEVICE_WATI_TIME_WARNING");
  SetNoticeText(FitCountdownNotice(warning, seconds));
}

void CLanscoutDlg::SetNoticeText(const std::wstring& text) {
  CBasicCtrl* notice = GetLayoutStatic(IDC_WAIT_NOTICE);
  if (!notice) return;
  notice->SetFrameText(text, notice->m_textOffset.x, notice->m_textOffset.y);
  if (!notice->m_hWnd) return;
  notice->SetWindowText(text.c_str());  // what screen readers announce
  notice->InvalidateRect(nullptr, TRUE);
}

void CLanscoutDlg::OnTimer(UINT_PTR id) {
  if (id != IDT_SEARCH_COUNTDOWN) {
    CBasicNoneBorderDlg::OnTimer(id);
    return;
  }
  if (m_countdown == kCountdownTicks) {
    EndCountdown();
    return;
  }
  OnCountdownTick();
  CBasicNoneBorderDlg::OnTimer(id);
}

void CLanscoutDlg::OnCountdownTick() {
  UpdateDeviceList();
  RepeatSearchPass(m_countdown);
  ShowCountdown(kCountdownTicks - m_countdown);
  ++m_countdown;
}

void CLanscoutDlg::EndCountdown() {
  KillTimer(IDT_SEARCH_COUNTDOWN);
  m_countdown = 1;
  SetControlState(CS_SEARCH_DONE);
  ExplainEmptyList();
}

// ---- closing and coming to the front ---------------------------------------------------------

void CLanscoutDlg::OnCloseButton() { OnCancel(); }

void CLanscoutDlg::OnOK() {
  if (GetSelectedRow() != -1) OnLogIn();
}

LRESULT CLanscoutDlg::OnBringToFront(WPARAM, LPARAM) {
  // A minimised window would stay out of sight: it is restored first.
  if (IsIconic()) ShowWindow(SW_RESTORE);
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}
