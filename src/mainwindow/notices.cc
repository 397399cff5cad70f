#include "mainwindow/notices.h"

#include <algorithm>

#include "discovery/search_diagnosis.h"
#include "mainwindow/lanscout_dlg.h"
#include "platform/kernel/textconv.h"
#include "skin/drawing.h"

namespace {

std::wstring CountdownText(int seconds) { return std::to_wstring(seconds) + L"s..."; }

bool IsTrailingGap(wchar_t c) { return c == L' ' || c == L',' || c == L'\u3001' || c == L'\uFF0C'; }

}  // namespace

std::wstring FitCountdownText(const std::wstring& warning, int seconds, float room,
                              const std::function<float(const std::wstring&)>& measure) {
  std::wstring countdown = CountdownText(seconds);
  std::wstring whole = warning + L" " + countdown;
  if (measure(whole) <= room) return whole;
  // The longest cut that fits; widths grow with the length, so a binary
  // search over it finds it.
  size_t low = 0, high = warning.size();
  auto line = [&](size_t keep) {
    std::wstring cut = warning.substr(0, keep);
    while (!cut.empty() && IsTrailingGap(cut.back())) cut.pop_back();
    return cut + L"\u2026 " + countdown;
  };
  if (measure(line(0)) > room) return countdown;
  while (low < high) {
    size_t mid = (low + high + 1) / 2;
    if (measure(line(mid)) <= room) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // Cut between words where the text has them (not inside "attendere");
  // a text without blanks (Chinese) is cut between characters.
  size_t keep = low;
  if (keep < warning.size() && warning[keep] != L' ') {
    size_t blank = warning.rfind(L' ', keep);
    if (blank != std::wstring::npos && blank > 0) keep = blank;
  }
  return line(keep);
}

std::wstring CLanscoutDlg::FitCountdownNotice(const std::wstring& warning, int seconds) {
  CBasicCtrl* notice = GetLayoutStatic(IDC_WAIT_NOTICE);
  std::wstring whole = warning + L" " + CountdownText(seconds);
  if (!notice || !notice->m_hWnd || !notice->m_textFont) return whole;
  // The notice draws its text from its x offset and wraps it at the client
  // width less twice that offset (-1 counts as 1).
  int x = notice->m_textOffset.x == -1 ? 1 : notice->m_textOffset.x;
  CRect client;
  notice->GetClientRect(&client);
  CClientDC dc(notice);
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(&dc, Gdiplus::SmoothingModeAntiAlias);
  const Gdiplus::GpFont* font = notice->m_textFont.get();
  auto measure = [&](const std::wstring& text) {
    return skin::MeasureText(graphics.get(), text, font, Gdiplus::RectF{0, 0, 0, 0}).Width;
  };
  return FitCountdownText(warning, seconds, static_cast<float>(client.Width() - 2 * x), measure);
}

// ---- the empty list's explanation ----------------------------------------------------------

SearchFacts CLanscoutDlg::SearchFactsNow() { return CollectSearchFacts(); }

void CLanscoutDlg::ExplainEmptyList() {
  if (!IsLayoutReady() || m_pDeviceList->GetItemCount() != 0) return;
  m_emptyListText = Utf8ToWide(DiagnosisText(DiagnoseEmptySearch(SearchFactsNow())));
  // The lines after the first hold commands: their hyphens do not break, so
  // that a line wraps between words, never inside an option like
  // "--add-service" (they look the same).
  size_t commands = m_emptyListText.find(L'\n');
  if (commands != std::wstring::npos) std::replace(m_emptyListText.begin() + commands, m_emptyListText.end(), L'-', L'\u2011');
  if (!m_emptyListText.empty() && m_pDeviceList->m_hWnd) m_pDeviceList->InvalidateRect(nullptr, TRUE);
}

void CLanscoutDlg::ClearEmptyListText() {
  if (m_emptyListText.empty()) return;
  m_emptyListText.clear();
  if (m_pDeviceList && m_pDeviceList->m_hWnd) m_pDeviceList->InvalidateRect(nullptr, TRUE);
}

void CLanscoutDlg::OnListEmptyMarkup(NMHDR* notify, LRESULT* result) {
  *result = FALSE;
  if (m_emptyListText.empty()) return;
  auto* markup = reinterpret_cast<NMLVEMPTYMARKUP*>(notify);
  size_t n = std::min(m_emptyListText.size(), static_cast<size_t>(L_MAX_URL_LENGTH - 1));
  m_emptyListText.copy(markup->szMarkup, n);
  markup->szMarkup[n] = L'\0';
  markup->dwFlags = 0;
  *result = TRUE;
}
