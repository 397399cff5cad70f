/*
 * The table of layout control classes, and the frame that builds controls from a parsed layout.
 * LoadLayout resolves a path, parses it into m_layout, then runs ApplyLayout, which calls the
 * virtual ApplyDialogInfo and then CreateLayoutCtrls. Controls are made from table rows, one per
 * layout entry of the row's class. Each gets its colours, paint mode and clamped position, plus
 * the properties its row's handOver bits select. Each is stored by id in the map for its family.
 * The maps own the controls and m_fonts owns the list fonts until the Release methods or the
 * destructor clear them.
 */
#include "skin/layout_frame.h"

#include "platform/ui/accessibility.h"

#include <algorithm>
#include <cwchar>

#include "support/workfolder.h"
#include "layout/layout_loader.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/ui/wnd.h"
#include "skin/buttons.h"
#include "skin/lists.h"
#include "skin/statics.h"
#include "skin/task_list.h"

// The factory, in the order a dialog that makes every control runs it.
const LayoutCtrlClass kLayoutCtrlFactory[] = {
    {1, L"StandardButton", MakeLayoutCtrl<CStandardButton>, LayoutCtrlFamily::Buttons, false,
     kHandImageStrip | kHandText | kHandDrawingFont | kHandTextColor},
    {2, L"RadioBoxButton", MakeLayoutCtrl<CRadioBoxButton>, LayoutCtrlFamily::Buttons, false,
     kHandImageStrip | kHandText | kHandDrawingFont | kHandTextColor},
    {3, L"CheckBoxButton", MakeLayoutCtrl<CCheckBoxButton>, LayoutCtrlFamily::Buttons, false,
     kHandImageStrip | kHandText | kHandDrawingFont | kHandTextColor},
    {4, L"DriftButton", MakeLayoutCtrl<CDriftButton>, LayoutCtrlFamily::Buttons, false,
     kHandImageStrip | kHandText | kHandDrawingFont | kHandTextColor | kHandToolTip},
    {5, L"ShowTextCtrl", MakeLayoutCtrl<CShowTextCtrl>, LayoutCtrlFamily::Statics, false,
     kHandText | kHandDrawingFont | kHandTextColor},
    {6, L"ShowImageCtrl", MakeLayoutCtrl<CShowImageCtrl>, LayoutCtrlFamily::Statics, false, kHandImageStrip},
    {7, L"ShowTextImageCtrl", MakeLayoutCtrl<CShowTextImageCtrl>, LayoutCtrlFamily::Statics, false,
     kHandImageStrip | kHandText | kHandDrawingFont | kHandTextColor},
    {8, L"StandardListCtrl", MakeLayoutCtrl<CStandardListCtrl>, LayoutCtrlFamily::Lists, true,
     kHandListFont | kHandListTextColor},
    {9, L"ShowTaskListCtrl", MakeLayoutCtrl<CShowTaskListCtrl>, LayoutCtrlFamily::Lists, true, kHandImageStrip},
};
// The number of rows, for the loops that walk the table by index.
const size_t kLayoutCtrlFactorySize = sizeof(kLayoutCtrlFactory) / sizeof(kLayoutCtrlFactory[0]);

namespace {

// A linear search by exact class name; the first matching row wins, and an unknown name gives
// null.
const LayoutCtrlClass* FactoryRow(const std::wstring& className) {
  for (size_t i = 0; i < kLayoutCtrlFactorySize; ++i)
    if (className == kLayoutCtrlFactory[i].className) return &kLayoutCtrlFactory[i];
  return nullptr;
}

}  // namespace

// The layout file is read with pugixml, which needs no per-thread set-up,
// so a frame has no component library to start or end.
CBasicLayoutFrame::CBasicLayoutFrame() = default;

// Fonts are released before controls, in the same order CreateLayoutCtrls uses.
CBasicLayoutFrame::~CBasicLayoutFrame() {
  ReleaseLayoutFonts();
  ReleaseLayoutCtrls();
}

void CBasicLayoutFrame::LoadLayout(const std::wstring& relativePath, int32_t dialogId, const std::wstring& section) {
  std::wstring folder = GetShellFolderPath();
  // When the shell folder is empty, the parser gets an empty path rather than the relative path on
  // its own.
  LoadLayoutFile(folder.empty() ? std::wstring() : folder + relativePath, dialogId, section);
}

void CBasicLayoutFrame::LoadLayoutFile(const std::wstring& path, int32_t dialogId, const std::wstring& section) {
  ParseLayoutFile(path, dialogId, section);
  // Parsing must come first: ApplyLayout reads m_layout.
  ApplyLayout();
}

