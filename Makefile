# Set-up, build and run in two commands: `make run` and `make test`.
BUILD := build
GENERATOR := Ninja
INSTALL := tools/install-packages

# Debian packages the build, the tests and the program need.
PACKAGES := cmake ninja-build g++ libgtest-dev qt6-base-dev zlib1g-dev locales fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
FUZZ_PACKAGES := clang libclang-rt-14-dev
BENCH_PACKAGES := libbenchmark-dev xvfb xdotool x11-utils x11-xserver-utils time
# CPack's DEB generator runs `file` on what it packs; its RPM one, rpmbuild;
# pandoc makes the teacher's guide.
PACKAGE_PACKAGES := dpkg-dev desktop-file-utils appstream file lintian rpm pandoc
# The cross compilers, apt's source tools for Qt's source, the installer's
# tools, and pandoc for the teacher's guide.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev wixl msitools pandoc
# Wine, a display with a window manager for driving the programs, unzip for
# the zip, and Python for reading the installer's shortcuts.
WINE_PACKAGES := wine wine64 xvfb xdotool openbox x11-utils unzip python3
# A real browser for the results page, and what reads its PDF and screenshot.
PAGE_CHECK_PACKAGES := chromium poppler-utils python3-html5lib python3-pil tidy
# A Wayland compositor inside a display that keys can be typed into, Qt's
# Wayland platform, and what reads its screenshots.
WAYLAND_CHECK_PACKAGES := weston qt6-wayland xvfb xdotool python3-pil
# What reads the workbook back.
WORKBOOK_CHECK_PACKAGES := python3-openpyxl
# A display, a session bus, the AT-SPI buses and a client of them, for the screen reader's run.
SCREEN_READER_PACKAGES := xvfb xdotool openbox x11-utils dbus-daemon at-spi2-core python3-pyatspi
# Accounts, a display the student may use, and what looks for the keeper and into it.
PROTECT_CHECK_PACKAGES := passwd util-linux procps xvfb xdotool openbox x11-utils x11-xserver-utils python3

# The stamps keep a built tree from checking its packages again.
STAMP := $(BUILD)/.packages

