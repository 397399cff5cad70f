// The program's own messages: the catalogs msgfmt built from po/ are read
// in the language the layout is chosen by, a translation whose printf
// conversions differ is not used, and the catalog reader takes any bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/messages.h"
#include "common/env.h"
#include "common/process.h"

using testsupport::ScopedEnv;

namespace {

const char* const kBuiltCatalogs = LANSCOUT_BINARY_DIR "/locale";

// A catalog as msgfmt lays it out: header, the two tables, then the texts,
// each followed by a zero byte.
std::string MakeCatalog(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto word = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  uint32_t n = static_cast<uint32_t>(entries.size());
  uint32_t originals = 28, translations = originals + 8 * n, texts = translations + 8 * n;
  std::string head, table1, table2, body;
  for (const auto& e : entries) {
    word(table1, static_cast<uint32_t>(e.first.size()));
    word(table1, texts + static_cast<uint32_t>(body.size()));
    body += e.first + '\0';
  }
  for (const auto& e : entries) {
    word(table2, static_cast<uint32_t>(e.second.size()));
    word(table2, texts + static_cast<uint32_t>(body.size()));
    body += e.second + '\0';
  }
  for (uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u}) word(head, v);
  return head + table1 + table2 + body;
}

// Each case changes the environment and reads the catalog again; afterwards
// the catalog of the restored environment is read, for the tests after it.
class Messages : public ::testing::Test {
 protected:
  void TearDown() override { ReloadMessages(); }
};

TEST_F(Messages, LanguageOfTheLayoutChoiceWhateverLocalesExist) {
  ScopedEnv dir("LANSCOUT_LOCALEDIR", kBuiltCatalogs);
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  struct Case {
    const char* lang;
    const char* noDevice;
  };
  // zh_HK takes the simplified catalog and es_PE English, as they take
  // those layouts; none of these locales needs to be generated.
  const Case cases[] = {
      {"de_DE.UTF-8", "Kein Gerät gefunden."},   {"fr_CA.UTF-8", "Aucun appareil trouvé."},
      {"es_ES.UTF-8", "No se encontró ningún dispositivo."},
      {"it_IT.UTF-8", "Nessun dispositivo trovato."}, {"zh_CN.UTF-8", "未找到设备。"},
      {"zh_HK.UTF-8", "未找到设备。"},              {"zh_TW.UTF-8", "找不到裝置。"},
      {"es_PE.UTF-8", "No device found."},        {"ja_JP.UTF-8", "No device found."},
      {"C", "No device found."},
  };
  for (const Case& c : cases) {
    ScopedEnv lang("LANG", c.lang);
    ReloadMessages();
    EXPECT_STREQ(Tr("No device found."), c.noDevice) << c.lang;
  }
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  ScopedEnv overrides("LC_ALL", "fr_FR.UTF-8");  // LC_ALL first, as for the layout
  ReloadMessages();
  EXPECT_STREQ(Tr("No device found."), "Aucun appareil trouvé.");
  EXPECT_STREQ(Tr("a text no catalog has"), "a text no catalog has");
}

TEST_F(Messages, FormatsKeepTheirConversions) {
  struct Case {
    const char* format;
    std::vector<std::string> conversions;
  };
  const Case cases[] = {
      {"%s: port %d, run: %s", {"s", "d", "s"}},
      {"100%% of %s", {"s"}},
      {"%2$d then %1$s", {"2d", "1s"}},
      {"%-10.3lu", {"u"}},
      {"cut at the end %", {"?"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatConversions(c.format), c.conversions) << c.format;

  // A catalog whose translations get the conversions wrong is not believed.
  testsupport::TempDir dir;
  std::string folder = dir.path() + "/de/LC_MESSAGES";
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  testsupport::WriteFile(folder + "/lanscout.mo",
                         MakeCatalog({{"%s and %d", "%d und %s"},
                                      {"%s then %d", "%2$d dann %1$s"},
                                      {"only %s", "nur %s und %s"},
                                      {"plain %s", "schlicht %s"}}));
  ScopedEnv env("LANSCOUT_LOCALEDIR", dir.path().c_str());
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  ReloadMessages();
  EXPECT_STREQ(TrFormat("%s and %d"), "%s and %d");
  EXPECT_STREQ(TrFormat("%s then %d"), "%2$d dann %1$s");
  EXPECT_STREQ(TrFormat("only %s"), "only %s");
  EXPECT_STREQ(TrFormat("plain %s"), "schlicht %s");
}

TEST_F(Messages, CatalogReaderTakesWellFormedFilesAndRefusesTheRest) {
  std::string good = MakeCatalog({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                  {"one", "eins"},
                                  {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
                                  {"ctx\x04word", "Wort"},
                                  {"untranslated", ""}});
  std::map<std::string, std::string> texts;
  ASSERT_TRUE(ParseMessageCatalog(good, texts));
  EXPECT_EQ(texts, (std::map<std::string, std::string>{{"one", "eins"}, {"file", "Datei"}}));

  // The same in big-endian words reads alike.
  std::string swapped = good;
  for (size_t at = 0; at < 28 + 8 * 10; at += 4) std::swap(swapped[at], swapped[at + 3]), std::swap(swapped[at + 1], swapped[at + 2]);
  ASSERT_TRUE(ParseMessageCatalog(swapped, texts));
  EXPECT_EQ(texts.size(), 2u);

  struct Bad {
    const char* why;
    std::string bytes;
  };
  std::string noZero = good;
  noZero.back() = 'x';
  std::string farOffset = good;
  uint32_t huge = 0x7fffffff;
  std::memcpy(&farOffset[28 + 12], &huge, 4);
  std::string manyEntries = good;
  std::memcpy(&manyEntries[8], &huge, 4);
  std::string newRevision = good;
  uint32_t revision = 0x00020000;
  std::memcpy(&newRevision[4], &revision, 4);
  const Bad bad[] = {
      {"empty", ""},
      {"short header", good.substr(0, 19)},
      {"wrong magic", "\x12\x34\x56\x78" + good.substr(4)},
      {"cut inside the texts", good.substr(0, good.size() - 3)},
      {"text without its zero byte", noZero},
      {"offset past the end", farOffset},
      {"more entries than bytes", manyEntries},
      {"unknown major revision", newRevision},
  };
  for (const Bad& b : bad) {
    texts = {{"left", "over"}};
    EXPECT_FALSE(ParseMessageCatalog(b.bytes, texts)) << b.why;
    EXPECT_TRUE(texts.empty()) << b.why;
  }
}

}  // namespace
