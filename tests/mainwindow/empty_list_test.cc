// A search that ends without a device: the empty list explains why, drawn in
// the list's font and text colour and wrapped at its width, until the first
// row or the next Refresh; clicks and the countdown stay as they were. The
// window is given the facts discovery would have (no discovery runs here).
#include <gtest/gtest.h>

#include "support/messages.h"
#include "common/env.h"
#include "mainwindow/window_fixture.h"
#include "platform/kernel/textconv.h"
#include "platform/drivers/headless/headless.h"

using namespace mwtest;
namespace hl = platform::headless;

namespace {

class FactsDlg : public CLanscoutDlg {
 public:
  SearchFacts facts;

 protected:
  SearchFacts SearchFactsNow() override { return facts; }
};

SearchFacts Facts(bool portDenied, int interfaces, long datagrams) {
  SearchFacts f;
  f.broadcastPortDenied = portDenied;
  f.interfaces = interfaces;
  f.datagrams = datagrams;
  return f;
}

// The list's text colour of the English layout (CtrlTextColor of 2105).
constexpr COLORREF kListText = RGB(6, 65, 105);

bool Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) + d(GetGValue(a), GetGValue(b)) + d(GetBValue(a), GetBValue(b)) < 60;
}

// Pixels of the list's rows area in (nearly) the list's text colour, and
// the rightmost column that has one.
struct Ink {
  int pixels = 0;
  int right = -1;
  int bottom = -1;
};
Ink ListInk(CLanscoutDlg& dlg) {
  CListCtrl* list = dlg.GetLayoutList(IDC_DEVICE_LIST);
  CRect client;
  list->GetClientRect(&client);
  CRect header;
  list->GetHeaderCtrl()->GetWindowRect(&header);
  // The focus ring an empty list with the focus draws (its rows area inset
  // by one pixel, in the text colour) is not text.
  auto onFocusRing = [&](int x, int y) {
    return x == 1 || x == client.right - 2 || y == header.Height() + 1 || y == client.bottom - 2;
  };
  Ink ink;
  for (int y = header.Height(); y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      if (!onFocusRing(x, y) && Near(hl::ScreenPixel(*list, x, y), kListText)) {
        ++ink.pixels;
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

class EmptyList : public MainWindowTest {
 protected:
  // The catalog of the restored environment, for the tests after these.
  void TearDown() override {
    MainWindowTest::TearDown();
    ReloadMessages();
  }
};

TEST_F(EmptyList, ExplainsAfterTheCountdownUntilRefreshAndChangesNothingElse) {
  FactsDlg dlg;
  dlg.facts = Facts(false, 1, 0);
  Open(dlg);
  Tick(9);
  EXPECT_EQ(ListInk(dlg).pixels, 0) << "an explanation during the countdown";
  Tick();
  std::string text = WideToUtf8(dlg.m_emptyListText);
  EXPECT_EQ(text.rfind("No device found: nothing answered the search.", 0), 0u) << text;
  EXPECT_NE(text.find("1530-1730"), std::string::npos) << text;
  // The commands, with hyphens that do not break.
  EXPECT_NE(text.find("\nufw: sudo ufw allow Lanscout"), std::string::npos) << text;
  EXPECT_NE(text.find("firewall\u2011cmd \u2011\u2011permanent \u2011\u2011add\u2011service=lanscout"), std::string::npos)
      << text;
  Ink ink = ListInk(dlg);
  CRect client;
  dlg.GetLayoutList(IDC_DEVICE_LIST)->GetClientRect(&client);
  EXPECT_GT(ink.pixels, 150) << "the explanation is not drawn in the list's colour";
  EXPECT_GT(ink.bottom, 80) << "fewer lines than the explanation has";
  EXPECT_LT(ink.right, client.right - 2) << "the text runs past the list's width";
  EXPECT_LT(ink.bottom, client.bottom - 1) << "the text runs past the list's bottom";
  EXPECT_TRUE(hl::SavePng(dlg, std::string(LANSCOUT_BINARY_DIR) + "/tests/mainwindow/window-blocked-en.png"));

  // Clicks on it are clicks on an empty list; Refresh is back as always.
  CListCtrl* list = dlg.GetLayoutList(IDC_DEVICE_LIST);
  hl::Click(*list, 60, client.bottom - 30);
  hl::Pump();
  EXPECT_FALSE(dlg.GetLayoutButton(IDC_LOG_IN)->IsWindowEnabled());
  EXPECT_TRUE(dlg.GetLayoutButton(IDC_REFRESH)->IsWindowEnabled());
  EXPECT_EQ(list->GetItemCount(), 0);

  // The next Refresh takes it away; a device found in that search keeps it
  // away at the end.
  hl::Click(*dlg.GetLayoutButton(IDC_REFRESH), 20, 12);
  hl::Pump();
  EXPECT_EQ(ListInk(dlg).pixels, 0);
  EXPECT_TRUE(dlg.m_emptyListText.empty());
  Report("D1", "10.1.0.7", "box", "NAS");
  dlg.facts.devices = 1;
  Tick(10);
  EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"box|10.1.0.7|NAS"}));
  EXPECT_TRUE(dlg.m_emptyListText.empty());
}

