// My Storage with a crowded mount table: 3,000 SMB mounts, 20 of them of
// the selected device. What the window's thread spends on one click (the
// file-manager windows, the GVfs step, the drive mappings and the start of
// their 20 unmount commands; the share opens on a thread of its own), goal
// at most 150 ms; and, for comparison, the drive scan done the old way, one
// read of the whole table per drive.
//
// The table is a fixture file written here; umount, gio and xdg-open are
// replaced by a program that does nothing, first in PATH, so no real mount
// is touched, and there is no session bus, so GVfs is not asked.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/my_storage.h"
#include "platform/kernel/textconv.h"
#include "platform/network/winnetwk.h"
#include "platform/drivers/headless/headless.h"

namespace {

constexpr int kDeviceMounts = 20;

// A folder with the mount table and the stand-ins, removed at the end.
struct Fixture {
  std::string dir;

  explicit Fixture(int mounts) {
    char name[] = "/tmp/lanscout-mystorage-bench.XXXXXX";
    dir = mkdtemp(name) ? name : "";
    std::ofstream table(dir + "/mountinfo");
    table << "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    const int every = mounts / kDeviceMounts;
    for (int i = 0; i < mounts; ++i) {
      std::string host = i % every == every / 2 ? "10.0.0.1" : "10.0.0." + std::to_string(2 + i % 200);
      table << 100 + i << " 21 0:" << 60 + i << " / /srv/smb/share\\040" << i
            << " rw,relatime shared:" << 10 + i << " - cifs //" << host << "/public rw,vers=3.1.1,cache=strict\n";
    }
    table.close();
    mkdir((dir + "/bin").c_str(), 0755);
    for (const char* program : {"umount", "gio", "xdg-open"})
      std::filesystem::create_symlink("/bin/true", dir + "/bin/" + program);
    setenv("PATH", (dir + "/bin:" + std::getenv("PATH")).c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    platform::SetMountInfoPath(dir + "/mountinfo");
  }
  ~Fixture() {
    platform::SetMountInfoPath("");
    std::filesystem::remove_all(dir);
  }
};

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One My Storage click, on this thread as on the window's; wall time, and
// this thread's processor time as a counter.
void BM_MyStorageClick(benchmark::State& state) {
  platform::headless::Use();
  Fixture fixture(static_cast<int>(state.range(0)));
  std::vector<MappedDrive> drives;
  FindMappedDrives(L"10.0.0.1", drives);
  if (drives.size() != kDeviceMounts) state.SkipWithError("the fixture does not have the device's mounts");
  double cpu = 0;
  for (auto _ : state) {
    double before = ThreadCpuSeconds();
    OpenMyStorage(L"10.0.0.1");
    cpu += ThreadCpuSeconds() - before;
  }
  state.counters["thread_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
  usleep(300 * 1000);  // the opener threads end
}
BENCHMARK(BM_MyStorageClick)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drive scan alone.
void BM_FindMappedDrives(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  std::vector<MappedDrive> drives;
  for (auto _ : state) FindMappedDrives(L"10.0.0.1", drives);
}
BENCHMARK(BM_FindMappedDrives)->Arg(3000)->Unit(benchmark::kMillisecond);

// The same scan the old way: the drive list, then each drive's remote name
// asked for on its own, which reads and parses the whole table again.
void BM_FindMappedDrivesOneReadPerDrive(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<wchar_t> list(GetLogicalDriveStringsW(0, nullptr) + 1);
    GetLogicalDriveStringsW(static_cast<DWORD>(list.size()), list.data());
    int found = 0;
    for (const wchar_t* p = list.data(); *p; p += std::wcslen(p) + 1) {
      wchar_t remote[256];
      DWORD length = 256;
      if (WNetGetConnectionW(p, remote, &length) == NO_ERROR && std::wcsstr(remote, L"//10.0.0.1/")) ++found;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindMappedDrivesOneReadPerDrive)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
