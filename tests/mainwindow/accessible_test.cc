// The main window as screen readers get it, through the ATK objects the
// bridge would put on the bus, on the headless backend (no bus here: the
// objects are asked directly, and the window layer's reports go to them as
// the bridge's observer would send them): roles, names and states, the
// device list as a table with headers, selection through the Selection
// interface, Log In's action, the focus and status announcements; and
// where the accessibility bus is looked for.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/language.h"
#include "common/process.h"
#include "common/recorder.h"
#include "mainwindow/window_fixture.h"
#include "platform/accessibility/accessibility.h"
#include "platform/accessibility/atk_objects.h"
#include "platform/drivers/headless/headless.h"

using namespace mwtest;
using testsupport::CommandRecorder;
namespace hl = platform::headless;
namespace a11y = platform::accessibility;

namespace {

std::string Name(AtkObject* object) {
  const char* name = atk_object_get_name(object);
  return name ? name : "";
}

bool Has(AtkObject* object, AtkStateType state) {
  AtkStateSet* set = atk_object_ref_state_set(object);
  bool has = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return has;
}

// A role's name as the ATK of Debian 12 spells it (newer ATK names a push
// button "button"; the role itself is the same).
std::string RoleName(AtkRole role) {
  return role == ATK_ROLE_PUSH_BUTTON ? "push button" : atk_role_get_name(role);
}

// The children of an object as "role:name".
std::vector<std::string> Children(AtkObject* object) {
  std::vector<std::string> out;
  for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    out.push_back(RoleName(atk_object_get_role(child)) + ":" + Name(child));
    EXPECT_EQ(atk_object_get_index_in_parent(child), i);
    EXPECT_EQ(atk_object_get_parent(child), object);
    g_object_unref(child);
  }
  return out;
}

// Records the ATK signals the objects emit, by name ("state-change:focused
// 1 push button:Log In").
class Signals {
 public:
  Signals() {
    Hook("state-change", ATK_TYPE_OBJECT);
    Hook("text-insert", ATK_TYPE_TEXT);
    Hook("selection-changed", ATK_TYPE_SELECTION);
    Hook("active-descendant-changed", ATK_TYPE_OBJECT);
  }
  ~Signals() {
    for (auto& h : hooks_) g_signal_remove_emission_hook(h.first, h.second);
  }
  bool Saw(const std::string& line) const {
    for (const std::string& l : lines_)
      if (l == line) return true;
    return false;
  }
  void Clear() { lines_.clear(); }
  std::vector<std::string> lines_;

 private:
  void Hook(const char* signal, GType type) {
    if (G_TYPE_IS_INTERFACE(type)) g_type_default_interface_ref(type);
    else g_type_class_ref(type);
    guint id = g_signal_lookup(signal, type);
    hooks_.emplace_back(id, g_signal_add_emission_hook(id, 0, &Signals::Record, this, nullptr));
  }
  static gboolean Record(GSignalInvocationHint* hint, guint n, const GValue* values, gpointer data) {
    auto* self = static_cast<Signals*>(data);
    auto* object = ATK_OBJECT(g_value_get_object(&values[0]));
    std::string line = g_signal_name(hint->signal_id);
    if (hint->detail) line += std::string(":") + g_quark_to_string(hint->detail);
    if (n > 2 && G_VALUE_HOLDS_BOOLEAN(&values[2])) line += g_value_get_boolean(&values[2]) ? " 1" : " 0";
    if (n > 3 && G_VALUE_HOLDS_STRING(&values[3])) line += std::string(" \"") + g_value_get_string(&values[3]) + "\"";
    line += " " + RoleName(atk_object_get_role(object)) + ":" + Name(object);
    self->lines_.push_back(line);
    return TRUE;
  }
  std::vector<std::pair<guint, gulong>> hooks_;
};

class Observer : public platform::AccessibilityObserver {
 public:
  void OnAccessibleEvent(platform::AccessibleEvent event, HWND hwnd, int detail) override {
    a11y::HandleAccessibleEvent(event, hwnd, detail);
  }
};