TEST_F(EmptyList, EachCauseInTheLanguageOfTheLayoutChoice) {
  testsupport::ScopedEnv dir("LANSCOUT_LOCALEDIR", LANSCOUT_BINARY_DIR "/locale");
  testsupport::ScopedEnv all("LC_ALL", nullptr);
  struct Case {
    const char* lang;
    const char* layout;
    SearchFacts facts;
    const char* start;
  };
  const Case cases[] = {
      {"C", "150-en.xml", Facts(false, 0, 0), "No device found: no network interface with an IPv4 address is up"},
      {"C", "150-en.xml", Facts(false, 2, 4), "No device found: answers came in, but none of them"},
      {"de_DE.UTF-8", "160-de.xml", Facts(false, 1, 0), "Kein Gerät gefunden: Auf die Suche kam keine Antwort."},
      {"it_IT.UTF-8", "166-it.xml", Facts(false, 1, 3), "Nessun dispositivo trovato: sono arrivate risposte"},
      {"zh_TW.UTF-8", "151-zh-Hant.xml", Facts(false, 0, 0), "找不到裝置：沒有已啟用"},
      // The longest texts: the firewall's in every language.
      {"de_DE.UTF-8", "160-de.xml", Facts(false, 1, 0), "Kein Gerät gefunden: Auf die Suche"},
      {"fr_FR.UTF-8", "161-fr.xml", Facts(false, 1, 0), "Aucun appareil trouvé : la recherche"},
      {"es_ES.UTF-8", "165-es.xml", Facts(false, 1, 0), "No se encontró ningún dispositivo: nada"},
      {"it_IT.UTF-8", "166-it.xml", Facts(false, 1, 0), "Nessun dispositivo trovato: nessuno"},
      {"zh_CN.UTF-8", "149-zh-Hans.xml", Facts(false, 1, 0), "未找到设备：搜索没有收到任何回应。"},
      {"zh_TW.UTF-8", "151-zh-Hant.xml", Facts(false, 1, 0), "找不到裝置：搜尋沒有收到任何回應。"},
      {"fr_FR.UTF-8", "161-fr.xml", Facts(false, 2, 9), "Aucun appareil trouvé : des réponses"},
  };
  for (const Case& c : cases) {
    testsupport::ScopedEnv lang("LANG", c.lang);
    testsupport::ScopedEnv messages("LC_MESSAGES", c.lang);
    ReloadMessages();
    UseLayout(ShippedLayout(c.layout));
    FactsDlg dlg;
    dlg.facts = c.facts;
    Open(dlg);
    Tick(10);
    std::string text = WideToUtf8(dlg.m_emptyListText);
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.lang << ": " << text;
    Ink ink = ListInk(dlg);
    CRect client;
    dlg.GetLayoutList(IDC_DEVICE_LIST)->GetClientRect(&client);
    EXPECT_GT(ink.pixels, 0) << c.lang << ": not drawn";
    EXPECT_LT(ink.bottom, client.bottom - 1) << c.lang << ": runs past the list's bottom";
    std::string name = std::string(c.layout).substr(0, std::string(c.layout).size() - 4);
    EXPECT_TRUE(hl::SavePng(dlg, std::string(LANSCOUT_BINARY_DIR) + "/tests/mainwindow/empty-" + name + "-" +
                                     std::to_string(static_cast<int>(DiagnoseEmptySearch(c.facts))) + ".png"));
    dlg.DestroyWindow();
    hl::Pump();
  }
}

}  // namespace
