/*
 * Translates the program's messages by reading a gettext .mo catalog chosen by the language index.
 * Tr loads the catalog lazily under g_lock on first use. It searches MessageCatalogFolders in
 * order and keeps the first file that ParseMessageCatalog accepts. Lookups return pointers into
 * that catalog, which is never freed. TrFormat accepts a translation only when FormatConversions
 * finds matching conversions in it and in the id, and TrPrintf formats with whichever of the two
 * TrFormat returns. ReloadMessages swaps in a freshly loaded catalog and retires the old one
 * instead of deleting it.
 */
#include "support/messages.h"

#include <limits.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "support/language.h"

#ifndef LANSCOUT_INSTALL_LOCALEDIR
#define LANSCOUT_INSTALL_LOCALEDIR "/usr/local/share/locale"
#endif

namespace {

// The catalog magic number as read in this machine's byte order; the next constant is the same
// word with its bytes reversed, which marks a file of the other byte order.
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kMaxCatalogBytes = 4 * 1024 * 1024;

// Reverses the four bytes, so Swap(0x950412de) is 0xde120495.
uint32_t Swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); }

struct Reader {
  const std::string& bytes;
  bool swapped;
  bool Word(size_t at, uint32_t& out) const {
    // Two comparisons so that at + 4 cannot wrap; false when fewer than four bytes remain at `at`.
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::memcpy(&out, bytes.data() + at, 4);
    if (swapped) out = Swap(out);
    return true;
  }
  // String i of the table at `table`: length and offset, the text followed
  // by a zero byte inside the file.
  bool String(uint32_t table, uint32_t i, std::string& out) const {
    uint32_t length = 0, offset = 0;
    // Each table entry is two words (eight bytes), computed in size_t so a large offset or index
    // cannot wrap in 32 bits.
    size_t entry = size_t{table} + size_t{i} * 8;
    if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
    // The byte at offset + length must exist and be zero, so the text and its terminator lie
    // wholly inside the file.
    if (offset > bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != '\0') return false;
    out.assign(bytes, offset, length);
    return true;
  }
};

struct Catalog {
  std::map<std::string, std::string> texts;
};

std::mutex g_lock;
const Catalog* g_catalog = nullptr;  // never freed: Tr hands out pointers into it

std::string ExecutableFolder() {
  char path[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
  // readlink writes no terminator, so only its n bytes are used; failure gives an empty folder,
  // which MessageCatalogFolders then leaves out.
  if (n <= 0) return std::string();
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  // A file over 4 MiB counts as unreadable, and LoadCatalog goes on to the next folder.
  return out.size() <= kMaxCatalogBytes;
}

const Catalog* LoadCatalog() {
  auto* catalog = new Catalog();
  std::string language = MessageCatalogLanguage(GetLanguageIndex());
  // Languages without a catalog keep an empty one, so Tr returns every id unchanged.
  if (language.empty()) return catalog;
  for (const std::string& folder : MessageCatalogFolders()) {
    std::string bytes;
    if (!ReadFile(folder + "/" + language + "/LC_MESSAGES/lanscout.mo", bytes)) continue;
    // A file that fails to parse leaves texts empty and the search goes on; the first well-formed
    // catalog ends it.
    if (ParseMessageCatalog(bytes, catalog->texts)) break;
  }
  return catalog;
}

}  // namespace

bool ParseMessageCatalog(const std::string& bytes, std::map<std::string, std::string>& out) {
  out.clear();
  uint32_t magic = 0;
  if (bytes.size() < 20) return false;
  std::memcpy(&magic, bytes.data(), 4);
  if (magic != kMagic && magic != kMagicSwapped) return false;
  Reader r{bytes, magic == kMagicSwapped};
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!r.Word(4, revision) || !r.Word(8, count) || !r.Word(12, originals) || !r.Word(16, translations)) return false;
  // Only major revisions 0 and 1 are read; each entry needs at least eight bytes, so count is
  // capped at the file size over eight.
  if ((revision >> 16) > 1 || count > bytes.size() / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string id, text;
    if (!r.String(originals, i, id) || !r.String(translations, i, text)) {
      out.clear();
      return false;
    }
    // Plural entries hold "singular\0plural" and their forms likewise.
    id = id.substr(0, id.find('\0'));
    text = text.substr(0, text.find('\0'));
    // The header entry has an empty id and ids holding 0x04 carry a context, so both are skipped;
    // an empty translation leaves its id untranslated.
    if (id.empty() || text.empty() || id.find('\x04') != std::string::npos) continue;
    // emplace keeps the first of duplicate ids.
    out.emplace(id, text);
  }
  return true;
}

