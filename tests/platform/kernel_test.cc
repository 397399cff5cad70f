// Kernel services: language ids from locales, text conversion, the named
// mutex across processes, embedded resources, folders and files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/env.h"
#include "common/process.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/shell.h"
#include "platform/kernel/textconv.h"

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

TEST(LanguageId, FromLocaleNames) {
  struct Case {
    const char* locale;
    LANGID id;
  };
  const Case cases[] = {
      {"en_US.UTF-8", 0x0409}, {"C", 0x0409}, {"POSIX", 0x0409}, {"C.UTF-8", 0x0409},
      {"", 0x0409}, {"xx_YY.UTF-8", 0x0409}, {"cs_CZ.UTF-8", 0x0405}, {"en_GB", 0x0809},
      {"zh_CN.UTF-8", 0x0804}, {"zh_HK.UTF-8", 0x0C04}, {"zh_SG.GB2312", 0x1004},
      {"zh_MO.UTF-8", 0x1404}, {"zh_TW.UTF-8", 0x0404}, {"ja_JP.UTF-8", 0x0411},
      {"de_DE.UTF-8", 0x0407}, {"de_CH.UTF-8", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
      {"de_LI.UTF-8", 0x1407}, {"de", 0x0407}, {"de_BR", 0x0407}, {"de_DE@euro", 0x0407},
      {"fr_FR.UTF-8", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
      {"fr_LU", 0x140C}, {"ru_RU.UTF-8", 0x0419}, {"ko_KR.UTF-8", 0x0412},
      {"ko_KR.JOHAB", 0x0812}, {"pt_BR.UTF-8", 0x0416}, {"pt_PT.UTF-8", 0x0816},
      {"es_ES.UTF-8", 0x0C0A}, {"es_ES@traditional", 0x040A}, {"es_MX", 0x080A},
      {"es_GT", 0x100A}, {"es_CR", 0x140A}, {"es_PA", 0x180A}, {"es_DO", 0x1C0A},
      {"es_VE", 0x200A}, {"es_CO", 0x240A}, {"es_PE.UTF-8", 0x280A}, {"es_AR", 0x2C0A},
      {"es_EC", 0x300A}, {"es_CL", 0x340A}, {"es_UY", 0x380A}, {"es_PY", 0x3C0A},
      {"es_BO", 0x400A}, {"es_SV", 0x440A}, {"es_HN", 0x480A}, {"es_NI", 0x4C0A},
      {"es_PR", 0x500A}, {"it_IT.UTF-8", 0x0410}, {"it_CH", 0x0810}, {"nl_NL.UTF-8", 0x0413},
      {"nl_BE", 0x0813}, {"pl_PL.UTF-8", 0x0415}, {"DE_de.utf8", 0x0407}, {"de-CH", 0x0807},
      {"/etc/passwd", 0x0409},
  };
  for (const Case& c : cases) EXPECT_EQ(LangIdFromLocaleName(c.locale), c.id) << c.locale;
}

// GetSystemDefaultLangID takes the first variable that is set in the order LC_ALL, LC_MESSAGES,
// LANG. With none set it gives 0x0409. Each setenv below adds a variable of higher priority, and
// the expected id follows that variable.
TEST(LanguageId, EnvironmentOrder) {
  // Passing nullptr unsets each variable, so the first check sees no locale at all.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x040C);
  setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0410);
  setenv("LC_ALL", "de_CH.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0807);
  setenv("LC_ALL", "", 1);  // empty counts as unset
  // With LC_ALL empty, the lookup drops to LC_MESSAGES (it_IT), not to LANG.
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0410);
}

// AnsiToWide and its siblings convert by the current LC_CTYPE locale, as SingleByteLocale shows,
// so this fixture pins it to C.UTF-8. It skips on machines that lack that locale.
class TextConvUtf8 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result is copied into a std::string because the string setlocale returns may be
    // overwritten by the next setlocale call.
    old_ = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  // old_ was saved before the switch was attempted, so putting it back is correct whether or not
  // the switch succeeded.
  void TearDown() override { std::setlocale(LC_CTYPE, old_.c_str()); }
  std::string old_;
};

