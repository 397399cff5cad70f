// The control classes' registration and what the controls share: their
// notifications, fonts and the shapes of the default look.
#include "platform/controls/commctrl.h"

#include <algorithm>

#include "platform/controls/controls_internal.h"

namespace {
// The OR of every dwICC passed to a successful InitCommonControlsEx; it is never cleared.
DWORD g_requested = 0;

// Skips any name that is already registered, so repeated initialisation registers nothing twice.
// Each window gets kStateBytes of extra window bytes.
void Register(LPCWSTR name, WNDPROC proc, UINT style, LPCWSTR cursor) {
  WNDCLASSW existing;
  if (GetClassInfoW(nullptr, name, &existing)) return;
  WNDCLASSW wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = platform::controls::kStateBytes;
  wc.hCursor = LoadCursorW(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}
}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  using namespace platform::controls;
  // Null or a wrong dwSize is rejected before anything is recorded or registered.
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  g_requested |= init->dwICC;
  // The window classes every program has.
  Register(L"Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  Register(L"ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  if (init->dwICC & ICC_LISTVIEW_CLASSES) {
    Register(WC_HEADERW, HeaderProc, CS_DBLCLKS, IDC_ARROW);
    Register(WC_LISTVIEWW, ListViewProc, CS_DBLCLKS, IDC_ARROW);
  }
  // Tooltips come with any of the bar, tab, tree view or list view sets.
  if (init->dwICC & (ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES))
    Register(TOOLTIPS_CLASSW, ToolTipProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
  return TRUE;
}

void InitCommonControls() {
  // Asks for every Win95 set together with the standard classes.
  INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&all);
}

DWORD platform::CommonControlClassesRequested() { return g_requested; }

namespace platform {
namespace controls {

// Fills in the sender, its control id and the code, then sends WM_NOTIFY to the parent with the id
// as wParam. The result is 0 when there is no parent.
LRESULT Notify(HWND from, UINT code, NMHDR* header) {
  header->hwndFrom = from;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  header->code = code;
  HWND parent = GetParent(from);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Measures on a memory DC so no window is needed. The result is never less than 1.
int FontHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(1, tm.tmHeight);
}

// Empty or inverted rectangles draw nothing; each call creates and deletes its own brush.
void FillSolid(HDC dc, const RECT& rc, COLORREF color) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &rc, b);
  DeleteObject(b);
}

// One-pixel lines whose end coordinate, x2 or y2, is exclusive.
void HLine(HDC dc, int x1, int x2, int y, COLORREF color) { FillSolid(dc, RECT{x1, y, x2, y + 1}, color); }
void VLine(HDC dc, int x, int y1, int y2, COLORREF color) { FillSolid(dc, RECT{x, y1, x + 1, y2}, color); }

}  // namespace controls
}  // namespace platform
