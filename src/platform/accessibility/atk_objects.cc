// The ATK objects of the program's windows: GObject types for the
// application root, a plain window (frames, panels, labels and images), a
// push button (the "click" action), a text (label or status, with the
// AtkText interface), a list view (AtkTable and AtkSelection over its
// rows) and a list view's cell or column header. Everything an object
// answers is read from its window when asked; the objects keep only what
// identifies them.
#include "platform/accessibility/atk_objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/kernel/textconv.h"
#include "platform/ui/display_scale.h"
#include "platform/ui/winuser.h"

namespace platform {
namespace accessibility {

namespace {

// ---- what the windows say ----------------------------------------------------------------

std::string WindowText(HWND hwnd) {
  // GetWindowTextLengthW gives the length without the terminator, so the buffer takes one more
  // character. The text is then cut to what GetWindowTextW really copied, so a failed call gives
  // an empty string, and it is handed out as UTF-8, which is what ATK takes.
  int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return std::string();
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd, &text[0], n + 1))));
  return WideToUtf8(text);
}

// The window a child window lies in; null for a top-level window, also
// one that has an owner (which GetParent would give).
HWND ParentWindow(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
}

// Compares the window class name. A class name longer than the 63-character buffer is cut short
// and so never equals WC_LISTVIEWW.
bool IsListView(HWND hwnd) {
  wchar_t name[64];
  int n = GetClassNameW(hwnd, name, 64);
  return n > 0 && std::wstring(name, static_cast<size_t>(n)) == WC_LISTVIEWW;
}

// Kind picks the GObject type an object gets (TypeOf). It is kept in the object, so the shared
// window methods can branch on it without asking the window again.
enum class Kind { kWindow, kFrame, kButton, kText, kTable };

struct Shape {
  Kind kind;
  AtkRole role;
};

// The order of the tests matters. A role the owner set (label, status, image) wins over everything
// else; then any top-level window is a frame; then a list view is a table. Only the remaining
// windows are sorted by their WM_GETDLGCODE answer.
Shape ShapeOf(HWND hwnd) {
  switch (GetAccessibleRole(hwnd)) {
    case AccessibleRole::kLabel: return {Kind::kText, ATK_ROLE_LABEL};
    case AccessibleRole::kStatus: return {Kind::kText, ATK_ROLE_STATUSBAR};
    case AccessibleRole::kImage: return {Kind::kWindow, ATK_ROLE_IMAGE};
    default: break;
  }
  if (!ParentWindow(hwnd)) return {Kind::kFrame, ATK_ROLE_FRAME};
  if (IsListView(hwnd)) return {Kind::kTable, ATK_ROLE_TABLE};
  LRESULT code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_BUTTON) {
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return {Kind::kButton, ATK_ROLE_PUSH_BUTTON};
    if (code & DLGC_RADIOBUTTON) return {Kind::kButton, ATK_ROLE_RADIO_BUTTON};
    // A button that answers neither push-button flag nor DLGC_RADIOBUTTON ends up as a check box.
    return {Kind::kButton, ATK_ROLE_CHECK_BOX};
  }
  // A static control without an explicit role is read as a label and so gets the AtkText
  // interface. Anything else becomes a plain panel.
  if (code & DLGC_STATIC) return {Kind::kText, ATK_ROLE_LABEL};
  return {Kind::kWindow, ATK_ROLE_PANEL};
}

// The children screen readers see: the child windows in z-order, those
// that hide from them left out.
std::vector<HWND> ChildWindows(HWND hwnd) {
  std::vector<HWND> out;
  // Walks from the first child along GW_HWNDNEXT, so the children come in z-order.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetAccessibleRole(c) != AccessibleRole::kHidden) out.push_back(c);
  return out;
}

// The rectangle is in screen coordinates of the window layer's units; SetExtents converts it to
// display pixels. A failed GetWindowRect leaves the zeroed rectangle.
RECT ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// ---- a list view's rows and columns --------------------------------------------------------

HWND HeaderOf(HWND list) { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); }
// A negative answer is clamped to 0, so products such as rows times columns never go negative.
int RowCount(HWND list) { return std::max(0, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))); }
// Columns are counted on the header control, so a list without a header reports 0 columns. Every
// caller that divides by the count checks for 0 first.
int ColumnCount(HWND list) {
  HWND header = HeaderOf(list);
  return header ? std::max(0, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0))) : 0;
}

std::string CellText(HWND list, int row, int column) {
  wchar_t buffer[512];
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 512;
  LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // LVM_GETITEMTEXTW answers with the number of characters copied. Clamping that to 0..511 keeps
  // the string inside the 512-character buffer.
  return WideToUtf8(std::wstring(buffer, static_cast<size_t>(std::clamp<LRESULT>(n, 0, 511))));
}

std::string HeaderText(HWND list, int column) {
  HWND header = HeaderOf(list);
  if (!header) return std::string();
  wchar_t buffer[256] = {};
  HDITEMW item{};
  item.mask = HDI_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 256;
  if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)))
    return std::string();
  // The header may fill all 256 characters. Forcing the last one to a terminator keeps WideToUtf8
  // inside the buffer.
  buffer[255] = L'\0';
  return WideToUtf8(buffer);
}

