# Set-up, build and tests on Debian. `make run` and `make test` install whatever is missing.
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

BUILD_DEPS := build-essential cmake ninja-build pkg-config libicu-dev libgtest-dev libgmock-dev \
              qt6-base-dev libgl-dev libqscintilla2-qt6-dev fonts-liberation fonts-wine \
              desktop-file-utils appstream binutils-mingw-w64-i686 man-db dpkg-dev \
              libhunspell-dev hunspell-tr

.PHONY: all deps build test run clean format

all: build

deps:
	@./scripts/deps $(BUILD_DEPS)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	./$(BUILD)/app/brisvane-typo-generator

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)

# The Debian package, into $(BUILD)/: brisvane-typo-generator_<version>_<arch>.deb
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

# Every test again, built with AddressSanitizer (leaks at exit included) and UndefinedBehavior-
# Sanitizer; the first error ends the test that hit it.
ASAN_BUILD     ?= build-asan
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
UBSAN_ENV      := UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
SANITIZE_ENV   := ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 $(UBSAN_ENV)

# -O1 and line tables only: a quicker build, and stacks that still name file and line.
.PHONY: sanitize
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
	$(SANITIZE_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang), each run for FUZZ_SECONDS. New finds go to $(FUZZ_BUILD)/corpus;
# the seeds in fuzz/corpus are only read. A failing input is saved in $(FUZZ_BUILD)/artifacts.
# Debian installs clang without the runtime that -fsanitize=fuzzer links (only recommended):
# libclang-rt-dev brings the one of the default clang (libclang-rt-14-dev on Debian 12).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_DEPS    := clang libclang-rt-dev
FUZZERS      := generators_fuzzer dedupe_fuzzer typogen_input_fuzzer drop_words_fuzzer

.PHONY: fuzz
fuzz:
	@./scripts/deps $(BUILD_DEPS) $(FUZZ_DEPS)
	cmake -S fuzz -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for f in $(FUZZERS); do \
	  echo "== $$f: $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/artifacts; \
	  $(UBSAN_ENV) $(FUZZ_BUILD)/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$f- \
	    $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f; \
	done

# Benchmarks (see bench/): a Release build with the benchmarks, the tr_TR.UTF-8 locale for the
# sort peer, then every comparison side by side; prints the table and writes bench/RESULTS.md.
BENCH_DEPS := libbenchmark-dev hyperfine hunspell hunspell-tr dnstwist python3 locales time xvfb \
              xdotool xclip
SUDO       := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: bench
bench:
	@./scripts/deps $(BUILD_DEPS) $(BENCH_DEPS)
	@locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$$' || \
	  { echo "Generating the tr_TR.UTF-8 locale"; $(SUDO) localedef -i tr_TR -f UTF-8 tr_TR.UTF-8; }
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTYPO_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target typogen typo_bench window_bench brisvane-typo-generator
	/usr/bin/python3 bench/run_bench.py --build $(BUILD) $(BENCH_ARGS)
