// The program's shared folder as a start writes it, for the tests,
// benchmarks and fuzz targets that run its windows: the layout file as
// TesqaSearchTools/WndLayoutInfo.xml and the skin images in
// TesqaSearchTools/Picture, below <root>/lanscout, where XDG_DATA_HOME=<root>
// makes the program look. Header-only, so that the fuzz build (which has no
// test libraries) can use it too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// Writes the folder below `root`; returns the layout's path relative to the
// shared folder, as the main window loads it.
inline std::wstring InstallWorkFolder(const std::string& root, const std::string& layoutFile,
                                      const std::string& pictureDir) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(root) / "lanscout" / "TesqaSearchTools";
  fs::create_directories(work / "Picture");
  fs::copy_file(layoutFile, work / "WndLayoutInfo.xml", fs::copy_options::overwrite_existing);
  if (!pictureDir.empty())
    for (const auto& entry : fs::directory_iterator(pictureDir))
      fs::copy_file(entry.path(), work / "Picture" / entry.path().filename(), fs::copy_options::overwrite_existing);
  return L"\\TesqaSearchTools\\WndLayoutInfo.xml";
}

// A temporary XDG_DATA_HOME with the shipped English layout and images of
// the source tree `source`, set for the life of the object (not restored:
// for programs that keep it to their end), then removed.
class ScratchDataHome {
 public:
  explicit ScratchDataHome(const std::string& source) {
    char pattern[] = "/tmp/lanscout-data.XXXXXX";
    if (!mkdtemp(pattern)) return;
    root_ = pattern;
    InstallWorkFolder(root_, source + "/resources/layouts/150-en.xml", source + "/resources/picture");
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  ~ScratchDataHome() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  ScratchDataHome(const ScratchDataHome&) = delete;
  ScratchDataHome& operator=(const ScratchDataHome&) = delete;

 private:
  std::string root_;
};

}  // namespace testsupport