bool RowSelected(HWND list, int row) {
  return (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Gives -1 when no row has the focus; CellStates then matches no cell, and FocusCellOf does
// nothing.
int FocusedRow(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  // LVM_GETNEXTITEM starting from -1 finds the first selected row, and starting from i finds the
  // next one after i. It answers -1 when none is left, which ends the loop. Rows come in ascending
  // order: rows 1 and 4 selected give {1, 4}.
  for (int i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
       i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
    rows.push_back(i);
  return rows;
}

// Selecting a row also makes it the focused one, as a click does; the
// list tells its parent through its notifications either way.
void SetRowSelected(HWND list, int row, bool on) {
  LVITEMW item{};
  // Selecting sets both the selected and the focused bits. Deselecting touches only the selected
  // bit, so the focused row stays where it was.
  item.stateMask = on ? (LVIS_SELECTED | LVIS_FOCUSED) : LVIS_SELECTED;
  item.state = on ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// A cell's rectangle as the list (or, for row -1, its header) gives it, on
// the screen; empty for a cell that is gone.
RECT CellScreenRect(HWND list, int row, int column) {
  RECT r{};
  HWND owner = list;
  if (row >= 0) {
    // On input, LVM_GETSUBITEMRECT reads the subitem index from top and the rectangle kind from
    // left. It answers 0 for a row or column that does not exist, and the empty rectangle is
    // returned then.
    r.top = column;
    r.left = LVIR_LABEL;  // column 0 alone, not the whole row
    if (!SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) return RECT{};
  } else {
    owner = HeaderOf(list);
    if (!owner || !SendMessageW(owner, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)))
      return RECT{};
  }
  // Both messages give rectangles relative to the owner's client area. Shifting by the client
  // origin on the screen makes them screen coordinates: a cell at (4, 20) in a list whose client
  // area starts at (300, 150) lands at (304, 170).
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

// ---- shared pieces -----------------------------------------------------------------------

void SetExtents(const RECT& screen, HWND top, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  // A screen reader and a magnifier count display pixels.
  RECT r = platform::ToDevice(screen);
  // For window-relative coordinates the top-level window's device rectangle is subtracted. A
  // control at device (110, 60) in a window at (100, 50) therefore reports (10, 10). Without a top
  // window, screen coordinates are kept.
  if (type != ATK_XY_SCREEN && top) {
    RECT t = platform::ToDevice(ScreenRect(top));
    OffsetRect(&r, -t.left, -t.top);
  }
  // Any of the outputs may be null, because ATK callers can ask for only some of them.
  if (x) *x = r.left;
  if (y) *y = r.top;
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
}

AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const char* value) {
  // Name and value are copied with g_strdup into a g_malloc'd AtkAttribute, the layout that
  // atk_attribute_set_free releases. Appending keeps the attributes in the order they were added.
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup(name);
  attribute->value = g_strdup(value);
  return g_slist_append(set, attribute);
}

}  // namespace

// ---- the GObject types -----------------------------------------------------------------------

extern "C" {

// The AtkObject comes first, so a pointer to the struct and to its AtkObject is the same. hwnd
// identifies the window and kind holds its Kind as an int; everything an object answers is read
// from the window when asked.
struct LsWindow {
  AtkObject parent;
  HWND hwnd;
  int kind;
};
struct LsWindowClass {
  AtkObjectClass parent_class;
};

// The subclasses add no fields. They exist so each GObject type can implement its own interfaces,
// while HwndOf and KindOf read the shared LsWindow part.
struct LsFrame {
  LsWindow parent;
};
struct LsFrameClass {
  LsWindowClass parent_class;
};
struct LsButton {
  LsWindow parent;
};
struct LsButtonClass {
  LsWindowClass parent_class;
};
struct LsText {
  LsWindow parent;
};
struct LsTextClass {
  LsWindowClass parent_class;
};
struct LsTable {
  LsWindow parent;
};
struct LsTableClass {
  LsWindowClass parent_class;
};

// A cell of a list view, or (row -1) one of its column headers.
struct LsCell {
  AtkObject parent;
  HWND list;
  int row;
  int column;
  // The text last handed out by CellName, owned by the cell and freed when the cell is finalized.
  gchar* name;
};
struct LsCellClass {
  AtkObjectClass parent_class;
};

struct LsApp {
  AtkObject parent;
  // The name last handed out by AppName, freed on the next call or when the object is finalized.
  gchar* name;
};
struct LsAppClass {
  AtkObjectClass parent_class;
};

}  // extern "C"

namespace {

// Getters that the G_DEFINE_TYPE macros below define; TypeOf and the subclass definitions need
// them declared first.
GType ls_window_get_type();
GType ls_frame_get_type();
GType ls_button_get_type();
GType ls_text_get_type();
GType ls_table_get_type();
GType ls_cell_get_type();
GType ls_app_get_type();

// Which objects exist: one per window, one per cell or header asked for,
// the program's top-level windows in the order they were made.
struct Registry {
  // Each map holds the one reference made by g_object_new; OnDestroyed, DropCells and
  // ReleaseObjects give it back. Cells are keyed by (list, row, column), with row -1 for column
  // headers.
  std::unordered_map<HWND, AtkObject*> windows;
  std::map<std::tuple<HWND, int, int>, AtkObject*> cells;
  // Top-level windows in creation order. Their positions are the application object's child
  // indexes.
  std::vector<HWND> tops;
  AtkObject* app = nullptr;
  // The last focused window, so the next focus change can clear FOCUSED on its object.
  HWND focus = nullptr;
};
Registry& Objects() {
  static auto* r = new Registry();
  return *r;
}

// Valid for any object made by WindowObject, since each such type starts with LsWindow. It is not
// valid for cells or the application object.
HWND HwndOf(gpointer object) { return reinterpret_cast<LsWindow*>(object)->hwnd; }
Kind KindOf(gpointer object) { return static_cast<Kind>(reinterpret_cast<LsWindow*>(object)->kind); }

AtkObject* ExistingWindowObject(HWND hwnd) {
  auto it = Objects().windows.find(hwnd);
  return it == Objects().windows.end() ? nullptr : it->second;
}

AtkObject* CellObject(HWND list, int row, int column);

// ---- LsWindow: every window ------------------------------------------------------------------

std::vector<HWND> ChildrenOf(AtkObject* object) { return ChildWindows(HwndOf(object)); }

gint WindowChildCount(AtkObject* object) {
  // A table's children are its cells, not its child windows: 4 rows and 3 columns give 12. The
  // column headers are not among them.
  if (KindOf(object) == Kind::kTable) {
    HWND list = HwndOf(object);
    return RowCount(list) * ColumnCount(list);
  }
  return static_cast<gint>(ChildrenOf(object).size());
}

AtkObject* WindowRefChild(AtkObject* object, gint i) {
  if (i < 0) return nullptr;
  if (KindOf(object) == Kind::kTable) {
    HWND list = HwndOf(object);
    int columns = ColumnCount(list);
    if (columns == 0 || i >= RowCount(list) * columns) return nullptr;
    // The index splits into row and column: with 3 columns, child 7 is row 2, column 1. The
    // registry keeps its own reference, so a new one is taken for the caller, as ref_child
    // requires.
    return static_cast<AtkObject*>(g_object_ref(CellObject(list, i / columns, i % columns)));
  }
  std::vector<HWND> kids = ChildrenOf(object);
  if (static_cast<size_t>(i) >= kids.size()) return nullptr;
  AtkObject* child = WindowObject(kids[static_cast<size_t>(i)]);
  return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

gint WindowIndexInParent(AtkObject* object) {
  HWND hwnd = HwndOf(object);
  HWND parent = ParentWindow(hwnd);
  // Siblings come from the same lists that ChildWindows and tops give, so the index agrees with
  // WindowRefChild and AppRefChild. It is -1 for a window that is not among them, such as one
  // hidden from screen readers.
  const std::vector<HWND> siblings = parent ? ChildWindows(parent) : Objects().tops;
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

bool Focusable(HWND hwnd, Kind kind) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // Buttons and tables count as focusable without WS_TABSTOP; other windows only with it.
  // WindowStates adds the state only while the window is enabled.
  return (style & WS_TABSTOP) || kind == Kind::kButton || kind == Kind::kTable;
}

AtkStateSet* WindowStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  HWND hwnd = HwndOf(object);
  // A destroyed window reports nothing but DEFUNCT. Its object can outlive the window while a
  // client still holds a reference.
  if (!IsWindow(hwnd)) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  Kind kind = KindOf(object);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  if (enabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (IsWindowVisible(hwnd)) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    // A window counts as visible but not showing while its top-level window is minimized.
    if (!IsIconic(GetAncestor(hwnd, GA_ROOT))) atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  if (enabled && Focusable(hwnd, kind)) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (GetFocus() == hwnd) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  if (kind == Kind::kFrame && GetActiveWindow() == hwnd) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
  if (kind == Kind::kButton && (SendMessageW(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED))
    atk_state_set_add_state(set, ATK_STATE_PRESSED);
  if (kind == Kind::kTable) {
    atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
    // Multi-selectable unless the list has LVS_SINGLESEL; SelectionAll refuses on the same style
    // bit.
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & LVS_SINGLESEL)) atk_state_set_add_state(set, ATK_STATE_MULTISELECTABLE);
  }
  return set;
}

AtkAttributeSet* WindowAttributes(AtkObject* object) {
  // A fresh set is built on each call, since the caller takes ownership of it.
  AtkAttributeSet* set = AddAttribute(nullptr, "toolkit", "Lanscout");
  if (atk_object_get_role(object) == ATK_ROLE_STATUSBAR) {
    // Screen readers read out what changes in it as it happens, without
    // moving the user's focus.
    set = AddAttribute(set, "live", "polite");
    set = AddAttribute(set, "container-live", "polite");
    set = AddAttribute(set, "container-atomic", "true");
  }
  return set;
}

void WindowComponentExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                            AtkCoordType type) {
  HWND hwnd = HwndOf(component);
  // The window's root is passed along for window-relative coordinates.
  SetExtents(ScreenRect(hwnd), GetAncestor(hwnd, GA_ROOT), x, y, width, height, type);
}

gboolean WindowComponentFocus(AtkComponent* component) {
  HWND hwnd = HwndOf(component);
  if (!IsWindowEnabled(hwnd)) return FALSE;
  SetFocus(hwnd);
  // The answer says whether the focus really landed on the window, not only that it was asked to.
  return GetFocus() == hwnd;
}

void ls_window_component_init(AtkComponentIface* iface) {
  iface->get_extents = WindowComponentExtents;
  iface->grab_focus = WindowComponentFocus;
}

// Defines ls_window_get_type and ls_window_parent_class and adds AtkComponent. The methods set in
// ls_window_class_init are inherited by the frame, button, text and table types.
G_DEFINE_TYPE_WITH_CODE(LsWindow, ls_window, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ls_window_component_init))

static void ls_window_class_init(LsWindowClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = WindowChildCount;
  atk->ref_child = WindowRefChild;
  atk->get_index_in_parent = WindowIndexInParent;
  atk->ref_state_set = WindowStates;
  atk->get_attributes = WindowAttributes;
}

static void ls_window_init(LsWindow*) {}

// ---- LsFrame: a top-level window, with the window signals ------------------------------------

void ls_frame_window_init(AtkWindowIface*) {}

// AtkWindow has no methods to fill in. Implementing it gives frames the interface's signals, which
// "window:" listeners hook through AddGlobalEventListener.
G_DEFINE_TYPE_WITH_CODE(LsFrame, ls_frame, ls_window_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, ls_frame_window_init))
static void ls_frame_class_init(LsFrameClass*) {}
static void ls_frame_init(LsFrame*) {}