class Accessible : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::SetAccessibilityObserver(&observer_);
  }
  void TearDown() override {
    platform::SetAccessibilityObserver(nullptr);
    a11y::ReleaseObjects();
    MainWindowTest::TearDown();
  }
  AtkObject* Child(AtkObject* parent, AtkRole role, const std::string& name = "") {
    for (int i = 0; i < atk_object_get_n_accessible_children(parent); ++i) {
      AtkObject* child = atk_object_ref_accessible_child(parent, i);
      g_object_unref(child);  // the registry keeps it
      if (atk_object_get_role(child) == role && (name.empty() || Name(child) == name)) return child;
    }
    ADD_FAILURE() << "no " << RoleName(role) << " " << name;
    return nullptr;
  }
  Observer observer_;
};

TEST_F(Accessible, TheWindowsTreeWithRolesNamesAndStates) {
  CLanscoutDlg dlg;
  Open(dlg);
  AtkObject* app = a11y::ApplicationObject();
  EXPECT_EQ(atk_object_get_role(app), ATK_ROLE_APPLICATION);
  EXPECT_EQ(Name(app), "Voyalink");
  ASSERT_EQ(Children(app), std::vector<std::string>{"frame:Voyalink"});
  AtkObject* frame = a11y::WindowObject(dlg);
  // The tab stops first, in their order; the logo is left out.
  EXPECT_EQ(Children(frame),
            (std::vector<std::string>{"table:Device List", "push button:Log In", "push button:Refresh",
                                      "push button:My Storage", "push button:Close", "label:Voyalink",
                                      "label:Device List", "statusbar:Searching new devices,please wait 10s..."}));
  AtkObject* list = Child(frame, ATK_ROLE_TABLE);
  EXPECT_TRUE(Has(list, ATK_STATE_FOCUSED));
  EXPECT_TRUE(Has(list, ATK_STATE_FOCUSABLE));
  EXPECT_TRUE(Has(list, ATK_STATE_MANAGES_DESCENDANTS));
  // Buttons: enabled, sensitive and focusable as the countdown has them.
  struct Case {
    const char* name;
    bool enabled;
  } cases[] = {{"Log In", false}, {"Refresh", false}, {"My Storage", false}, {"Close", true}};
  for (const Case& c : cases) {
    AtkObject* button = Child(frame, ATK_ROLE_PUSH_BUTTON, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Has(button, ATK_STATE_ENABLED), c.enabled) << c.name;
    EXPECT_EQ(Has(button, ATK_STATE_SENSITIVE), c.enabled) << c.name;
    EXPECT_EQ(Has(button, ATK_STATE_FOCUSABLE), c.enabled) << c.name;
    EXPECT_TRUE(Has(button, ATK_STATE_SHOWING)) << c.name;
    EXPECT_FALSE(Has(button, ATK_STATE_FOCUSED)) << c.name;
    ASSERT_TRUE(ATK_IS_ACTION(button));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(button)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(button), 0), "click");
    EXPECT_EQ(atk_action_do_action(ATK_ACTION(button), 0), c.enabled) << c.name;
  }
  // The status text, with its live attributes.
  AtkObject* notice = Child(frame, ATK_ROLE_STATUSBAR);
  ASSERT_TRUE(ATK_IS_TEXT(notice));
  gchar* text = atk_text_get_text(ATK_TEXT(notice), 0, -1);
  EXPECT_STREQ(text, "Searching new devices,please wait 10s...");
  g_free(text);
  bool live = false;
  AtkAttributeSet* attributes = atk_object_get_attributes(notice);
  for (GSList* a = attributes; a; a = a->next) {
    auto* attribute = static_cast<AtkAttribute*>(a->data);
    if (std::string(attribute->name) == "live") live = std::string(attribute->value) == "polite";
  }
  atk_attribute_set_free(attributes);
  EXPECT_TRUE(live);
  // The close button's name follows the window's language.
  EXPECT_STREQ(CloseButtonName(LANGUAGE_GERMAN), L"Schlie\u00dfen");
  EXPECT_STREQ(CloseButtonName(LANGUAGE_CHINESE_SIMPLIFIED), L"\u5173\u95ed");
  EXPECT_STREQ(CloseButtonName(99), L"Close");
}

