// Face names resolved with fontconfig, and text laid out with Pango.
#include "platform/ui/text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/kernel/textconv.h"

namespace platform {

namespace {

// Lower case without blanks, as fontconfig compares family names.
std::wstring FaceKey(const std::wstring& face) {
  std::wstring key;
  for (wchar_t c : face)
    if (!std::iswspace(c)) key += static_cast<wchar_t>(std::towlower(c));
  return key;
}

std::wstring FaceKey(const std::string& utf8) { return FaceKey(Utf8ToWide(utf8)); }

const char kSans[] = "DejaVu Sans";
const char kSerif[] = "DejaVu Serif";
const char kMono[] = "DejaVu Sans Mono";
const char kCjk[] = "WenQuanYi Micro Hei";

// The Windows faces the program's layouts and dialogs name, mapped to the
// fonts this platform installs. Tahoma sets text as narrow as DejaVu Sans
// Condensed does, and the layouts that name Arial size their captions so
// tightly (a notice of 194 pixels for "Buscando dispositivos nuevos,
// espere 10s...") that only a narrow face fits them; each falls back to the
// next face when its own is not installed.
const char kNarrowSans[] = "DejaVu Sans Condensed";
const char kNarrowerSans[] = "Nimbus Sans Narrow";

const std::map<std::wstring, std::vector<const char*>>& WindowsFaces() {
  static const auto* faces = [] {
    auto* m = new std::map<std::wstring, std::vector<const char*>>();
    const wchar_t* sans[] = {L"Verdana", L"Microsoft Sans Serif", L"MS Sans Serif",
                             L"MS Shell Dlg", L"MS Shell Dlg 2", L"Segoe UI", L"Helvetica", L"Trebuchet MS",
                             L"Calibri", L"Lucida Sans Unicode", L"Arial Unicode MS", L"System"};
    const wchar_t* serif[] = {L"Times New Roman", L"Times", L"Georgia", L"Cambria", L"MS Serif"};
    const wchar_t* mono[] = {L"Courier New", L"Courier", L"Consolas", L"Lucida Console", L"Fixedsys"};
    const wchar_t* cjk[] = {L"宋体", L"SimSun", L"新宋体", L"NSimSun", L"黑体", L"SimHei", L"微软雅黑",
                            L"Microsoft YaHei", L"楷体", L"KaiTi", L"仿宋", L"FangSong", L"细明体", L"新細明體",
                            L"MingLiU", L"PMingLiU", L"微軟正黑體", L"Microsoft JhengHei", L"MS Mincho",
                            L"ＭＳ 明朝", L"MS PMincho", L"MS Gothic", L"ＭＳ ゴシック", L"MS PGothic",
                            L"MS UI Gothic", L"Meiryo", L"メイリオ", L"Dotum", L"돋움", L"DotumChe", L"Gulim",
                            L"굴림", L"Batang", L"바탕", L"Malgun Gothic", L"맑은 고딕"};
    for (auto f : sans) (*m)[FaceKey(std::wstring(f))] = {kSans};
    for (auto f : serif) (*m)[FaceKey(std::wstring(f))] = {kSerif};
    for (auto f : mono) (*m)[FaceKey(std::wstring(f))] = {kMono};
    for (auto f : cjk) (*m)[FaceKey(std::wstring(f))] = {kCjk};
    (*m)[FaceKey(std::wstring(L"Tahoma"))] = {kNarrowSans, kSans};
    (*m)[FaceKey(std::wstring(L"Arial"))] = {kNarrowerSans, kNarrowSans, kSans};
    return m;
  }();
  return *faces;
}

// Installed families by key.
const std::map<std::wstring, std::string>& InstalledFamilies() {
  static const auto* families = [] {
    auto* m = new std::map<std::wstring, std::string>();
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
          m->emplace(FaceKey(std::string(reinterpret_cast<const char*>(family))),
                     reinterpret_cast<const char*>(family));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return m;
  }();
  return *families;
}

// The families fontconfig's configuration lists for a name, in order,
// the name itself first.
std::vector<std::string> SubstitutedFamilies(const std::string& name) {
  std::vector<std::string> out;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcChar8* family = nullptr;
  for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &family) == FcResultMatch; ++n)
    out.emplace_back(reinterpret_cast<const char*>(family));
  FcPatternDestroy(p);
  return out;
}

// What every unknown name gets from the configuration.
const std::set<std::wstring>& GenericFallback() {
  static const auto* fallback = [] {
    auto* s = new std::set<std::wstring>();
    for (const std::string& f : SubstitutedFamilies("lanscout-no-such-face-7f3a")) s->insert(FaceKey(f));
    return s;
  }();
  return *fallback;
}

