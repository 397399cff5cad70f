# Everyday commands; see the README.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 15

# ctest in the build folder $(1), keeping a JUnit file of the results; when
# a test fails, the skipped tests and their reasons are listed before the
# run fails (--output-on-failure does not show them).
run_ctest = cd $(1) && ctest --output-on-failure --output-junit $(abspath $(1))/Testing/results.xml \
  -j$(JOBS) $(CTEST_FLAGS) || { $(CURDIR)/scripts/skipped-tests $(abspath $(1))/Testing/results.xml; exit 1; }

.PHONY: all setup configure build run test test-sanitize bench demo install uninstall package fuzz fuzz-build fuzz-smoke clean

all: build

setup:
	@scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/lanscout

# Ends with the list of skipped tests and their reasons, which
# --output-on-failure does not show.
test: build
	$(call run_ctest,$(BUILD))
	@$(MAKE) --no-print-directory fuzz-smoke
	@scripts/skipped-tests $(BUILD)/Testing/results.xml

# The whole suite built with the address and undefined-behaviour sanitizers
# in a tree of its own, with leak detection; undefined behaviour fails the
# test. The programs carry these settings and the suppressions of
# tests/lsan.supp (the two things that live until the process ends on
# purpose) themselves: cmake/SanitizerDefaults.cmake.
test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLANSCOUT_SANITIZE=address,undefined -DLANSCOUT_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	$(call run_ctest,$(SANITIZE_BUILD))
	@scripts/skipped-tests $(SANITIZE_BUILD)/Testing/results.xml

bench: build
	scripts/bench $(BUILD)

# The window when there is a display; SCAN=1 for the text view.
demo: build
	tests/net/demo $(BUILD) $(if $(SCAN),--scan)

# Installs below PREFIX (and DESTDIR, for staging). Run as root, it gives the
# installed programs the right to bind port 67; a staged install is left as
# it is. `make uninstall` removes what the last install wrote.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -n "$(DESTDIR)" ]; then \
	  echo "install: staged below $(DESTDIR); no capability set"; \
	elif [ "$$(id -u)" -eq 0 ]; then \
	  setcap cap_net_bind_service=+ep $(PREFIX)/bin/lanscout && \
	  setcap cap_net_bind_service=+ep $(PREFIX)/bin/lanscout-scan && \
	  echo "install: $(PREFIX)/bin/lanscout and lanscout-scan may bind port 67"; \
	else \
	  echo "install: not root, so the broadcast search on port 67 stays off; to turn it on, run:"; \
	  echo "  sudo setcap cap_net_bind_service=+ep $(PREFIX)/bin/lanscout"; \
	  echo "  sudo setcap cap_net_bind_service=+ep $(PREFIX)/bin/lanscout-scan"; \
	fi
	@scripts/refresh-icon-cache "$(DESTDIR)$(PREFIX)/share/icons/hicolor"

uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then \
	  echo "uninstall: $(BUILD)/install_manifest.txt is missing: nothing was installed from $(BUILD)"; exit 1; \
	fi
	DESTDIR="$(DESTDIR)" scripts/uninstall $(BUILD)/install_manifest.txt
	@scripts/refresh-icon-cache "$(DESTDIR)$(PREFIX)/share/icons/hicolor"

# The Debian package, from the build tree: $(BUILD)/lanscout_<version>_<arch>.deb
package: build
	cd $(BUILD) && cpack -G DEB

# libFuzzer targets, built with clang and the address and undefined-behaviour
# sanitizers in a tree of their own.
fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DLANSCOUT_FUZZ=ON -DLANSCOUT_SANITIZE=address,undefined \
	  -DLANSCOUT_TESTS=OFF -DLANSCOUT_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target lanscout_fuzzers

# A short run of every fuzz target (part of `make test`).
fuzz-smoke: fuzz-build
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# As long as you like: make fuzz FUZZ_SECONDS=600
fuzz: FUZZ_SECONDS = 300
fuzz: fuzz-build
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