TEST_F(Accessible, TheListAsATableSelectionAndLogInByItsAction) {
  CommandRecorder recorder({"xdg-open"});
  CLanscoutDlg dlg;
  Open(dlg);
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Report("D2", "10.1.0.2", "car", "NAS-2");
  Tick();
  AtkObject* frame = a11y::WindowObject(dlg);
  Children(frame);  // a client that has read the window
  AtkObject* list = Child(frame, ATK_ROLE_TABLE);
  ASSERT_TRUE(ATK_IS_TABLE(list));
  AtkTable* table = ATK_TABLE(list);
  EXPECT_EQ(atk_table_get_n_rows(table), 2);
  EXPECT_EQ(atk_table_get_n_columns(table), 3);
  EXPECT_EQ(atk_object_get_n_accessible_children(list), 6);
  std::vector<std::string> headers;
  for (int c = 0; c < 3; ++c) {
    AtkObject* header = atk_table_get_column_header(table, c);
    EXPECT_EQ(atk_object_get_role(header), ATK_ROLE_COLUMN_HEADER);
    headers.push_back(Name(header));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"Host Name", "IP Address", "Devcie Type"}));
  std::vector<std::string> cells;
  for (int i = 0; i < 6; ++i) {
    AtkObject* cell = atk_object_ref_accessible_child(list, i);
    EXPECT_EQ(atk_object_get_role(cell), ATK_ROLE_TABLE_CELL);
    cells.push_back(Name(cell));
    g_object_unref(cell);
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"car", "10.1.0.2", "NAS-2", "den", "10.1.0.1", "NAS-1"}));

  // Where a magnifier shows each cell: under its column's header, the rows
  // one below the other, the header above the first.
  auto extents = [](AtkObject* object) {
    RECT r{};
    atk_component_get_extents(ATK_COMPONENT(object), reinterpret_cast<gint*>(&r.left),
                              reinterpret_cast<gint*>(&r.top), reinterpret_cast<gint*>(&r.right),
                              reinterpret_cast<gint*>(&r.bottom), ATK_XY_SCREEN);
    return r;  // x, y, width, height
  };
  RECT before{};
  for (int c = 0; c < 3; ++c) {
    RECT header = extents(atk_table_get_column_header(table, c));
    EXPECT_GT(header.right, 0) << c;
    if (c > 0) {
      EXPECT_EQ(header.left, before.left + before.right) << c;
    }
    before = header;
    for (int row = 0; row < 2; ++row) {
      AtkObject* cell = atk_table_ref_at(table, row, c);
      RECT at = extents(cell);
      g_object_unref(cell);
      EXPECT_EQ(at.left, header.left) << row << "," << c;
      EXPECT_EQ(at.right, header.right) << row << "," << c;
      EXPECT_EQ(at.top, header.top + header.bottom + row * at.bottom) << row << "," << c;
    }
  }

  // Selecting the second row's cell selects the row, as a click does: Log
  // In comes on, and its action opens the row's page.
  Signals signals;
  AtkSelection* selection = ATK_SELECTION(list);
  EXPECT_TRUE(atk_selection_add_selection(selection, 4));
  hl::Pump();
  EXPECT_EQ(dlg.GetSelectedRow(), 1);
  EXPECT_EQ(atk_selection_get_selection_count(selection), 1);
  EXPECT_TRUE(atk_selection_is_child_selected(selection, 5));
  EXPECT_FALSE(atk_selection_is_child_selected(selection, 0));
  EXPECT_TRUE(atk_table_is_row_selected(table, 1));
  AtkObject* first = atk_selection_ref_selection(selection, 0);
  EXPECT_EQ(Name(first), "den");
  EXPECT_TRUE(Has(first, ATK_STATE_SELECTED));
  g_object_unref(first);
  EXPECT_TRUE(signals.Saw("selection-changed table:Device List"));
  AtkObject* logIn = Child(frame, ATK_ROLE_PUSH_BUTTON, "Log In");
  EXPECT_TRUE(signals.Saw("state-change:enabled 1 push button:Log In"));
  EXPECT_TRUE(Has(logIn, ATK_STATE_SENSITIVE));
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(logIn), 0));
  hl::Pump();
  std::vector<testsupport::RecordedStart> starts = recorder.WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::vector<std::string>{"http://10.1.0.1"});

  // Clearing the selection turns Log In off again.
  EXPECT_TRUE(atk_selection_clear_selection(selection));
  hl::Pump();
  EXPECT_EQ(dlg.GetSelectedRow(), -1);
  EXPECT_FALSE(Has(logIn, ATK_STATE_SENSITIVE));

  // A Refresh empties the list: cells asked for before go defunct.
  AtkObject* cell = atk_table_ref_at(table, 1, 0);
  Tick(9);
  hl::Click(*dlg.GetLayoutButton(IDC_REFRESH), 20, 12);
  hl::Pump();
  EXPECT_EQ(atk_table_get_n_rows(table), 0);
  EXPECT_TRUE(Has(cell, ATK_STATE_DEFUNCT));
  g_object_unref(cell);
}