RUN_DIR := $(BUILD)/run
SANITIZE_BUILD := $(BUILD)/sanitize
FUZZ_BUILD := $(BUILD)/fuzz
FUZZ_SECONDS ?= 180
FUZZ_JOBS ?= $(shell nproc)
# Inputs that once failed, run first on their own.
REGRESSIONS := $(filter-out %.md,$(wildcard fuzz/regressions/*))
# Each run writes its input to a scratch file: keep that in memory where we can.
FUZZ_TMP := $(if $(wildcard /dev/shm),/dev/shm,/tmp)

BENCH_BUILD := $(BUILD)/bench

PACKAGE_BUILD := $(BUILD)/package

WINDOWS_BUILD := $(BUILD)/windows

.PHONY: all build test run sanitize fuzz bench package windows windows-test bench-windows page-check workbook-check wayland-check screen-reader-check protect-check clean

all: build

$(STAMP)-%: Makefile $(INSTALL)
	@mkdir -p $(BUILD)
	$(INSTALL) $(PACKAGES) $(if $(filter fuzz,$*),$(FUZZ_PACKAGES)) $(if $(filter bench,$*),$(BENCH_PACKAGES)) \
	  $(if $(filter package,$*),$(PACKAGE_PACKAGES)) $(if $(filter windows%,$*),$(WINDOWS_PACKAGES)) \
	  $(if $(filter windows-test,$*),$(WINE_PACKAGES) $(WORKBOOK_CHECK_PACKAGES)) \
  $(if $(filter page-check,$*),$(PAGE_CHECK_PACKAGES)) $(if $(filter workbook-check,$*),$(WORKBOOK_CHECK_PACKAGES)) \
  $(if $(filter screen-reader-check,$*),$(SCREEN_READER_PACKAGES)) $(if $(filter wayland-check,$*),$(WAYLAND_CHECK_PACKAGES)) \
  $(if $(filter protect-check,$*),$(PROTECT_CHECK_PACKAGES))
	@touch $@

$(BUILD)/CMakeCache.txt: $(STAMP)-base
	cmake -S . -B $(BUILD) -G $(GENERATOR)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

# The program reads and writes its files in the folder it starts in: a scratch
# folder keeps the journal out of the source tree.
run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "make run needs a graphical session (X11 or Wayland): run it in a terminal on the desktop."; \
	  echo "Для make run нужен графический сеанс (X11 или Wayland): запустите его в терминале на рабочем столе."; \
	  exit 1; fi
	mkdir -p $(RUN_DIR)
	cp examples/vopros.txt $(RUN_DIR)/vopros.txt
	cd $(RUN_DIR) && ../window/proverka

# GCC 12's leak check reads a dynamically loaded module's thread-local
# storage through a range that is not there and dies ("Tracer caught signal
# 11") in a window test whose binary happens to lay out so. It scans no
# thread-local storage here, which can only report more, and GLib's
# per-thread memory, which only such storage holds, is not reported.
SANITIZE_LSAN := use_tls=0:print_suppressions=0:suppressions=$(CURDIR)/tools/lsan-suppressions

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: $(STAMP)-base
	cmake -S . -B $(SANITIZE_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
	cmake --build $(SANITIZE_BUILD)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=$(SANITIZE_LSAN) \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $$(nproc)

# Runs each fuzz target for FUZZ_SECONDS on FUZZ_JOBS cores, from its seeds,
# after every input kept from earlier failures.
fuzz: $(STAMP)-fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DPROVERKA_FUZZ=ON -DPROVERKA_WINDOW=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	cmake --build $(FUZZ_BUILD)
	$(call run-fuzzer,fuzz_question_file,fuzz/seeds/question-file)
	$(call run-fuzzer,fuzz_teacher_files,fuzz/seeds/teacher-files)
	$(call run-fuzzer,fuzz_keeper_messages,fuzz/seeds/keeper-messages)

# $(1): the target, $(2): its seed folder. Each keeps its corpus under the build.
# The address sanitizer's quarantine of freed memory is kept to 64 MiB: at
# its default of 256 it alone took a fuzzer's memory past the 512 MiB limit.
define run-fuzzer
	mkdir -p $(FUZZ_BUILD)/$(1)/corpus
	$(if $(REGRESSIONS),$(FUZZ_BUILD)/fuzz/$(1) $(REGRESSIONS))
	cd $(FUZZ_BUILD)/$(1) && TMPDIR=$(FUZZ_TMP) ASAN_OPTIONS=quarantine_size_mb=64 ../fuzz/$(1) -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=512 \
	  -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) -print_final_stats=1 corpus $(CURDIR)/$(2)
endef

# Benchmarks, built optimised; see docs/performance.md for what they measure.
bench: $(STAMP)-bench
	cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPROVERKA_BENCH=ON
	cmake --build $(BENCH_BUILD)
	$(BENCH_BUILD)/bench/file_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
	  --benchmark_enable_random_interleaving=true
	bench/startup.sh $(BENCH_BUILD)
	bench/large-inputs.sh $(BENCH_BUILD)
	bench/class-results.sh $(BENCH_BUILD)
	bench/lesson.sh $(BENCH_BUILD)

# A Debian package and an RPM one, each checked by installing it into a scratch root.
package: $(STAMP)-package
	cmake -S . -B $(PACKAGE_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DPROVERKA_GUIDE=ON
	cmake --build $(PACKAGE_BUILD)
	cd $(PACKAGE_BUILD) && cpack
	tools/check-package $(PACKAGE_BUILD)/proverka_*.deb $(PACKAGE_BUILD)/proverka-*.rpm

# The results page in headless chromium: valid, printable, its bars true.
page-check: build $(STAMP)-page-check
	tools/check-results-page $(BUILD)/results/proverka-report examples/vopros.txt

# The workbook read back with openpyxl, every cell against the CSV.
workbook-check: build $(STAMP)-workbook-check
	tools/check-workbook examples/vopros.txt $(BUILD)/results/proverka-report

# The titles on Wayland, where Qt draws the title bar: window tests and screenshots.
wayland-check: build $(STAMP)-wayland-check
	tools/check-wayland-titles $(BUILD)

# A whole test taken through AT-SPI, as a screen reader takes it.
screen-reader-check: build $(STAMP)-screen-reader-check
	tools/check-screen-reader $(BUILD)

# A protected class folder, with a teacher's and a student's accounts: as
# root, on a machine whose accounts it may add and remove.
protect-check: build $(STAMP)-protect-check
	tools/check-protected-folder $(BUILD)

# proverka for Windows, cross-built with a static Qt, its zip and its
# installer; the Qt build is kept outside build/ (see tools/build-windows).
# The guide's pictures come from the Linux build.
windows: build $(STAMP)-windows
	tools/build-windows $(WINDOWS_BUILD) $(BUILD)

# The Windows build's tests under Wine, a student's run compared with the
# Linux program's, and the installer installed, upgraded and removed.
windows-test: windows build $(STAMP)-windows-test
	tools/test-windows $(WINDOWS_BUILD) $(BUILD)

# Start-up of the Windows program under Wine, against a bare static Qt
# program under Wine; see docs/performance.md.
bench-windows: windows $(STAMP)-windows-test
	STARTUP_RUNNER=$(CURDIR)/tools/wine-run STARTUP_SUFFIX=.exe bench/startup.sh $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD)
