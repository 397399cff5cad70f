// CBasicLayoutFrame: gives a skinned dialog its layout. It loads the
// dialog's description from a layout file, keeps the records, creates the
// dialog's skinned controls from them through a factory keyed by the
// record's class name, owns those controls and the fonts made for them,
// and answers lookups by id.
//
// A mix-in without a base class: a skinned dialog derives from its
// platform dialog class, then CBasicPropertyFrame, then this. The load
// sequence, each step a virtual operation a dialog may replace:
//   LoadLayout -> LoadLayoutFile -> ParseLayoutFile -> ApplyLayout
//     -> ApplyDialogInfo -> CreateLayoutCtrls (-> OnLayoutCtrlsCreated)
// A dialog may apply its layout again; CreateLayoutCtrls first releases
// what the previous run made.
//
// The factory (kLayoutCtrlFactory) is a table: one row per class name, in
// the order in which a dialog that creates every control runs it, with the
// control class's creator, the family map its controls go into and the
// values of the record handed over to them. A record of a class without a
// row creates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/layout_info.h"
#include "platform/ui/dc.h"

class CWnd;
class CListCtrl;
class CBasicButton;
class CBasicCtrl;
class CBasicPropertyFrame;

// Which of the frame's maps a class's controls go into.
enum class LayoutCtrlFamily { Buttons, Statics, Lists };

// The record values a factory row hands to a new control (an OR of these).
enum LayoutHandOver : unsigned {
  kHandImageStrip = 1u << 0,     // CtrlBGPath with CtrlBGStatusCount, origin (0, 0)
  kHandText = 1u << 1,           // CtrlText with CtrlTextOffSet
  kHandDrawingFont = 1u << 2,    // CtrlFont, CtrlFontSize (pixels) as the frame's font
  kHandTextColor = 1u << 3,      // CtrlTextColor as the frame's text colour
  kHandToolTip = 1u << 4,        // CtrlDiscrip as the window's tooltip
  kHandListFont = 1u << 5,       // a layout font sent with WM_SETFONT
  kHandListTextColor = 1u << 6,  // CtrlTextColor through LVM_SETTEXTCOLOR
};

// A control object as a factory row makes it: the window object and its
// property frame (the same object, seen through its two bases).
struct LayoutCtrlObject {
  std::unique_ptr<CWnd> wnd;
  CBasicPropertyFrame* frame = nullptr;
};

template <class T>
LayoutCtrlObject MakeLayoutCtrl() {
  auto object = std::make_unique<T>();
  CBasicPropertyFrame* frame = object.get();
  return LayoutCtrlObject{std::move(object), frame};
}

struct LayoutCtrlClass {
  int order;
  const wchar_t* className;  // CtrlClass, compared exactly
  LayoutCtrlObject (*create)();
  LayoutCtrlFamily family;
  bool listView;     // created as the platform list view, not as a window of class `className`
  unsigned handOver;  // LayoutHandOver bits
};

extern const LayoutCtrlClass kLayoutCtrlFactory[];
extern const size_t kLayoutCtrlFactorySize;

class CBasicLayoutFrame {
 public:
  CBasicLayoutFrame();
  // Releases the fonts, then the controls.
  virtual ~CBasicLayoutFrame();
  CBasicLayoutFrame(const CBasicLayoutFrame&) = delete;
  CBasicLayoutFrame& operator=(const CBasicLayoutFrame&) = delete;

  // The shared shell folder's path followed directly by `relativePath`
  // (empty when the folder's path is), then LoadLayoutFile.
  virtual void LoadLayout(const std::wstring& relativePath, int32_t dialogId, const std::wstring& section);
  // ParseLayoutFile, then ApplyLayout.
  virtual void LoadLayoutFile(const std::wstring& path, int32_t dialogId, const std::wstring& section);
  // Reads the dialog into m_layout (a cleared record when it cannot).
  virtual void ParseLayoutFile(const std::wstring& path, int32_t dialogId, const std::wstring& section);
  // ApplyDialogInfo, then CreateLayoutCtrls.
  virtual void ApplyLayout();
  // Gives the dialog's own window the dialog record; nothing here.
  virtual void ApplyDialogInfo();
  // Releases the fonts and controls of the previous run; a dialog adds
  // the making of its controls.
  virtual void CreateLayoutCtrls();
  // Hooks without a use yet, kept in their places among the operations.
  virtual void OnLayoutReserved1();
  // Called once a dialog has made its controls; nothing here.
  virtual void OnLayoutCtrlsCreated();
  // Whether the dialog has what it needs of its layout; true here.
  virtual bool IsLayoutReady();
  virtual void OnLayoutReserved2(intptr_t value);
  virtual void OnLayoutReserved3();

  // 0 with a copy of the record of control `id`, or 1 leaving `info` as
  // it was when the layout has no such control.
  int GetCtrlInfo(int32_t id, LayoutCtrlInfo& info) const;
  // The string table's value, or the empty text.
  std::wstring GetLayoutString(const std::wstring& id) const;
  // A new font of the face (cut to 31 characters) with a cell height of
  // `size` pixels, owned by the frame until ReleaseLayoutFonts. Every call
  // makes a new font.
  CFont* CreateLayoutFont(const std::wstring& face, int32_t size);
  // The created control of that id in its family's map, or null.
  CBasicButton* GetLayoutButton(int32_t id) const;
  CBasicCtrl* GetLayoutStatic(int32_t id) const;
  CListCtrl* GetLayoutList(int32_t id) const;
  // The factory step for one class: every record of that class, in
  // ascending id order, becomes a control, a child of `parent`.
  void CreateLayoutCtrlsOfClass(const std::wstring& className, CWnd* parent);
  // The factory step for every class of the factory, in its order: what a
  // dialog whose template has no controls runs from its CreateLayoutCtrls.
  void CreateAllLayoutCtrls(CWnd* parent);
  // Hands every button's (static's) property frame the part of `dc` (the
  // parent's freshly painted buffer) under the control.
  void CopyBackgroundToButtons(CWnd* parent, CDC* dc);
  void CopyBackgroundToStatics(CWnd* parent, CDC* dc);
  void ReleaseLayoutFonts();
  // Destroys every control (and its window), then empties the maps.
  void ReleaseLayoutCtrls();

  typedef std::map<int32_t, LayoutCtrlObject> LayoutCtrlMap;

  LayoutDialogInfo m_layout;
  std::vector<std::unique_ptr<CFont>> m_fonts;
  LayoutCtrlMap m_buttons;
  LayoutCtrlMap m_statics;
  LayoutCtrlMap m_lists;

 private:
  LayoutCtrlMap& MapOf(LayoutCtrlFamily family);
  void CreateLayoutCtrl(const LayoutCtrlClass& row, const LayoutCtrlInfo& info, CWnd* parent);
  void HandOver(const LayoutCtrlClass& row, const LayoutCtrlInfo& info, LayoutCtrlObject& ctrl);
  void CopyBackgroundTo(LayoutCtrlMap& map, CWnd* parent, CDC* dc);
};

// The longest face name a font description holds.
constexpr size_t kMaxFaceNameLength = 31;
