# Calcwire: `make run` and `make test` do the whole set-up on a fresh Debian 12 machine.
BUILD     ?= build
SANITIZED ?= $(BUILD)-sanitized
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the tests and the benchmarks need.
PACKAGES := cmake g++ make ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev \
            libbenchmark-dev tmux python3 libsixel-bin clang libclang-rt-14-dev \
            libpng-dev libticables-dev libticables2-8 libglib2.0-dev util-linux \
            libcli11-dev tiemu xvfb xdotool

PREFIX    ?= /usr/local

.PHONY: all deps configure build build-sanitized run test bench fuzz install clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -G "$(GENERATOR)"

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The same code again under AddressSanitizer and UndefinedBehaviorSanitizer.
$(SANITIZED)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZED) -G "$(GENERATOR)" -DCALCWIRE_SANITIZE=ON -DCALCWIRE_BENCH=OFF

build-sanitized: deps $(SANITIZED)/CMakeCache.txt
	cmake --build $(SANITIZED) -j $(JOBS)

run: build
	$(BUILD)/tools/calcwire

# The whole suite, then the whole suite under the sanitizers.
test: build build-sanitized
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cd $(SANITIZED) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Speed (the wire's and the virtual link's), the pause, CPU while waiting, the
# terminal's cost, start-up, memory.
bench: build
	python3 bench/run_bench.py $(BUILD)

# Every fuzz target for FUZZ_SECONDS (all at once), built with clang in $(BUILD)-fuzz.
FUZZ_SECONDS ?= 600
fuzz: deps
	tests/fuzz/run.sh --seconds $(FUZZ_SECONDS) --build $(BUILD)-fuzz

# calcwire, calcwire-vcalc and their manual pages under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(SANITIZED) $(BUILD)-fuzz