void CBasicLayoutFrame::ParseLayoutFile(const std::wstring& path, int32_t dialogId, const std::wstring& section) {
  LoadLayoutInfo(m_layout, path, dialogId, section);
}

void CBasicLayoutFrame::ApplyLayout() {
  ApplyDialogInfo();
  CreateLayoutCtrls();
}

void CBasicLayoutFrame::ApplyDialogInfo() {}

void CBasicLayoutFrame::CreateLayoutCtrls() {
  // The base only empties the fonts and maps, so a later creation starts from nothing.
  ReleaseLayoutFonts();
  ReleaseLayoutCtrls();
}

// Empty defaults, and IsLayoutReady always answers true, for derived frames to override.
void CBasicLayoutFrame::OnLayoutReserved1() {}
void CBasicLayoutFrame::OnLayoutCtrlsCreated() {}
bool CBasicLayoutFrame::IsLayoutReady() { return true; }
void CBasicLayoutFrame::OnLayoutReserved2(intptr_t) {}
void CBasicLayoutFrame::OnLayoutReserved3() {}

int CBasicLayoutFrame::GetCtrlInfo(int32_t id, LayoutCtrlInfo& info) const {
  // Answers 0 when the id is found and 1 when it is not.
  return m_layout.LookupCtrlInfo(id, info) ? 0 : 1;
}

std::wstring CBasicLayoutFrame::GetLayoutString(const std::wstring& id) const { return m_layout.LookupString(id); }

CFont* CBasicLayoutFrame::CreateLayoutFont(const std::wstring& face, int32_t size) {
  LOGFONTW desc{};
  desc.lfHeight = size;
  // The face name is cut to kMaxFaceNameLength characters, so lfFaceName must hold that many plus
  // the terminator written at index n.
  size_t n = std::min(face.size(), kMaxFaceNameLength);
  std::wmemcpy(desc.lfFaceName, face.data(), n);
  desc.lfFaceName[n] = L'\0';
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&desc);
  m_fonts.push_back(std::move(font));
  // The font is kept even if creation failed. The pointer stays valid until ReleaseLayoutFonts, as
  // the vector holds owning pointers.
  return m_fonts.back().get();
}

namespace {

template <class T>
T* Find(const CBasicLayoutFrame::LayoutCtrlMap& map, int32_t id) {
  auto it = map.find(id);
  // Gives null for an unknown id, and also when the stored window is not a T.
  return it == map.end() ? nullptr : dynamic_cast<T*>(it->second.wnd.get());
}

}  // namespace

CBasicButton* CBasicLayoutFrame::GetLayoutButton(int32_t id) const { return Find<CBasicButton>(m_buttons, id); }
CBasicCtrl* CBasicLayoutFrame::GetLayoutStatic(int32_t id) const { return Find<CBasicCtrl>(m_statics, id); }
CListCtrl* CBasicLayoutFrame::GetLayoutList(int32_t id) const { return Find<CListCtrl>(m_lists, id); }

void CBasicLayoutFrame::CreateLayoutCtrlsOfClass(const std::wstring& className, CWnd* parent) {
  const LayoutCtrlClass* row = FactoryRow(className);
  // An unknown class name creates nothing.
  if (!row) return;
  for (const auto& entry : m_layout.CtrlInfos)
    if (entry.second.CtrlClass == className) CreateLayoutCtrl(*row, entry.second, parent);
}

void CBasicLayoutFrame::CreateAllLayoutCtrls(CWnd* parent) {
  std::vector<const LayoutCtrlClass*> rows;
  for (size_t i = 0; i < kLayoutCtrlFactorySize; ++i) rows.push_back(&kLayoutCtrlFactory[i]);
  // A stable sort by the row's order field: rows with equal orders keep their table order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LayoutCtrlClass* a, const LayoutCtrlClass* b) { return a->order < b->order; });
  for (const LayoutCtrlClass* row : rows) CreateLayoutCtrlsOfClass(row->className, parent);
}

CBasicLayoutFrame::LayoutCtrlMap& CBasicLayoutFrame::MapOf(LayoutCtrlFamily family) {
  switch (family) {
    case LayoutCtrlFamily::Buttons:
      return m_buttons;
    case LayoutCtrlFamily::Statics:
      return m_statics;
    case LayoutCtrlFamily::Lists:
      break;
  }
  // Lists, and any value outside the three named families, map to m_lists.
  return m_lists;
}

