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

.PHONY: all deps configure build test run sample package clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCAMDECK_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The Debian package, build/camdeck_VERSION_ARCH.deb (install it with apt, see the README).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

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
	rm -rf $(BUILD_DIR)
