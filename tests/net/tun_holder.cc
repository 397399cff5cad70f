// Keeps a tun interface of the given name up in the current network
// namespace, as a VPN client does: creates it (IFF_TUN, no packet
// information), reads and drops whatever the kernel sends into it, and
// creates READY_FILE once the interface exists. Ends on SIGTERM or SIGINT.
//
//   tun_holder NAME READY_FILE
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 || std::strlen(argv[1]) >= IFNAMSIZ) {
    std::fprintf(stderr, "usage: tun_holder NAME READY_FILE\n");
    return 2;
  }
  int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "tun_holder: /dev/net/tun: %s\n", std::strerror(errno));
    return 1;
  }
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(request.ifr_name, argv[1], IFNAMSIZ - 1);
  if (ioctl(fd, TUNSETIFF, &request) != 0) {
    std::fprintf(stderr, "tun_holder: TUNSETIFF %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  if (FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);
  char packet[65536];
  for (;;) {
    ssize_t n = read(fd, packet, sizeof(packet));
    if (n < 0 && errno != EINTR) break;
  }
  close(fd);
  return 0;
}