// A malformed sequence that starts with a lead byte becomes one U+FFFD however many bytes it
// spans: the overlong pair gives one, and so does the three-byte surrogate. Each stray
// continuation byte gives its own. A byte that breaks a sequence is not swallowed: "\xC3(" keeps
// the "(".
TEST_F(TextConvUtf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::wstring out;
  };
  const Case cases[] = {
      {"box", L"box"},
      {"Ger\xC3\xA4te", L"Ger\u00E4te"},
      {"\xE8\xAE\xBE\xE5\xA4\x87", L"\u8BBE\u5907"},
      {"\xF0\x9F\x93\xA6", L"\U0001F4E6"},
      {"a\xFF" "b", L"a\uFFFDb"},                // not a lead byte
      {"a\xC3", L"a\uFFFD"},                      // cut at the end
      {"\xC3(", L"\uFFFD("},                      // lead byte without continuation
      {"\xC0\xAF", L"\uFFFD"},                    // overlong
      {"\xED\xA0\x80", L"\uFFFD"},                // surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD"},            // beyond U+10FFFF
      {"\x80\x80", L"\uFFFD\uFFFD"},              // stray continuation bytes
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiToWide(c.in), c.out) << c.in;
  // The cast picks the const char* overload, and a null pointer converts to an empty string.
  EXPECT_EQ(AnsiToWide(static_cast<const char*>(nullptr)), L"");
}

TEST_F(TextConvUtf8, SizingAndRoundTrip) {
  const char* text = "IP\xE5\x9C\xB0\xE5\x9D\x80";  // "IP地址"
  // A length of -1 reads up to the NUL and counts it: 'I', 'P', two wide characters and the NUL
  // make 5.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5);  // with the NUL
  wchar_t small[2];
  // A buffer of 2 cannot hold all 5, so the call fails with 0 instead of writing a partial result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideToAnsi(AnsiToWide(text)), text);
  BOOL usedDefault = FALSE;
  // A lone 0xD800 has no encoding. It is written as '?', usedDefault is set, and the 3 counts 'a',
  // '?' and the NUL.
  const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  char out[8] = {0};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, bad, -1, out, sizeof(out), nullptr, &usedDefault), 3);
  EXPECT_STREQ(out, "a?");
  EXPECT_TRUE(usedDefault);
}

// Even in the plain C locale the bytes are decoded as UTF-8, not one byte per character: the valid
// pair gives U+00E4 and the lone 0xFF gives U+FFFD.
TEST(TextConv, PlainCLocaleReadsAsUtf8) {
  // The locale is restored at the end, after EXPECTs that never abort, so later tests keep their
  // locale.
  std::string old = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(AnsiToWide("Ger\xC3\xA4t\xFF"), L"Ger\u00E4t\uFFFD");
  std::setlocale(LC_CTYPE, old.c_str());
}

// The ISO-8859-1 locale is made for the test, in a folder of its own that
// LOCPATH points at, so the test needs no locale generated on the machine.
TEST(TextConv, SingleByteLocale) {
  TempDir locales;
  std::string made = locales.path() + "/de_DE.ISO-8859-1";
  // The -c option makes localedef write its output even when it warns.
  testsupport::ProcessResult def =
      testsupport::RunProcess({"localedef", "-c", "-i", "de_DE", "-f", "ISO-8859-1", made});
  // An exit code of -1 or 127 is taken to mean localedef could not be run, and the test skips. Any
  // other outcome must have left the LC_CTYPE file behind; localedef's stderr is shown if it did
  // not.
  if (def.exitCode == -1 || def.exitCode == 127) GTEST_SKIP() << "localedef is missing (package locales)";
  ASSERT_EQ(access((made + "/LC_CTYPE").c_str(), F_OK), 0) << "localedef: " << def.err;
  std::string old = std::setlocale(LC_CTYPE, nullptr);
  {
    // LOCPATH makes setlocale look for the locale in the temporary folder. The ScopedEnv is
    // limited to this block.
    ScopedEnv path("LOCPATH", locales.path().c_str());
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1"));
    EXPECT_EQ(AnsiToWide("Ger\xE4t"), L"Ger\u00E4t");
    // In ISO-8859-1 the U+00E4 becomes the single byte 0xE4. A character the charset lacks becomes
    // '?'.
    EXPECT_EQ(WideToAnsi(L"Ger\u00E4t \u8BBE"), "Ger\xE4t ?");
    std::setlocale(LC_CTYPE, old.c_str());
  }
}