// ---- LsButton: the "click" action ------------------------------------------------------------

gboolean ButtonDoAction(AtkAction* action, gint i) {
  HWND hwnd = HwndOf(action);
  if (i != 0 || !IsWindowEnabled(hwnd)) return FALSE;
  // Later, from the loop: the client waits for no result, and the click
  // may open windows or end the program.
  PostMessageW(hwnd, BM_CLICK, 0, 0);
  return TRUE;
}

// One action at index 0; its localized name is the same untranslated "click".
gint ButtonActionCount(AtkAction*) { return 1; }
const gchar* ButtonActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }
const gchar* ButtonActionDescription(AtkAction*, gint i) { return i == 0 ? "Presses the button" : nullptr; }

void ls_button_action_init(AtkActionIface* iface) {
  iface->do_action = ButtonDoAction;
  iface->get_n_actions = ButtonActionCount;
  iface->get_name = ButtonActionName;
  iface->get_localized_name = ButtonActionName;
  iface->get_description = ButtonActionDescription;
}

G_DEFINE_TYPE_WITH_CODE(LsButton, ls_button, ls_window_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ls_button_action_init))
static void ls_button_class_init(LsButtonClass*) {}
static void ls_button_init(LsButton*) {}

// ---- LsText: a label or a status text ---------------------------------------------------------

