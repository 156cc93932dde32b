# SPDX-License-Identifier: GPL-3.0-or-later
# Camdeck: the two set-up commands. `make test` and `make run` install what is missing,
# configure, build, then test or run.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CACHE_HOME := $(or $(XDG_CACHE_HOME),$(HOME)/.cache)
SAMPLE_DIR := $(CACHE_HOME)/camdeck/sample
# Raised whenever the sample's recipe changes, so an older generated folder is made again.
SAMPLE_VERSION := 3
FOLDER ?=
WERROR := $(if $(CI),ON,OFF)
# ccache speeds up rebuilds when it is installed; nothing needs it.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))
SANITIZE_DIR ?= build-sanitize
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
# `make fuzz-run`: seconds per target, and how many targets run at once (each one process).
FUZZ_SECONDS ?= 600
FUZZ_PARALLEL ?= 6
SUPPRESSIONS := $(CURDIR)/tools/sanitizers
# The tests `make tsan` runs: those of src/media, src/playback, src/export and src/transcoding (the
# window's export sheets, tests/export/window, are src/shell's and stay out).
TSAN_TESTS := media_tests playback_tests playback_window_tests export_tests transcoding_tests

.PHONY: all deps configure build test run sample package clean sanitize tsan fuzz fuzz-run format format-check tidy translations

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCAMDECK_WERROR=$(WERROR) $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The Debian package, build/camdeck_VERSION_ARCH.deb (install it with apt, see the README).
# It fails unless lintian finds no error or warning and the desktop and AppStream data validate.
package: build
	@cd $(BUILD_DIR) && rm -f camdeck_*.deb && cpack -G DEB >/dev/null
	@packaging/check-package.sh $(BUILD_DIR)/camdeck_*.deb

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its
# own: any memory error, leak or undefined behaviour in our code fails the test that caused it.
sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAMDECK_WERROR=$(WERROR) \
	  -DCAMDECK_SANITIZE=address,undefined -DCAMDECK_BENCHMARKS=OFF $(LAUNCHER) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(SUPPRESSIONS)/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=suppressions=$(SUPPRESSIONS)/ubsan.supp:print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800

# The threaded parts (media, playback, export, transcoding) built with ThreadSanitizer, in a build
# folder of its own: any data race in our code fails the test that caused it. die_after_fork=0: tests
# start ffprobe, ffmpeg and camdeck-cli (QProcess) from a process that has threads; the child only
# runs exec, which ThreadSanitizer would otherwise refuse now and then.
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAMDECK_WERROR=$(WERROR) \
	  -DCAMDECK_SANITIZE=thread -DCAMDECK_BENCHMARKS=OFF $(LAUNCHER) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	@cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=suppressions=$(SUPPRESSIONS)/tsan.supp:second_deadlock_stack=1:history_size=4:die_after_fork=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800 -L '^($(subst $(eval) ,|,$(strip $(TSAN_TESTS))))$$'

# The libFuzzer targets of fuzz/ (one per reader of drive data), built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own. `make test` replays their corpora in every
# build; `make fuzz-run` fuzzes each target for FUZZ_SECONDS, FUZZ_PARALLEL at a time, at low priority.
# New inputs go to $(FUZZ_DIR)/corpus/NAME; an input that crashed a target (crash-*, leak-*, oom-*,
# timeout-* in $(FUZZ_DIR)/findings/NAME) is fixed and then added to fuzz/corpus/NAME.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DCAMDECK_SANITIZE=address,undefined -DCAMDECK_FUZZ=ON \
	  -DCAMDECK_BENCHMARKS=OFF $(LAUNCHER) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets

fuzz-run: fuzz
	@FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) tools/run-fuzzers.sh

# The sample folder is generated once into the user's cache folder.
sample: build
	@if [ ! -f "$(SAMPLE_DIR)/.complete-$(SAMPLE_VERSION)" ]; then \
	  echo "Generating the sample footage folder in $(SAMPLE_DIR)"; \
	  rm -rf "$(SAMPLE_DIR)" && \
	  $(BUILD_DIR)/tools/make-footage/make-footage --sample "$(SAMPLE_DIR)" && \
	  touch "$(SAMPLE_DIR)/.complete-$(SAMPLE_VERSION)"; \
	fi

run: build
ifeq ($(FOLDER),)
	@$(MAKE) --no-print-directory sample
	@$(BUILD_DIR)/src/shell/camdeck "$(SAMPLE_DIR)/TeslaCam"
else
	@$(BUILD_DIR)/src/shell/camdeck "$(FOLDER)"
endif

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(FUZZ_DIR)

# Every C++ file formatted by the repository's .clang-format (files not yet added too); format-check
# fails on any difference.
CXX_SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

format:
	@clang-format -i $(CXX_SOURCES)

format-check:
	@clang-format --dry-run --Werror $(CXX_SOURCES)

# clang-tidy with the checks of .clang-tidy over the sources of src, tools and bench, from the build
# folder's compile database; any finding fails. Not in CI: one run costs some 24 CPU-minutes (over 9
# minutes at JOBS=4), more than the build it checks.
# clang-tidy 14 reads libstdc++ 12's ranges algorithms that return a subrange (ranges::unique,
# ranges::stable_partition, ...) as errors: use the iterator forms there.
tidy: build
	@run-clang-tidy -quiet -p $(BUILD_DIR) -j $(JOBS) '^$(CURDIR)/(src|tools|bench)/.*\.cpp$$' >$(BUILD_DIR)/tidy.log 2>&1 \
	  || { grep -E 'warning:|error:' $(BUILD_DIR)/tidy.log | sort -u; exit 1; }

# Brings every resources/translations/camdeck_LANG.ts up to date with the strings of the code and the
# interface files (new strings arrive unfinished; strings no longer used are dropped).
LUPDATE := /usr/lib/qt6/bin/lupdate

translations: deps
	@$(LUPDATE) -no-obsolete -locations none src resources \
	  -ts $(wildcard resources/translations/camdeck_*.ts)