// Each test gets a fresh XDG_RUNTIME_DIR, in this process and in every mutex_probe child, so its
// lock files meet neither another test's nor the session's own. Probe runs mutex_probe with the
// given arguments and returns its stdout: "owned", "exists" or "error".
class NamedMutex : public ::testing::Test {
 protected:
  // runtime_ is built in SetUp because it needs dir_'s path. As it is declared after dir_, it is
  // destroyed before the folder goes.
  void SetUp() override { runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", dir_.path().c_str()); }
  std::string Probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/mutex_probe"};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ProcessOptions options;
    options.env["XDG_RUNTIME_DIR"] = dir_.path();
    return testsupport::RunProcess(argv, options).out;
  }
  TempDir dir_;
  std::unique_ptr<ScopedEnv> runtime_;
};

// Both creators in this process get a handle; only the second is told ERROR_ALREADY_EXISTS.
// Another process sees "exists" while the owning handle lives and takes the mutex once it is
// closed. A different name is independent.
TEST_F(NamedMutex, SecondCreatorIsToldItExists) {
  HANDLE first = CreateMutexW(nullptr, TRUE, L"Voyalink");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutexW(nullptr, TRUE, L"Voyalink");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Probe({"check", "Voyalink"}), "exists\n");
  CloseHandle(second);  // a handle that owns nothing frees nothing
  EXPECT_EQ(Probe({"check", "Voyalink"}), "exists\n");
  CloseHandle(first);
  EXPECT_EQ(Probe({"check", "Voyalink"}), "owned\n");
  EXPECT_EQ(Probe({"check", "Other"}), "owned\n");
}

// The holder takes the mutex, writes the marker and sleeps 60 s. It is then killed without ever
// calling CloseHandle, so the lock must come free through the process's death alone.
TEST_F(NamedMutex, OwnerThatDiesReleasesIt) {
  std::string marker = dir_.path() + "/held";
  std::vector<std::string> argv = {std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/mutex_probe", "hold",
                                   "Voyalink", marker, "60"};
  testsupport::ProcessOptions options;
  options.env["XDG_RUNTIME_DIR"] = dir_.path();
  testsupport::Process holder(argv, options);
  ASSERT_TRUE(holder.started());
  // The test polls every 10 ms for up to 20 s. If the marker never appears, ReadFile cannot return
  // "owned" and the assertion fails. The probe renames the marker into place whole, so the first
  // read sees all of it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access(marker.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ReadFile(marker), "owned");

  // This handle never owned the mutex, so closing it leaves the holder's lock in place.
  HANDLE h = CreateMutexW(nullptr, TRUE, L"Voyalink");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(h);
  holder.Kill();
  // Waiting after Kill makes sure the holder is gone before the mutex is asked for again.
  holder.Wait();
  h = CreateMutexW(nullptr, TRUE, L"Voyalink");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(h);
}

// The lock's fallback folder when there is no runtime folder, attacked by
// another user (nobody) who got to the shared temp folder first.
class LockFallback : public ::testing::Test {
 public:
  // Runs only as root and uses nobody's uid and gid as the other user. tmp_ imitates the shared
  // temp folder. folder_ is the fallback folder name for uid 0, the user the test runs as. victim_
  // is where planted links point, and nothing may be made there.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    other_ = nobody->pw_uid;
    otherGroup_ = nobody->pw_gid;
    // The parent is opened to 0755 so that the other user can reach tmp_ through it.
    chmod(dir_.path().c_str(), 0755);
    tmp_ = dir_.path() + "/tmp";
    // mkdir's mode is cut by the umask, so the sticky 01777 is set afterwards with chmod.
    mkdir(tmp_.c_str(), 0777);
    chmod(tmp_.c_str(), 01777);  // like /tmp: everyone may make files, sticky
    folder_ = tmp_ + "/lanscout-0";
    victim_ = dir_.path() + "/victim";
  }
  // Something owned by the other user, not following a link.
  void GiveAway(const std::string& path) { ASSERT_EQ(lchown(path.c_str(), other_, otherGroup_), 0) << path; }

  TempDir dir_;
  std::string tmp_, folder_, victim_;
  uid_t other_ = 0;
  gid_t otherGroup_ = 0;
};