gchar* TextGetText(AtkText* text, gint start, gint end) {
  std::string words = WindowText(HwndOf(text));
  // Offsets count characters, not bytes: g_utf8_strlen and g_utf8_substring both work in
  // characters. An end of -1, or one past the text, means the end, and start is clamped into
  // 0..end. For "Wait 5s", (2, -1) gives "it 5s".
  glong length = g_utf8_strlen(words.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  start = std::clamp<gint>(start, 0, end);
  return g_utf8_substring(words.c_str(), start, end);
}

gint TextCharacterCount(AtkText* text) {
  return static_cast<gint>(g_utf8_strlen(WindowText(HwndOf(text)).c_str(), -1));
}

// -1: these texts have no caret.
gint TextCaretOffset(AtkText*) { return -1; }

void ls_text_text_init(AtkTextIface* iface) {
  iface->get_text = TextGetText;
  iface->get_character_count = TextCharacterCount;
  iface->get_caret_offset = TextCaretOffset;
}

G_DEFINE_TYPE_WITH_CODE(LsText, ls_text, ls_window_get_type(), G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, ls_text_text_init))
static void ls_text_class_init(LsTextClass*) {}
static void ls_text_init(LsText*) {}

// ---- LsTable: a list view's rows as a table ---------------------------------------------------

HWND ListOf(gpointer table) { return HwndOf(table); }

AtkObject* TableRefAt(AtkTable* table, gint row, gint column) {
  HWND list = ListOf(table);
  // Bounds are checked first, so no cell object is made for a place that does not exist.
  if (row < 0 || column < 0 || row >= RowCount(list) || column >= ColumnCount(list)) return nullptr;
  return static_cast<AtkObject*>(g_object_ref(CellObject(list, row, column)));
}
// Uses the same numbering as WindowRefChild: with 2 columns, row 3 column 1 is index 7.
gint TableIndexAt(AtkTable* table, gint row, gint column) { return row * ColumnCount(ListOf(table)) + column; }
gint TableRowAtIndex(AtkTable* table, gint index) {
  int columns = ColumnCount(ListOf(table));
  // Zero columns give -1 instead of a division by zero.
  return columns ? index / columns : -1;
}
gint TableColumnAtIndex(AtkTable* table, gint index) {
  int columns = ColumnCount(ListOf(table));
  return columns ? index % columns : -1;
}
gint TableRows(AtkTable* table) { return RowCount(ListOf(table)); }
gint TableColumns(AtkTable* table) { return ColumnCount(ListOf(table)); }

const gchar* TableColumnDescription(AtkTable* table, gint column) {
  // The header object keeps the text alive for the caller.
  AtkObject* header = CellObject(ListOf(table), -1, column);
  return header ? atk_object_get_name(header) : nullptr;
}

AtkObject* TableColumnHeader(AtkTable* table, gint column) {
  HWND list = ListOf(table);
  if (column < 0 || column >= ColumnCount(list)) return nullptr;
  return CellObject(list, -1, column);  // not a new reference, as ATK has it
}

gint TableSelectedRows(AtkTable* table, gint** selected) {
  std::vector<int> rows = SelectedRows(ListOf(table));
  if (selected) {
    *selected = g_new(gint, rows.size() + 1);
    std::copy(rows.begin(), rows.end(), *selected);
  }
  return static_cast<gint>(rows.size());
}
gboolean TableIsRowSelected(AtkTable* table, gint row) { return RowSelected(ListOf(table), row); }
// The column is ignored, because selection works on whole rows.
gboolean TableIsSelected(AtkTable* table, gint row, gint) { return RowSelected(ListOf(table), row); }
gboolean TableAddRowSelection(AtkTable* table, gint row) {
  HWND list = ListOf(table);
  // Rows outside the list are refused with FALSE before any message is sent.
  if (row < 0 || row >= RowCount(list)) return FALSE;
  SetRowSelected(list, row, true);
  return TRUE;
}
gboolean TableRemoveRowSelection(AtkTable* table, gint row) {
  HWND list = ListOf(table);
  if (row < 0 || row >= RowCount(list)) return FALSE;
  SetRowSelected(list, row, false);
  return TRUE;
}

void ls_table_table_init(AtkTableIface* iface) {
  iface->ref_at = TableRefAt;
  iface->get_index_at = TableIndexAt;
  iface->get_row_at_index = TableRowAtIndex;
  iface->get_column_at_index = TableColumnAtIndex;
  iface->get_n_rows = TableRows;
  iface->get_n_columns = TableColumns;
  iface->get_column_description = TableColumnDescription;
  iface->get_column_header = TableColumnHeader;
  iface->get_selected_rows = TableSelectedRows;
  iface->is_row_selected = TableIsRowSelected;
  iface->is_selected = TableIsSelected;
  iface->add_row_selection = TableAddRowSelection;
  iface->remove_row_selection = TableRemoveRowSelection;
}