void CBasicLayoutFrame::CreateLayoutCtrl(const LayoutCtrlClass& row, const LayoutCtrlInfo& info, CWnd* parent) {
  // The row's factory gives the window object and its property frame, which are set up before the
  // window exists.
  LayoutCtrlObject ctrl = row.create();
  ctrl.frame->SetBGColor(info.CtrlBGColor);
  ctrl.frame->SetBorderColor(info.CtrlBorderColor);
  ctrl.frame->m_paintMode = info.CtrlPaintMode;
  // The layout's rectangle is clamped to what a display can place before it is used for both
  // creation and the later move.
  CRect pos = skin::LayoutWindowRect(info.CtrlPos);
  int width = pos.Width(), height = pos.Height();
  // Whether the window comes about is not looked at: the control stays in
  // its map either way.
  // The layout's text is also the window's: what screen readers call it.
  ctrl.wnd->CreateEx(0, row.listView ? WC_LISTVIEWW : row.className, info.CtrlText.c_str(), info.CtrlStyle, pos.left,
                     pos.top, width, height, parent ? parent->GetSafeHwnd() : nullptr,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(info.CtrlID)));
  // Only statics that came about get a role: those handed text are labels, the rest images.
  if (row.family == LayoutCtrlFamily::Statics && ctrl.wnd->GetSafeHwnd())
    platform::SetAccessibleRole(ctrl.wnd->GetSafeHwnd(), (row.handOver & kHandText) ? platform::AccessibleRole::kLabel
                                                                                     : platform::AccessibleRole::kImage);
  HandOver(row, info, ctrl);
  ctrl.wnd->MoveWindow(pos.left, pos.top, width, height, TRUE);
  ctrl.wnd->ShowWindow(info.CtrlShow);
  // An id already in the map keeps its first control; the second one goes
  // with its window.
  MapOf(row.family).emplace(info.CtrlID, std::move(ctrl));
}

void CBasicLayoutFrame::HandOver(const LayoutCtrlClass& row, const LayoutCtrlInfo& info, LayoutCtrlObject& ctrl) {
  CBasicPropertyFrame* frame = ctrl.frame;
  CWnd* wnd = ctrl.wnd.get();
  // Each handOver bit selects one property, so a row without the bit never reads that field of the
  // layout info.
  if (row.handOver & kHandImageStrip) frame->SetBGImage(info.CtrlBGPath, info.CtrlBGStatusCount, 0, 0);
  if (row.handOver & kHandText) frame->SetFrameText(info.CtrlText, info.CtrlTextOffSet.x, info.CtrlTextOffSet.y);
  if (row.handOver & kHandDrawingFont) frame->SetFrameFont(info.CtrlFont, info.CtrlFontSize);
  if (row.handOver & kHandTextColor) frame->SetFrameTextColor(info.CtrlTextColor);
  if (row.handOver & kHandToolTip) frame->CreateToolTip(info.CtrlDiscrip, wnd);
  if (row.handOver & kHandListFont) {
    CFont* font = CreateLayoutFont(info.CtrlFont, info.CtrlFontSize);
    // A list font that failed to create is kept in m_fonts but never set on the window.
    if (font->GetSafeHandle()) wnd->SetFont(font, TRUE);
  }
  if (row.handOver & kHandListTextColor)
    wnd->SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(info.CtrlTextColor));
}

void CBasicLayoutFrame::CopyBackgroundTo(LayoutCtrlMap& map, CWnd* parent, CDC* dc) {
  // Each control of the map captures its own piece of the parent's background from dc; the lists
  // are not passed here by the two wrappers below.
  for (auto& entry : map) entry.second.frame->CaptureParentBackground(dc, entry.second.wnd.get(), parent);
}

void CBasicLayoutFrame::CopyBackgroundToButtons(CWnd* parent, CDC* dc) { CopyBackgroundTo(m_buttons, parent, dc); }

void CBasicLayoutFrame::CopyBackgroundToStatics(CWnd* parent, CDC* dc) { CopyBackgroundTo(m_statics, parent, dc); }

void CBasicLayoutFrame::ReleaseLayoutFonts() { m_fonts.clear(); }

void CBasicLayoutFrame::ReleaseLayoutCtrls() {
  // The maps are emptied before the controls go, so that whatever their
  // destruction sets off finds no control that is on its way out.
  for (LayoutCtrlMap* map : {&m_buttons, &m_statics, &m_lists}) {
    // Clearing the local map destroys the controls after the member map is already empty.
    LayoutCtrlMap going;
    going.swap(*map);
    going.clear();
  }
}