std::string WithFallback(const std::string& family) {
  std::string list = family;
  if (family != kCjk && InstalledFamilies().count(FaceKey(std::string(kCjk)))) list += std::string(",") + kCjk;
  if (family == kCjk) list += std::string(",") + kSans;
  return list;
}

}  // namespace

void InitFonts() {
  InstalledFamilies();
  GenericFallback();
  TextContext();
}

bool ResolveFace(const std::wstring& face, std::string* families) {
  std::wstring key = FaceKey(face);
  if (key.empty()) return false;
  const auto& installed = InstalledFamilies();
  // Generic families of fontconfig.
  static const std::set<std::wstring> generic = {L"sans-serif", L"sans", L"serif", L"monospace", L"mono"};
  if (generic.count(key)) {
    *families = WideToUtf8(key);
    return true;
  }
  auto known = WindowsFaces().find(key);
  if (known != WindowsFaces().end()) {
    for (const char* target : known->second) {
      if (installed.count(FaceKey(std::string(target)))) {
        *families = WithFallback(target);
        return true;
      }
    }
    const std::string last = known->second.back();
    *families = last == kMono ? "monospace" : last == kSerif ? "serif" : "sans-serif";
    return true;
  }
  auto it = installed.find(key);
  if (it != installed.end()) {
    *families = WithFallback(it->second);
    return true;
  }
  // A substitute that the configuration names for this face in particular.
  std::vector<std::string> subst = SubstitutedFamilies(WideToUtf8(face));
  const auto& fallback = GenericFallback();
  for (size_t i = 1; i < subst.size(); ++i) {
    std::wstring k = FaceKey(subst[i]);
    if (fallback.count(k) || k == key) continue;
    auto inst = installed.find(k);
    if (inst != installed.end()) {
      *families = WithFallback(inst->second);
      return true;
    }
  }
  return false;
}

const std::string& DefaultFamilies() {
  static const std::string families = [] {
    std::string f;
    if (!ResolveFace(L"MS Shell Dlg", &f)) f = "sans-serif";
    return f;
  }();
  return families;
}

PangoContext* TextContext() {
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 96);
    return ctx;
  }();
  return context;
}

PangoFontDescription* NewFontDescription(const std::string& families, double pixelSize, int weight, bool italic) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, families.c_str());
  // Sizes beyond kMaxFontPixels (a layout may ask for any) take that size:
  // Pango keeps sizes as integers of 1/1024 pixel, and glyphs far larger
  // than a screen only cost memory.
  double size = std::isfinite(pixelSize) ? std::clamp(pixelSize, 1.0, double(kMaxFontPixels)) : 1.0;
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

FontMetrics MetricsOf(const PangoFontDescription* desc) {
  FontMetrics m;
  PangoFontMetrics* fm = pango_context_get_metrics(TextContext(), desc, nullptr);
  if (!fm) return m;
  m.ascent = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
  m.descent = pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
  m.lineHeight = m.ascent + m.descent;
  m.averageCharWidth = pango_font_metrics_get_approximate_char_width(fm) / double(PANGO_SCALE);
  m.maxCharWidth = std::max(m.averageCharWidth, pango_font_metrics_get_approximate_digit_width(fm) / double(PANGO_SCALE)) * 2;
  pango_font_metrics_unref(fm);
  return m;
}

double EmForCellHeight(const std::string& families, int weight, bool italic, double cellHeight) {
  static std::map<std::string, double> ratios;  // cell height per em pixel
  std::string key = families + "|" + std::to_string(weight) + (italic ? "i" : "");
  auto it = ratios.find(key);
  if (it == ratios.end()) {
    PangoFontDescription* d = NewFontDescription(families, 100, weight, italic);
    FontMetrics m = MetricsOf(d);
    pango_font_description_free(d);
    double ratio = m.lineHeight > 0 ? m.lineHeight / 100.0 : 1.2;
    it = ratios.emplace(key, ratio).first;
  }
  return cellHeight / it->second;
}

// ---- layout ----------------------------------------------------------------------------

namespace {

const char kEllipsis[] = "\xE2\x80\xA6";  // U+2026

std::string Prefix(const std::string& utf8, int chars) {
  const char* start = utf8.c_str();
  const char* end = g_utf8_offset_to_pointer(start, chars);
  std::string p(start, end);
  while (!p.empty() && (p.back() == ' ' || p.back() == '\t' || p.back() == '\n' || p.back() == '\r')) p.pop_back();
  return p;
}

double LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical.width / double(PANGO_SCALE);
}