std::string MessageCatalogLanguage(int languageIndex) {
  switch (languageIndex) {
    case LANGUAGE_CHINESE_SIMPLIFIED: return "zh_CN";
    case LANGUAGE_CHINESE_TRADITIONAL: return "zh_TW";
    case LANGUAGE_GERMAN: return "de";
    case LANGUAGE_FRENCH: return "fr";
    case LANGUAGE_SPANISH: return "es";
    case LANGUAGE_ITALIAN: return "it";
    default: return std::string();
  }
}

std::vector<std::string> MessageCatalogFolders() {
  std::vector<std::string> folders;
  if (const char* dir = std::getenv("LANSCOUT_LOCALEDIR"); dir && *dir) folders.push_back(dir);
  std::string exe = ExecutableFolder();
  if (!exe.empty()) {
    folders.push_back(exe + "/../share/locale");
    folders.push_back(exe + "/locale");
  }
  folders.push_back(LANSCOUT_INSTALL_LOCALEDIR);
  return folders;
}

const char* Tr(const char* msgid) {
  if (!msgid) return "";
  std::lock_guard<std::mutex> lock(g_lock);
  // A load that finds nothing still stores an empty catalog, so it is not retried before
  // ReloadMessages.
  if (!g_catalog) g_catalog = LoadCatalog();
  auto it = g_catalog->texts.find(msgid);
  // Handing back the very pointer given lets TrFormat detect "untranslated" by pointer comparison.
  return it == g_catalog->texts.end() ? msgid : it->second.c_str();
}

std::vector<std::string> FormatConversions(const char* format) {
  std::vector<std::string> out;
  for (const char* p = format; p && *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    std::string number;
    const char* q = p;
    while (*q >= '0' && *q <= '9') number += *q++;
    // Digits before '$' are an argument number ("%2$d" gives "2d"); otherwise they were a width,
    // number is cleared and p stays on them for the flag loop ("%5d" gives "d").
    if (*q == '$' && !number.empty()) {
      p = q + 1;
    } else {
      number.clear();
    }
    while (*p && std::strchr("-+ #0123456789.'hlLqjzt", *p)) ++p;
    // A format ending inside a conversion, such as a trailing '%', gives "?"; breaking keeps the
    // loop's ++p from passing the terminator.
    if (!*p) {
      out.push_back("?");
      break;
    }
    out.push_back(number + *p);
  }
  return out;
}

const char* TrFormat(const char* msgid) {
  const char* text = Tr(msgid);
  if (text == msgid) return msgid;
  std::vector<std::string> want = FormatConversions(msgid), got = FormatConversions(text);
  if (got.size() != want.size()) return msgid;
  // Either the same kinds in order, or every one numbered: argument n of
  // the translation is of the kind of the n-th conversion of msgid.
  bool same = true, numbered = true;
  for (size_t i = 0; i < got.size(); ++i) {
    same = same && got[i] == want[i];
    size_t n = std::strtoul(got[i].c_str(), nullptr, 10);
    // Example: msgid "%s has %d" gives want {"s","d"}; "%2$d in %1$s" gives got {"2d","1s"}; 2d
    // matches want[1]'s letter and 1s want[0]'s, so numbered holds. size() > 1 requires a real
    // number.
    numbered = numbered && n >= 1 && n <= want.size() && got[i].back() == want[n - 1].back() && got[i].size() > 1;
  }
  return same || numbered ? text : msgid;
}

std::string TrPrintf(const char* msgid, ...) {
  const char* format = TrFormat(msgid);
  va_list args, measure;
  va_start(args, msgid);
  // vsnprintf consumes its va_list, so measuring uses a copy and args stays unread for the real
  // write.
  va_copy(measure, args);
  // The format is one of ours or its checked translation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(nullptr, 0, format, measure);
  // Starting from msgid makes a formatting error (negative n) return the untranslated id.
  std::string out = msgid;
  if (n >= 0) {
    // One extra byte for the terminator vsnprintf writes; resize then drops it.
    out.assign(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
#pragma GCC diagnostic pop
  va_end(measure);
  va_end(args);
  return out;
}

void ReloadMessages() {
  std::lock_guard<std::mutex> lock(g_lock);
  // The old catalog stays: pointers into it may still be in use.
  static std::vector<std::unique_ptr<const Catalog>> retired;
  if (g_catalog) retired.emplace_back(g_catalog);
  g_catalog = LoadCatalog();
}
