# Set-up, build and run in two commands: `make run` and `make test`.
BUILD := build
GENERATOR := Ninja

# Debian packages the build, the tests and the program need.
PACKAGES := cmake ninja-build g++ libgtest-dev qt6-base-dev fonts-liberation2 fonts-dejavu-core

DEPS_STAMP := $(BUILD)/.packages-installed
CACHE := $(BUILD)/CMakeCache.txt

RUN_DIR := $(BUILD)/run

.PHONY: all build test run clean

all: build

# Installs only what is missing; the stamp keeps a built tree from checking again.
$(DEPS_STAMP): Makefile
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -ne 0 ]; then \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get update && sudo apt-get install -y" $$missing; \
	    exit 1; \
	  fi; \
	  echo "Installing:" $$missing; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
	@mkdir -p $(BUILD) && touch $@

$(CACHE): $(DEPS_STAMP)
	cmake -S . -B $(BUILD) -G $(GENERATOR)

build: $(CACHE)
	cmake --build $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

# The program reads and writes its files in the folder it starts in: a scratch
# folder keeps the journal out of the source tree.
run: build
	mkdir -p $(RUN_DIR)
	cp examples/vopros.txt $(RUN_DIR)/vopros.txt
	cd $(RUN_DIR) && ../window/proverka

clean:
	rm -rf $(BUILD)