// With no runtime folder and TMPDIR at tmp_, each case must end one of two ways. Either the lock
// is taken in a root-owned folder of mode 0700, or it is refused with a single line that starts
// with the folder's path and names the problem. Neither way may create anything through a link.
TEST_F(LockFallback, AnotherUsersLinkOrFileIsRefusedAndNeverFollowed) {
  struct Case {
    const char* what;
    std::function<void(LockFallback&)> plant;
    const char* problem;  // "" when the lock is taken
  };
  const std::string file = "/lanscout-Voyalink.lock";
  const Case cases[] = {
      {"nothing planted", [](LockFallback&) {}, ""},
      {"a link in the folder's place",
       [](LockFallback& t) {
         mkdir(t.victim_.c_str(), 0777);
         ASSERT_EQ(symlink(t.victim_.c_str(), t.folder_.c_str()), 0);
         t.GiveAway(t.folder_);
       },
       " is not a folder (a symbolic link or a file is in its place)"},
      {"a file in the folder's place",
       [](LockFallback& t) {
         testsupport::WriteFile(t.folder_, "");
         t.GiveAway(t.folder_);
       },
       " is not a folder (a symbolic link or a file is in its place)"},
      {"another user's folder",
       [](LockFallback& t) {
         mkdir(t.folder_.c_str(), 0777);
         chmod(t.folder_.c_str(), 0777);
         t.GiveAway(t.folder_);
       },
       " belongs to another user"},
      {"a link as the lock file in a folder left open",
       [file](LockFallback& t) {
         mkdir(t.folder_.c_str(), 0777);
         chmod(t.folder_.c_str(), 0777);
         ASSERT_EQ(symlink(t.victim_.c_str(), (t.folder_ + file).c_str()), 0);
         t.GiveAway(t.folder_ + file);
       },
       "/lanscout-Voyalink.lock is a symbolic link"},
      {"another user's lock file in a folder left open",
       [file](LockFallback& t) {
         mkdir(t.folder_.c_str(), 0777);
         chmod(t.folder_.c_str(), 0777);
         testsupport::WriteFile(t.folder_ + file, "");
         chmod((t.folder_ + file).c_str(), 0666);
         t.GiveAway(t.folder_ + file);
       },
       "/lanscout-Voyalink.lock is not a regular file of this user's own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link, not its target, and clearing both paths keeps one case's plant
    // out of the next.
    std::filesystem::remove_all(folder_);
    std::filesystem::remove_all(victim_);
    c.plant(*this);
    // The planted lock file is also held, as the other user's process would.
    int held = open((folder_ + file).c_str(), O_RDONLY | O_NOFOLLOW);
    // Because of O_NOFOLLOW, a planted link fails to open and is not held. When no lock file
    // exists, held is negative.
    if (held >= 0) flock(held, LOCK_EX);
    // Unsetting the runtime folder forces the fallback, and TMPDIR puts that fallback inside tmp_.
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv temp("TMPDIR", tmp_.c_str());
    HANDLE h = CreateMutexW(nullptr, TRUE, L"Voyalink");
    // An empty problem string means the lock must be taken.
    if (*c.problem == '\0') {
      ASSERT_NE(h, nullptr) << platform::MutexProblem();
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
      struct stat st;
      ASSERT_EQ(lstat(folder_.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(st.st_uid, 0u);
      CloseHandle(h);
    } else {
      EXPECT_EQ(h, nullptr);
      std::string expected = "cannot take the single-instance lock: " + folder_;
      // rfind with a start position of 0 is a prefix test: the message must begin with the
      // expected text.
      EXPECT_EQ(platform::MutexProblem().rfind(expected, 0), 0u) << platform::MutexProblem();
      EXPECT_NE(platform::MutexProblem().find(c.problem), std::string::npos) << platform::MutexProblem();
      EXPECT_EQ(platform::MutexProblem().find('\n'), std::string::npos);
    }
    // Nothing was made through a link.
    EXPECT_NE(access((victim_ + file).c_str(), F_OK), 0);
    struct stat st;
    // The link case leaves the victim as a folder, which is allowed; a non-folder there would mean
    // a file was made through the link.
    EXPECT_FALSE(lstat(victim_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) << "a file was made at a link's target";
    // Closing the descriptor releases the flock for the next case.
    if (held >= 0) close(held);
  }
}

// A folder that already belongs to this user but was left 0777 is narrowed to 0700 and then used
// for the lock file.
TEST_F(LockFallback, AFolderOfOursLeftOpenIsClosedAndUsed) {
  mkdir(folder_.c_str(), 0777);
  chmod(folder_.c_str(), 0777);
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv temp("TMPDIR", tmp_.c_str());
  HANDLE h = CreateMutexW(nullptr, TRUE, L"Voyalink");
  ASSERT_NE(h, nullptr) << platform::MutexProblem();
  struct stat st;
  ASSERT_EQ(stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(access((folder_ + "/lanscout-Voyalink.lock").c_str(), F_OK), 0);
  CloseHandle(h);
}

TEST_F(LockFallback, ARuntimeFolderOfAnotherUserIsNotUsed) {
  // As with `sudo -E`: the runtime folder handed down is the user's, not root's.
  std::string runtime = dir_.path() + "/run";
  mkdir(runtime.c_str(), 0700);
  GiveAway(runtime);
  ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.c_str());
  ScopedEnv temp("TMPDIR", tmp_.c_str());
  // A runtime folder owned by another user is passed over: the lock file goes to the fallback
  // under TMPDIR instead.
  HANDLE h = CreateMutexW(nullptr, TRUE, L"Voyalink");
  ASSERT_NE(h, nullptr) << platform::MutexProblem();
  EXPECT_NE(access((runtime + "/lanscout-Voyalink.lock").c_str(), F_OK), 0);
  EXPECT_EQ(access((folder_ + "/lanscout-Voyalink.lock").c_str(), F_OK), 0);
  CloseHandle(h);
}

// setpriv runs mutex_probe as nobody with no supplementary groups. The link root planted at
// nobody's fallback name must be refused with exactly this stderr line. The victim is 0777 so that
// following the link would have worked, which is why the lock file's absence there means
// something.
TEST_F(LockFallback, AnUnprivilegedUserMeetsRootsLink) {
  // The other way round: root planted a link where nobody's folder goes.
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  std::string theirs = tmp_ + "/lanscout-" + std::to_string(other_);
  mkdir(victim_.c_str(), 0777);
  chmod(victim_.c_str(), 0777);
  ASSERT_EQ(symlink(victim_.c_str(), theirs.c_str()), 0);
  testsupport::ProcessOptions options;
  // An empty runtime value and TMPDIR at tmp_ send the child to the fallback folder, as the
  // expected message shows.
  options.env = {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp_}};
  testsupport::ProcessResult r = testsupport::RunProcess(
      {"/usr/bin/setpriv", "--reuid=" + std::to_string(other_), "--regid=" + std::to_string(otherGroup_),
       "--clear-groups", std::string(LANSCOUT_BINARY_DIR) + "/tests/platform/mutex_probe", "check", "Voyalink"},
      options);
  EXPECT_EQ(r.out, "error\n");
  EXPECT_EQ(r.err, "cannot take the single-instance lock: " + theirs +
                       " is not a folder (a symbolic link or a file is in its place)\n");
  EXPECT_NE(access((victim_ + "/lanscout-Voyalink.lock").c_str(), F_OK), 0);
}

// Each line of resources.list that is neither blank nor a # comment has the form "TYPE ID PATH".
// The resource must be found by its numeric id and exact type, and its bytes must equal the source
// file.
TEST(Resources, EveryListedFileIsEmbeddedByTypeAndId) {
  std::ifstream list(std::string(LANSCOUT_SOURCE_DIR) + "/resources/resources.list");
  ASSERT_TRUE(list);
  std::string line;
  int count = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string type, path;
    int id;
    fields >> type >> id >> path;
    // The type is widened one char at a time, which holds for ASCII type names.
    std::wstring wtype(type.begin(), type.end());
    HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), wtype.c_str());
    ASSERT_NE(r, nullptr) << type << " " << id;
    const void* data = LockResource(LoadResource(nullptr, r));
    // The string is built from the pointer and SizeofResource, so NUL bytes in images are compared
    // as well.
    std::string embedded(static_cast<const char*>(data), SizeofResource(nullptr, r));
    EXPECT_EQ(embedded, ReadFile(std::string(LANSCOUT_SOURCE_DIR) + "/resources/" + path)) << path;
    ++count;
  }
  EXPECT_EQ(count, 29);  // 13 layouts, 8 skin images and 7 of them at twice the size, the icon
}