// The Selection interface counts rows: a child (a cell) is selected when
// its row is, selecting a child selects its row, and the i-th selected
// child is the first cell of the i-th selected row.
int RowOfChild(HWND list, gint child) {
  int columns = ColumnCount(list);
  // With 4 rows and 3 columns, child 10 is row 3 and child 12 gives -1. Any cell therefore stands
  // for its whole row.
  return columns && child >= 0 && child < RowCount(list) * columns ? child / columns : -1;
}

gboolean SelectionAdd(AtkSelection* selection, gint child) {
  HWND list = ListOf(selection);
  int row = RowOfChild(list, child);
  if (row < 0) return FALSE;
  SetRowSelected(list, row, true);
  return TRUE;
}
gboolean SelectionClear(AtkSelection* selection) {
  HWND list = ListOf(selection);
  // SelectedRows collects the rows before the loop, so deselecting does not disturb the walk.
  for (int row : SelectedRows(list)) SetRowSelected(list, row, false);
  return TRUE;
}
AtkObject* SelectionRef(AtkSelection* selection, gint i) {
  HWND list = ListOf(selection);
  std::vector<int> rows = SelectedRows(list);
  if (i < 0 || static_cast<size_t>(i) >= rows.size() || ColumnCount(list) == 0) return nullptr;
  // The first cell of the row stands for it, the same cell OnListSelection notifies.
  return static_cast<AtkObject*>(g_object_ref(CellObject(list, rows[static_cast<size_t>(i)], 0)));
}
gint SelectionCount(AtkSelection* selection) { return static_cast<gint>(SelectedRows(ListOf(selection)).size()); }
gboolean SelectionIsSelected(AtkSelection* selection, gint child) {
  HWND list = ListOf(selection);
  int row = RowOfChild(list, child);
  return row >= 0 && RowSelected(list, row);
}
gboolean SelectionRemove(AtkSelection* selection, gint i) {
  HWND list = ListOf(selection);
  std::vector<int> rows = SelectedRows(list);
  if (i < 0 || static_cast<size_t>(i) >= rows.size()) return FALSE;
  SetRowSelected(list, rows[static_cast<size_t>(i)], false);
  return TRUE;
}
gboolean SelectionAll(AtkSelection* selection) {
  HWND list = ListOf(selection);
  if (GetWindowLongW(list, GWL_STYLE) & LVS_SINGLESEL) return FALSE;
  for (int row = 0; row < RowCount(list); ++row) SetRowSelected(list, row, true);
  return TRUE;
}

void ls_table_selection_init(AtkSelectionIface* iface) {
  iface->add_selection = SelectionAdd;
  iface->clear_selection = SelectionClear;
  iface->ref_selection = SelectionRef;
  iface->get_selection_count = SelectionCount;
  iface->is_child_selected = SelectionIsSelected;
  iface->remove_selection = SelectionRemove;
  iface->select_all_selection = SelectionAll;
}
G_DEFINE_TYPE_WITH_CODE(LsTable, ls_table, ls_window_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, ls_table_table_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, ls_table_selection_init))
static void ls_table_class_init(LsTableClass*) {}
static void ls_table_init(LsTable*) {}

// ---- LsCell: a cell or a column header --------------------------------------------------------

LsCell* CellOf(gpointer object) { return reinterpret_cast<LsCell*>(object); }

const gchar* CellName(AtkObject* object) {
  LsCell* cell = CellOf(object);
  // The text is read from the list or its header on every call, so a cell kept across a refill
  // shows the current text. It is cached in the cell so the returned pointer stays valid until the
  // next call or until the cell is finalized.
  std::string text = cell->row < 0 ? HeaderText(cell->list, cell->column) : CellText(cell->list, cell->row, cell->column);
  g_free(cell->name);
  cell->name = g_strdup(text.c_str());
  return cell->name;
}

gint CellIndexInParent(AtkObject* object) {
  LsCell* cell = CellOf(object);
  // Headers are not among the table's children, so they give -1. Cells give the same index
  // WindowRefChild uses: row 2, column 1 of 3 columns is 7.
  return cell->row < 0 ? -1 : cell->row * ColumnCount(cell->list) + cell->column;
}

AtkStateSet* CellStates(AtkObject* object) {
  LsCell* cell = CellOf(object);
  AtkStateSet* set = atk_state_set_new();
  // A cell of a list that is gone, or beyond its current rows or columns, reports only DEFUNCT.
  // Headers (row -1) always pass the row test.
  if (!IsWindow(cell->list) || cell->row >= RowCount(cell->list) || cell->column >= ColumnCount(cell->list)) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  bool enabled = IsWindowEnabled(cell->list) != FALSE;
  if (enabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (IsWindowVisible(cell->list)) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  // Headers stop here and get no selection or focus states.
  if (cell->row < 0) return set;
  // TRANSIENT because cells are made on demand and dropped when their rows go (DropCells).
  atk_state_set_add_state(set, ATK_STATE_TRANSIENT);
  atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
  if (enabled) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (RowSelected(cell->list, cell->row)) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  // Every column of the focused row reports FOCUSED, but only while the list itself has the
  // keyboard focus.
  if (GetFocus() == cell->list && FocusedRow(cell->list) == cell->row)
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  return set;
}

void CellExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  LsCell* cell = CellOf(component);
  // A cell that is gone has an empty rectangle and so reports a zero size.
  SetExtents(CellScreenRect(cell->list, cell->row, cell->column), GetAncestor(cell->list, GA_ROOT), x, y, width,
             height, type);
}

void ls_cell_component_init(AtkComponentIface* iface) { iface->get_extents = CellExtents; }

G_DEFINE_TYPE_WITH_CODE(LsCell, ls_cell, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ls_cell_component_init))

void CellFinalize(GObject* object) {
  // Frees the cached name before chaining up to the parent class's finalize.
  g_free(CellOf(object)->name);
  G_OBJECT_CLASS(ls_cell_parent_class)->finalize(object);
}

