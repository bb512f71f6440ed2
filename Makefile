# Wraps CMake: `make run` and `make test` are all a newcomer needs. CMake stays the real build:
#   cmake -S . -B build && cmake --build build && ctest --test-dir build
BUILD_DIR ?= build
BUILD_TYPE ?= Release
SANITIZE_DIR ?= build-sanitize
BENCH_DIR ?= build-bench
PREFIX ?= /usr/local

JOBS ?= $(shell nproc)
N ?= 30

# A new build folder is made for Ninja: it builds the program from a fresh clone in two thirds of
# the time the Makefile generator takes (51 s against 78 s on two busy cores), and shows its
# progress on one line of a terminal. A folder made before keeps the generator it was made with.
export CMAKE_GENERATOR ?= Ninja
# Builds the targets named in $(1) (all unless named). On a terminal the build shows its progress
# on one line; elsewhere (a pipe, a log) it says only what the compiler says.
build = if [ -t 1 ]; then cmake --build $(BUILD_DIR) --parallel $(JOBS) $(1); \
	else cmake --build $(BUILD_DIR) --parallel $(JOBS) $(1) -- --quiet; fi

.PHONY: all configure run test test-real-window test-rest test-repeat test-xfwm4 test-kwin sanitize bench deps install package clean test-debian13 bench-debian13

all: configure
	@echo "building in $(BUILD_DIR)/"
	@$(call build)

# Configures the build folder when it is new or was configured for another BUILD_TYPE, so that
# `make BUILD_TYPE=Debug` after a Release build really builds Debug (and the next plain `make`
# Release again).
configure:
	@configured=$$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null); \
	if [ "$$configured" != "$(BUILD_TYPE)" ]; then \
		echo "configuring $(BUILD_DIR)/ for a $(BUILD_TYPE) build"; \
		cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) --log-level=WARNING; \
	fi

deps:
	@scripts/install-deps

# The program alone (with the frames and the icon it embeds), not the tests: the window comes up
# in half the time on a fresh clone. `make test` builds the rest when it needs it.
run: deps
	@$(MAKE) --no-print-directory configure
	@echo "building the program in $(BUILD_DIR)/"
	@$(call build,--target vantrel)
	./$(BUILD_DIR)/vantrel

# Every test. The real-window tests need only the program and what follows its frames from outside
# (frame_watch on X11, frame_changes on Wayland), so they start as soon as those are built and run
# one after another (each keeps a core busy) while the rest is built and tested beside them: the
# other tests on the Release build, then the unit and offscreen tests once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run. Each half
# prints its output in one piece when it ends.
test: deps
	@$(MAKE) --no-print-directory configure
	@echo "building the program and its watchers in $(BUILD_DIR)/"
	@$(call build,--target vantrel frame_watch frame_changes)
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-real-window test-rest

test-real-window:
	ctest --test-dir $(BUILD_DIR) --output-on-failure --label-regex real_window --parallel $(JOBS)

test-rest: all
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) --label-exclude real_window
	@$(MAKE) --no-print-directory sanitize

# Configured every time (a second or two), so that a folder from before a new test program
# still knows every target.
sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS) --target unit_tests
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure

# `make test` on Debian 13 as on a fresh machine: the current commit cloned into a minimal Debian 13
# root of its own, made once with debootstrap and kept in /var/tmp (scripts/in-debian13). Needs
# root or sudo.
test-debian13:
	scripts/in-debian13 test

# `make bench` the same way, for Debian 13's figures.
bench-debian13:
	scripts/in-debian13 bench

# The real-window tests N times in a row (30 unless N says otherwise), stopping at the first
# failure; BUSY=1 keeps every core busy meanwhile.
test-repeat: deps
	@$(MAKE) --no-print-directory all
	scripts/repeat-real-window-tests $(BUILD_DIR) $(N) $(BUSY)

# The window under Xfce's window manager, xfwm4, checked as under the window managers of `make
# test` (tests/real_desktop.py); not part of `make test`, as xfwm4 needs a session bus.
test-xfwm4: deps
	@$(MAKE) --no-print-directory all
	PYTHONPATH=. /usr/bin/python3 tests/real_desktop.py $(BUILD_DIR)/vantrel xfwm4

# The same checks under KDE's window manager on X11, KWin. Not part of `make test`: its package
# brings in some 700 others, so this target installs it itself.
test-kwin:
	@scripts/install-deps kwin-x11
	@$(MAKE) --no-print-directory all
	PYTHONPATH=. /usr/bin/python3 tests/real_desktop.py $(BUILD_DIR)/vantrel kwin

# The benchmarks, in a Release build of their own (tests left out), side by side on this machine:
# one line per figure, each the median of several runs. See bench/run.sh.
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DVANTREL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	bench/run.sh $(BENCH_DIR)

# The program, its menu entry, icons and manual page under $(PREFIX); DESTDIR stages them
# elsewhere, as in `make install DESTDIR=/tmp/stage`.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The same files as a Debian package under /usr: $(BUILD_DIR)/vantrel_<version>_<arch>.deb
package: deps
	@$(MAKE) --no-print-directory all
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