// Id 150 exists only under XML. Asking for it under another type gives
// ERROR_RESOURCE_NAME_NOT_FOUND, and a type that does not exist at all gives
// ERROR_RESOURCE_TYPE_NOT_FOUND. Null handles give a size of 0 and no data.
TEST(Resources, LookupsThatFindNothing) {
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(150), L"PNG"), nullptr);  // wrong type
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(150), L"xml"), nullptr);  // type names are exact
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(0), L"XML"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, L"WndLayoutInfo", L"XML"), nullptr);  // no named resources
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(150), nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
}

// CSIDL_COMMON_TEMPLATES resolves to a folder under XDG_DATA_HOME when that variable is absolute,
// and otherwise under HOME/.local/share. Missing parents such as data/deeper are created.
TEST(ShellFolder, DataHomeOrHomeAndAlwaysThere) {
  TempDir dir;
  WCHAR path[MAX_PATH];
  {
    std::string data = dir.path() + "/data/deeper";
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_TEMPLATES, FALSE));
    EXPECT_EQ(NativePath(path), data + "/lanscout");
    EXPECT_TRUE(PathIsDirectoryW(path));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", dir.path().c_str());
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_TEMPLATES, FALSE));
    EXPECT_EQ(NativePath(path), dir.path() + "/.local/share/lanscout");
    EXPECT_TRUE(PathIsDirectoryW(path));
  }
  // A folder id that is not supported fails and leaves an empty string in the buffer.
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x0005, FALSE));
  EXPECT_EQ(path[0], L'\0');
}