static void ls_cell_class_init(LsCellClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = CellName;
  atk->get_index_in_parent = CellIndexInParent;
  atk->ref_state_set = CellStates;
  G_OBJECT_CLASS(klass)->finalize = CellFinalize;
}
static void ls_cell_init(LsCell*) {}

// ---- LsApp: the application ------------------------------------------------------------------

const gchar* AppName(AtkObject* object) {
  auto* app = reinterpret_cast<LsApp*>(object);
  std::string name;
  // The application is named after the first top-level window, in creation order, whose title is
  // not empty. Without one it takes GLib's program name, else "lanscout".
  for (HWND top : Objects().tops) {
    name = WindowText(top);
    if (!name.empty()) break;
  }
  if (name.empty()) name = g_get_prgname() ? g_get_prgname() : "lanscout";
  g_free(app->name);
  app->name = g_strdup(name.c_str());
  return app->name;
}
gint AppChildCount(AtkObject*) { return static_cast<gint>(Objects().tops.size()); }
AtkObject* AppRefChild(AtkObject*, gint i) {
  const std::vector<HWND>& tops = Objects().tops;
  if (i < 0 || static_cast<size_t>(i) >= tops.size()) return nullptr;
  AtkObject* child = WindowObject(tops[static_cast<size_t>(i)]);
  return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}
// The application object is the root, so it has neither a parent nor an index.
gint AppIndexInParent(AtkObject*) { return -1; }
AtkObject* AppParent(AtkObject*) { return nullptr; }

G_DEFINE_TYPE(LsApp, ls_app, ATK_TYPE_OBJECT)

void AppFinalize(GObject* object) {
  g_free(reinterpret_cast<LsApp*>(object)->name);
  G_OBJECT_CLASS(ls_app_parent_class)->finalize(object);
}

static void ls_app_class_init(LsAppClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = AppName;
  atk->get_n_children = AppChildCount;
  atk->ref_child = AppRefChild;
  atk->get_index_in_parent = AppIndexInParent;
  atk->get_parent = AppParent;
  G_OBJECT_CLASS(klass)->finalize = AppFinalize;
}
static void ls_app_init(LsApp*) {}

// ---- making objects ---------------------------------------------------------------------------

GType TypeOf(Kind kind) {
  switch (kind) {
    case Kind::kFrame: return ls_frame_get_type();
    case Kind::kButton: return ls_button_get_type();
    case Kind::kText: return ls_text_get_type();
    case Kind::kTable: return ls_table_get_type();
    // Kind::kWindow falls through to the plain window type.
    default: return ls_window_get_type();
  }
}

// Keeps one object per (list, row, column), made on the first request and held by the registry.
// The returned pointer is borrowed, so callers that hand out a new reference take one themselves.
AtkObject* CellObject(HWND list, int row, int column) {
  auto key = std::make_tuple(list, row, column);
  auto& cells = Objects().cells;
  auto it = cells.find(key);
  if (it != cells.end()) return it->second;
  auto* cell = static_cast<LsCell*>(g_object_new(ls_cell_get_type(), nullptr));
  cell->list = list;
  cell->row = row;
  cell->column = column;
  AtkObject* object = ATK_OBJECT(cell);
  atk_object_initialize(object, nullptr);
  // Role and layer are set directly in the struct after initialization, as with window objects.
  object->role = row < 0 ? ATK_ROLE_COLUMN_HEADER : ATK_ROLE_TABLE_CELL;
  object->layer = ATK_LAYER_WIDGET;
  // WindowObject makes the table's object first if nobody has asked for it yet.
  if (AtkObject* table = WindowObject(list)) atk_object_set_parent(object, table);
  cells.emplace(key, object);
  return object;
}

// Cells of rows that are gone, or of a list that is gone.
void DropCells(HWND list, int rowsLeft) {
  auto& cells = Objects().cells;
  for (auto it = cells.begin(); it != cells.end();) {
    // Drops every cell whose row is at least rowsLeft. A list shrinking from 5 rows to 2 loses
    // rows 2 to 4 and keeps its headers; a rowsLeft of -1 (OnDestroyed) also drops the headers'
    // row -1.
    if (std::get<0>(it->first) == list && std::get<1>(it->first) >= rowsLeft) {
      // DEFUNCT is announced while the object is still alive, before the registry's reference
      // goes.
      atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(it->second);
      // erase returns the next position, so the walk goes on without a stale iterator.
      it = cells.erase(it);
    } else {
      ++it;
    }
  }
}

void NotifyWindowStates(AtkObject* object, HWND hwnd) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool visible = IsWindowVisible(hwnd) != FALSE;
  // All four states are sent with their current values, whether they changed or not; visibility
  // stands for both VISIBLE and SHOWING.
  atk_object_notify_state_change(object, ATK_STATE_ENABLED, enabled);
  atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, enabled);
  atk_object_notify_state_change(object, ATK_STATE_VISIBLE, visible);
  atk_object_notify_state_change(object, ATK_STATE_SHOWING, visible);
}

// A status text's new words, as a removal of the old and an insertion of
// the new, which screen readers read out.
void AnnounceTextChange(AtkObject* object, const std::string& before, const std::string& now) {
  if (before == now) return;
  // Lengths count characters. "Wait 10s..." to "Wait 9s..." sends text-remove at 0 for 11
  // characters, then text-insert at 0 for 10. An empty side sends no signal.
  if (!before.empty())
    g_signal_emit_by_name(object, "text-remove", 0, static_cast<gint>(g_utf8_strlen(before.c_str(), -1)),
                          before.c_str());
  if (!now.empty())
    g_signal_emit_by_name(object, "text-insert", 0, static_cast<gint>(g_utf8_strlen(now.c_str(), -1)), now.c_str());
}