// How many lines lie wholly inside `height` (at least one).
int LinesInside(PangoLayout* layout, double height) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int count = 0;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    double bottom = (logical.y + logical.height) / double(PANGO_SCALE);
    if (bottom <= height + 0.01) ++count;
    else break;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return std::max(1, count);
}

}  // namespace

// The layout of a request, wherever it is placed: every position in it is
// relative to the request's (x, y).
struct TextShape {
  PangoLayout* layout = nullptr;
  double originDx = 0, originDy = 0;
  double boxDx = 0, boxDy = 0, boxWidth = 0, boxHeight = 0;
  int lines = 0;
  int fitted = 0;

  TextShape() = default;
  TextShape(const TextShape&) = delete;
  TextShape& operator=(const TextShape&) = delete;
  ~TextShape() {
    if (layout) g_object_unref(layout);
  }
};

namespace {

// A layout of the whole text with the request's font, decorations,
// wrapping and alignment.
PangoLayout* NewLayout(const std::string& utf8, const TextRequest& r) {
  PangoLayout* layout = pango_layout_new(TextContext());
  if (r.font) pango_layout_set_font_description(layout, r.font);
  if (r.underline || r.strikeout) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (r.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (r.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  if (r.width > 0 && r.wrap) {
    pango_layout_set_width(layout, static_cast<int>(r.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, r.align == Align::kCenter ? PANGO_ALIGN_CENTER
                                     : r.align == Align::kFar  ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  return layout;
}

// Cuts the text of a layout that does not fit the request's box to the
// longest prefix that does (by word first where the trimming asks for
// words, else by character), with an ellipsis where it asks for one.
// Returns the number of characters kept: all of them when nothing is cut.
int TrimToFit(PangoLayout* layout, const std::string& utf8, int totalChars, const TextRequest& r) {
  bool boundedH = r.height > 0;
  bool horizontalOnly = r.width > 0 && !r.wrap;
  if (r.trim == Trim::kNone || utf8.empty() || !(boundedH || horizontalOnly)) return totalChars;
  int maxLines = boundedH ? LinesInside(layout, r.height) : INT_MAX;
  auto overflows = [&]() {
    return pango_layout_get_line_count(layout) > maxLines || (horizontalOnly && LayoutWidth(layout) > r.width);
  };
  if (!overflows()) return totalChars;
  // Character positions where the text may be cut.
  int nAttrs = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &nAttrs);
  std::vector<int> chars, words;
  for (int i = 1; i <= totalChars && i < nAttrs; ++i) {
    chars.push_back(i);
    if (attrs[i].is_word_end) words.push_back(i);
  }
  bool ellipsis = r.trim == Trim::kEllipsisCharacter || r.trim == Trim::kEllipsisWord ||
                  r.trim == Trim::kEllipsisPath;
  bool byWord = r.trim == Trim::kWord || r.trim == Trim::kEllipsisWord;
  auto cutTo = [&](int cut) {
    std::string t = Prefix(utf8, cut);
    if (ellipsis) t += kEllipsis;
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
  };
  // The last of the cuts that fits (they fit up to some point), or -1.
  auto search = [&](const std::vector<int>& cuts) {
    int lo = 0, hi = static_cast<int>(cuts.size()) - 1, best = -1;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      cutTo(cuts[mid]);
      if (!overflows()) best = mid, lo = mid + 1;
      else hi = mid - 1;
    }
    return best < 0 ? -1 : cuts[best];
  };
  int cut = -1;
  if (byWord) cut = search(words);
  if (cut < 0) cut = search(chars);
  if (cut < 0) cut = 0;
  cutTo(cut);
  return cut;
}

// Where the laid-out text goes relative to the request's (x, y): its
// origin by the horizontal and vertical alignment in the box (or around
// the point when there is none), and the box it takes, clipped to the
// request's.
void Place(TextShape& shape, const TextRequest& r, bool empty) {
  bool boundedW = r.width > 0, boundedH = r.height > 0;
  PangoRectangle logical;
  pango_layout_get_extents(shape.layout, nullptr, &logical);
  double lx = logical.x / double(PANGO_SCALE);
  double lw = logical.width / double(PANGO_SCALE);
  double lh = logical.height / double(PANGO_SCALE);
  shape.lines = pango_layout_get_line_count(shape.layout);
  if (empty) lw = lh = 0, shape.lines = 0;

  double factor = r.align == Align::kCenter ? 0.5 : r.align == Align::kFar ? 1.0 : 0.0;
  if (boundedW && r.wrap) {
    shape.originDx = 0;
  } else if (boundedW) {
    shape.originDx = (r.width - lw) * factor - lx;
  } else {
    shape.originDx = -lw * factor - lx;
  }
  double vfactor = r.lineAlign == Align::kCenter ? 0.5 : r.lineAlign == Align::kFar ? 1.0 : 0.0;
  shape.originDy = boundedH ? (r.height - lh) * vfactor : -lh * vfactor;
  shape.boxDx = shape.originDx + lx;
  shape.boxDy = shape.originDy;
  shape.boxWidth = lw;
  shape.boxHeight = lh;
  if (boundedW && shape.boxWidth > r.width) {
    shape.boxWidth = r.width;
    shape.boxDx = 0;
  }
  if (boundedH && shape.boxHeight > r.height) {
    shape.boxHeight = r.height;
    shape.boxDy = 0;
  }
}

std::shared_ptr<TextShape> Shape(const std::wstring& wide, const TextRequest& r) {
  auto shape = std::make_shared<TextShape>();
  std::string utf8 = WideToUtf8(wide);
  shape->layout = NewLayout(utf8, r);
  int totalChars = static_cast<int>(g_utf8_strlen(utf8.c_str(), static_cast<gssize>(utf8.size())));
  shape->fitted = TrimToFit(shape->layout, utf8, totalChars, r);
  Place(*shape, r, totalChars == 0);
  return shape;
}

// Everything of a request but its place.
struct ShapeKey {
  std::wstring text;
  PangoFontDescription* font = nullptr;  // owned copy
  double width = 0, height = 0;
  int flags = 0;

  ShapeKey(std::wstring t, const TextRequest& r) : text(std::move(t)), width(r.width), height(r.height) {
    if (r.font) font = pango_font_description_copy(r.font);
    flags = static_cast<int>(r.align) | static_cast<int>(r.lineAlign) << 2 | static_cast<int>(r.trim) << 4 |
            (r.wrap ? 1 << 8 : 0) | (r.underline ? 1 << 9 : 0) | (r.strikeout ? 1 << 10 : 0);
  }
  ShapeKey(ShapeKey&& o) noexcept : text(std::move(o.text)), font(o.font), width(o.width), height(o.height), flags(o.flags) {
    o.font = nullptr;
  }
  ShapeKey(const ShapeKey&) = delete;
  ShapeKey& operator=(const ShapeKey&) = delete;
  ~ShapeKey() {
    if (font) pango_font_description_free(font);
  }
  bool operator==(const ShapeKey& o) const {
    bool sameFont = font == o.font || (font && o.font && pango_font_description_equal(font, o.font));
    return sameFont && width == o.width && height == o.height && flags == o.flags && text == o.text;
  }
};

struct ShapeKeyHash {
  size_t operator()(const ShapeKey& k) const {
    size_t h = std::hash<std::wstring>()(k.text);
    h = h * 31 + (k.font ? pango_font_description_hash(k.font) : 0);
    h = h * 31 + std::hash<double>()(k.width);
    h = h * 31 + std::hash<double>()(k.height);
    return h * 31 + static_cast<size_t>(k.flags);
  }
};

// Laying text out is most of what drawing it costs, and windows draw the
// same texts in the same boxes on every repaint: the shapes of recent
// requests are kept (all of them are let go when there are too many).
constexpr size_t kShapeCacheSize = 1024;

std::shared_ptr<const TextShape> CachedShape(std::wstring wide, const TextRequest& r) {
  static std::unordered_map<ShapeKey, std::shared_ptr<const TextShape>, ShapeKeyHash> cache;
  ShapeKey key(std::move(wide), r);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const TextShape> shape = Shape(key.text, r);
  if (cache.size() >= kShapeCacheSize) cache.clear();
  cache.emplace(std::move(key), shape);
  return shape;
}

}  // namespace

LaidOutText::LaidOutText(const TextRequest& r) {
  std::wstring wide = r.text ? std::wstring(r.text, r.length) : std::wstring();
  size_t nul = wide.find(L'\0');
  if (nul != std::wstring::npos) wide.resize(nul);
  shape_ = CachedShape(std::move(wide), r);
  originX_ = r.x + shape_->originDx;
  originY_ = r.y + shape_->originDy;
  boxX = r.x + shape_->boxDx;
  boxY = r.y + shape_->boxDy;
  boxWidth = shape_->boxWidth;
  boxHeight = shape_->boxHeight;
  lines = shape_->lines;
  fitted = shape_->fitted;
}

LaidOutText::~LaidOutText() = default;

void LaidOutText::Draw(cairo_t* cr) const {
  if (lines == 0) return;
  cairo_move_to(cr, originX_, originY_);
  pango_cairo_show_layout(cr, shape_->layout);
}

}  // namespace platform