TEST_F(Accessible, FocusMovesAndTheCountdownAreAnnounced) {
  CLanscoutDlg dlg;
  Open(dlg);
  AtkObject* frame = a11y::WindowObject(dlg);
  Children(frame);
  AtkObject* notice = Child(frame, ATK_ROLE_STATUSBAR);
  Signals signals;
  Tick();
  // The notice's new words are inserted text that screen readers read.
  EXPECT_TRUE(signals.Saw("text-insert \"Searching new devices,please wait 9s...\" statusbar:"
                          "Searching new devices,please wait 9s..."))
      << ::testing::PrintToString(signals.lines_);
  EXPECT_EQ(Name(notice), "Searching new devices,please wait 9s...");
  Tick(9);
  EXPECT_TRUE(signals.Saw("state-change:showing 0 statusbar:Searching new devices,please wait 1s..."))
      << ::testing::PrintToString(signals.lines_);

  // The focus going to Refresh and to a row of the list.
  dlg.OnRefresh();
  Report("D1", "10.1.0.1", "den", "NAS-1");
  Tick(10);
  signals.Clear();
  dlg.GetLayoutButton(IDC_REFRESH)->SetFocus();
  EXPECT_TRUE(signals.Saw("state-change:focused 0 table:Device List"));
  EXPECT_TRUE(signals.Saw("state-change:focused 1 push button:Refresh"));
  EXPECT_TRUE(Has(Child(frame, ATK_ROLE_PUSH_BUTTON, "Refresh"), ATK_STATE_FOCUSED));
  signals.Clear();
  dlg.GetLayoutList(IDC_DEVICE_LIST)->SetFocus();
  dlg.GetLayoutList(IDC_DEVICE_LIST)->SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  hl::Pump();
  EXPECT_TRUE(signals.Saw("state-change:focused 1 table:Device List"));
  EXPECT_TRUE(signals.Saw("active-descendant-changed table:Device List"));
  EXPECT_TRUE(signals.Saw("state-change:focused 1 table cell:den"));
}

// Where the accessibility bus is looked for: nothing is connected to.
TEST(AccessibilityBus, FoundFromTheEnvironmentOrTheLaunchersSocket) {
  testsupport::TempDir run;
  std::string folder = run.path() + "/at-spi";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  auto makeSocket = [](const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
  };
  testsupport::WriteFile(folder + "/bus_7", "not a socket");
  makeSocket(folder + "/bus_3");
  struct Case {
    const char *address, *runtime, *display;
    std::string want;
  } cases[] = {
      {"unix:path=/x", nullptr, nullptr, "unix:path=/x"},
      {nullptr, run.path().c_str(), ":3", "unix:path=" + folder + "/bus_3"},
      {nullptr, run.path().c_str(), "host:3.0", "unix:path=" + folder + "/bus_3"},
      {nullptr, run.path().c_str(), ":7", ""},  // a file, no socket
      {nullptr, run.path().c_str(), ":4", ""},
      {"", run.path().c_str(), nullptr, ""},
      {nullptr, nullptr, ":3", ""},
  };
  for (const Case& c : cases) {
    testsupport::ScopedEnv address("AT_SPI_BUS_ADDRESS", c.address);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    testsupport::ScopedEnv display("DISPLAY", c.display);
    EXPECT_EQ(a11y::FindAccessibilityBus(), c.want) << (c.display ? c.display : "-");
  }
  // Without a display the launcher's socket is plain "bus".
  makeSocket(folder + "/bus");
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", run.path().c_str());
  testsupport::ScopedEnv display("DISPLAY", nullptr);
  testsupport::ScopedEnv address("AT_SPI_BUS_ADDRESS", nullptr);
  EXPECT_EQ(a11y::FindAccessibilityBus(), "unix:path=" + folder + "/bus");
  // And no bridge starts where none is.
  testsupport::ScopedEnv none("XDG_RUNTIME_DIR", "/nonexistent");
  EXPECT_FALSE(a11y::StartAccessibility());
  EXPECT_FALSE(a11y::AccessibilityRunning());
}

}  // namespace