void FocusCellOf(HWND list, int row) {
  AtkObject* table = ExistingWindowObject(list);
  // Needs an existing table object, a row and at least one column. Column 0's cell stands for the
  // row, as in the Selection interface.
  if (!table || row < 0 || ColumnCount(list) == 0) return;
  AtkObject* cell = CellObject(list, row, 0);
  g_signal_emit_by_name(table, "active-descendant-changed", cell);
  atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, TRUE);
}

void OnFocus(HWND hwnd) {
  Registry& r = Objects();
  // The previous focus loses FOCUSED first, if it still has an object, so clients do not see two
  // focused objects.
  if (AtkObject* old = ExistingWindowObject(r.focus)) atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
  r.focus = hwnd;
  // The new focus gets an object made if needed; a null hwnd only clears the focus.
  AtkObject* now = hwnd ? WindowObject(hwnd) : nullptr;
  if (!now) return;
  atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
  // In a table the focus is passed on to the cell of the focused row.
  if (KindOf(now) == Kind::kTable) FocusCellOf(hwnd, FocusedRow(hwnd));
}

// A new window is announced once the message that made it has been
// handled: by then its owner has named it and given it its role (a control
// of the layout gets both right after it is made).
gboolean AnnounceCreated(gpointer data) {
  HWND hwnd = static_cast<HWND>(data);
  Registry& r = Objects();
  // By the time the idle call runs, the window may be gone or hidden from screen readers; then
  // nothing is announced.
  if (!IsWindow(hwnd) || GetAccessibleRole(hwnd) == AccessibleRole::kHidden) return G_SOURCE_REMOVE;
  HWND parent = ParentWindow(hwnd);
  AtkObject* parentObject = parent ? ExistingWindowObject(parent) : r.app;
  // Nothing is announced when the parent has no object yet, or when the parent is a table, whose
  // children are cells. A top-level window is announced on the application object, but only once
  // that object exists.
  if (!parentObject || (parent && KindOf(parentObject) == Kind::kTable)) return G_SOURCE_REMOVE;
  AtkObject* child = WindowObject(hwnd);
  // WindowObject makes the child's object here, and its position comes from get_index_in_parent.
  g_signal_emit_by_name(parentObject, "children-changed::add", atk_object_get_index_in_parent(child), child);
  return G_SOURCE_REMOVE;
}

void OnCreated(HWND hwnd) {
  // Top-level windows are recorded at creation, so tops keeps creation order for AppName and
  // AppRefChild.
  if (!ParentWindow(hwnd)) Objects().tops.push_back(hwnd);
  // g_idle_add runs the announcement later from GLib's default context, which the window layer's
  // loop dispatches.
  g_idle_add(AnnounceCreated, hwnd);
}

void OnDestroyed(HWND hwnd) {
  Registry& r = Objects();
  // The window's cells go first, headers included.
  DropCells(hwnd, -1);
  AtkObject* object = ExistingWindowObject(hwnd);
  auto top = std::find(r.tops.begin(), r.tops.end(), hwnd);
  if (top != r.tops.end()) {
    // The position is taken before erasing, so the removal signal names the index the window had.
    gint index = static_cast<gint>(top - r.tops.begin());
    r.tops.erase(top);
    if (object && r.app) g_signal_emit_by_name(r.app, "children-changed::remove", index, object);
  } else if (object) {
    // Child windows are removed with index -1.
    if (AtkObject* parent = atk_object_get_parent(object))
      g_signal_emit_by_name(parent, "children-changed::remove", -1, object);
  }
  if (r.focus == hwnd) r.focus = nullptr;
  if (!object) return;
  // In order: DEFUNCT is announced, the object leaves the registry, and the registry's reference
  // is released. A client holding its own reference keeps a defunct object.
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  r.windows.erase(hwnd);
  g_object_unref(object);
}

void OnNameChanged(HWND hwnd) {
  AtkObject* object = ExistingWindowObject(hwnd);
  if (!object) return;
  // The name is the text as last announced.
  const std::string before = object->name ? object->name : "";
  std::string now = WindowText(hwnd);
  atk_object_set_name(object, now.c_str());
  if (KindOf(object) == Kind::kText) AnnounceTextChange(object, before, now);
  // The application's name comes from top-level titles, so its accessible-name is announced as
  // changed.
  if (!ParentWindow(hwnd) && Objects().app) g_object_notify(G_OBJECT(Objects().app), "accessible-name");
}

void OnListRows(HWND list) {
  // Cells of rows beyond the new count go. Remaining rows keep their objects and re-read their
  // text when asked.
  DropCells(list, RowCount(list));
  if (AtkObject* table = ExistingWindowObject(list)) {
    g_signal_emit_by_name(table, "model-changed");
    g_signal_emit_by_name(table, "visible-data-changed");
  }
}

void OnListSelection(HWND list, int row) {
  AtkObject* table = ExistingWindowObject(list);
  if (!table) return;
  auto it = Objects().cells.find(std::make_tuple(list, row, 0));
  // Only column 0's cell is notified, and only if it has been made; detail is the row.
  if (it != Objects().cells.end()) atk_object_notify_state_change(it->second, ATK_STATE_SELECTED, RowSelected(list, row));
  g_signal_emit_by_name(table, "selection-changed");
}

}  // namespace

AtkObject* ApplicationObject() {
  Registry& r = Objects();
  // Made once, on the first call, and kept in the registry.
  if (!r.app) {
    r.app = ATK_OBJECT(g_object_new(ls_app_get_type(), nullptr));
    atk_object_initialize(r.app, nullptr);
    r.app->role = ATK_ROLE_APPLICATION;
  }
  return r.app;
}

