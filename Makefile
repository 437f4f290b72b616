# Set-up, build and tests on Debian. `make run` and `make test` install whatever is missing.
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

BUILD_DEPS := build-essential cmake ninja-build pkg-config libicu-dev libgtest-dev libgmock-dev \
              libcli11-dev qt6-base-dev libgl-dev libqscintilla2-qt6-dev fonts-liberation fonts-wine \
              desktop-file-utils appstream binutils-mingw-w64-i686 man-db dpkg-dev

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