// Backslashes in wide paths act as separators, so "\\Tools\\a.xml" is read back at /Tools/a.xml.
// CreateDirectoryW does not create missing parents.
TEST(Files, BackslashPathsDirectoriesAndReadOnlyFiles) {
  TempDir dir;
  std::wstring base = AnsiToWide(dir.path());
  std::wstring folder = base + L"\\Tools";
  EXPECT_FALSE(PathIsDirectoryW(folder.c_str()));
  EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_TRUE(PathIsDirectoryW(folder.c_str()));
  EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW((base + L"\\missing\\Tools").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  std::wstring file = folder + L"\\a.xml";
  CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(f.Write("long old content", 16));
  EXPECT_TRUE(f.Close());
  // modeCreate truncates: after "new" is written over 16 bytes, only "new" remains.
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(f.Write("new", 3));
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadFile(dir.path() + "/Tools/a.xml"), "new");
  EXPECT_FALSE(PathIsDirectoryW(file.c_str()));

  // Read-only means read-only for everyone, root included.
  chmod((dir.path() + "/Tools/a.xml").c_str(), 0444);
  // The open fails with ERROR_ACCESS_DENIED, and because it failed, the file is not truncated: it
  // still reads "new".
  EXPECT_FALSE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFile(dir.path() + "/Tools/a.xml"), "new");
  EXPECT_FALSE(f.Open(folder.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(f.Open(L"", CFile::modeCreate | CFile::modeWrite));
  // After a failed Open, Write on the same CFile returns false.
  EXPECT_FALSE(f.Write("x", 1));
}

TEST(Files, WriteFailureIsReported) {
  // /dev/full accepts the open and fails every write, as a full disk does.
  CFile f;
  ASSERT_TRUE(f.Open(L"/dev/full", CFile::modeWrite));
  EXPECT_FALSE(f.Write("abc", 3));
}

}  // namespace