AtkObject* WindowObject(HWND hwnd) {
  // A null or destroyed window yields no object.
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  if (AtkObject* object = ExistingWindowObject(hwnd)) return object;
  Shape shape = ShapeOf(hwnd);
  auto* window = static_cast<LsWindow*>(g_object_new(TypeOf(shape.kind), nullptr));
  window->hwnd = hwnd;
  window->kind = static_cast<int>(shape.kind);
  AtkObject* object = ATK_OBJECT(window);
  atk_object_initialize(object, nullptr);
  object->role = shape.role;
  object->layer = shape.kind == Kind::kFrame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
  std::string name = WindowText(hwnd);
  // The title is stored as a snapshot; OnNameChanged keeps it current and uses it as the old text.
  object->name = g_strdup(name.c_str());
  // Registered before its parent is looked up. Parent objects are made up the chain as needed, so
  // every window object hangs under the application object through its whole ancestry.
  Objects().windows.emplace(hwnd, object);
  HWND parent = ParentWindow(hwnd);
  AtkObject* parentObject = parent ? WindowObject(parent) : ApplicationObject();
  if (parentObject) atk_object_set_parent(object, parentObject);
  return object;
}

// detail is used only by the list events, where it is a row index.
void HandleAccessibleEvent(AccessibleEvent event, HWND hwnd, int detail) {
  switch (event) {
    case AccessibleEvent::kCreated: OnCreated(hwnd); break;
    case AccessibleEvent::kDestroyed: OnDestroyed(hwnd); break;
    case AccessibleEvent::kFocus: OnFocus(hwnd); break;
    case AccessibleEvent::kNameChanged: OnNameChanged(hwnd); break;
    case AccessibleEvent::kStateChanged:
      // State changes are sent only for objects that exist, while activation makes an object if
      // needed.
      if (AtkObject* object = ExistingWindowObject(hwnd)) NotifyWindowStates(object, hwnd);
      break;
    case AccessibleEvent::kActivated:
    case AccessibleEvent::kDeactivated:
      if (AtkObject* object = WindowObject(hwnd)) {
        bool on = event == AccessibleEvent::kActivated;
        g_signal_emit_by_name(object, on ? "activate" : "deactivate");
        atk_object_notify_state_change(object, ATK_STATE_ACTIVE, on);
      }
      break;
    case AccessibleEvent::kListRows: OnListRows(hwnd); break;
    case AccessibleEvent::kListSelection: OnListSelection(hwnd, detail); break;
    case AccessibleEvent::kListFocusRow:
      if (GetFocus() == hwnd) FocusCellOf(hwnd, detail);
      break;
  }
}

void ReleaseObjects() {
  Registry& r = Objects();
  // The registry's references are given back; later requests make new objects.
  for (auto& cell : r.cells) g_object_unref(cell.second);
  r.cells.clear();
  for (auto& window : r.windows) g_object_unref(window.second);
  r.windows.clear();
  r.focus = nullptr;
}

// ---- AtkUtil -------------------------------------------------------------------------------------

namespace {

// The signal id and hook id that g_signal_remove_emission_hook needs.
struct Listener {
  guint signal;
  gulong hook;
};
std::map<guint, Listener>& Listeners() {
  static auto* l = new std::map<guint, Listener>();
  return *l;
}

// "window:activate" hooks a signal of the AtkWindow interface; every other
// event type is "toolkit:Type:signal[:detail]".
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  if (!listener || !eventType) return 0;
  // Split into at most four parts, so a detail keeps any further colons.
  // "Atk:AtkObject:state-change:focused" gives type AtkObject, signal state-change, detail
  // focused; "window:activate" gives AtkWindow's activate.
  gchar** parts = g_strsplit(eventType, ":", 4);
  GType type = 0;
  const gchar* signal = nullptr;
  const gchar* detail = nullptr;
  if (parts[0] && parts[1] && std::strcmp(parts[0], "window") == 0) {
    type = ATK_TYPE_WINDOW;
    signal = parts[1];
  } else if (parts[0] && parts[1] && parts[2]) {
    type = g_type_from_name(parts[1]);
    signal = parts[2];
    detail = parts[3];
  }
  guint id = 0;
  if (type) {
    // Signals of a class or an interface exist once it has been loaded.
    if (G_TYPE_IS_INTERFACE(type)) {
      // A reference is taken and kept, so the type's signals are registered before
      // g_signal_lookup.
      g_type_default_interface_ref(type);
    } else {
      g_type_class_ref(type);
    }
    guint signalId = g_signal_lookup(signal, type);
    if (signalId) {
      GQuark quark = detail ? g_quark_from_string(detail) : 0;
      // The event type is copied as the hook's data, and g_free releases it when the hook is
      // removed.
      gulong hook = g_signal_add_emission_hook(signalId, quark, listener, g_strdup(eventType), g_free);
      static guint next = 0;
      // Ids start at 1; 0 means no listener was added.
      id = ++next;
      Listeners()[id] = Listener{signalId, hook};
    }
  }
  g_strfreev(parts);
  return id;
}

void RemoveGlobalEventListener(guint id) {
  auto it = Listeners().find(id);
  // An unknown id is ignored.
  if (it == Listeners().end()) return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  Listeners().erase(it);
}

AtkObject* UtilRoot() { return ApplicationObject(); }
const gchar* UtilToolkitName() { return "Lanscout"; }
const gchar* UtilToolkitVersion() { return "1.0"; }

}  // namespace

// Overrides AtkUtil's class methods. The class reference is kept, so the overrides stay in place.
// StartAccessibility calls this before the bridge's init, and the bridge then finds the root,
// toolkit name and event listeners through these functions.
void InstallAtkUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = UtilRoot;
  util->get_toolkit_name = UtilToolkitName;
  util->get_toolkit_version = UtilToolkitVersion;
  util->add_global_event_listener = AddGlobalEventListener;
  util->remove_global_event_listener = RemoveGlobalEventListener;
}

}  // namespace accessibility
}  // namespace platform
