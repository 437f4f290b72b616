#!/bin/bash
# scripts/configure runs CMake for a new folder and for one whose cache differs from the settings
# given, and leaves a configured folder with the same settings alone: `make run` on a built tree
# configures nothing. CMake is replaced by a stand-in that records its arguments.
# usage: configure_test.sh SCRIPTS_CONFIGURE
set -u
configure=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
cat >"$dir/bin/cmake" <<'STAND_IN'
#!/bin/sh
echo "$*" >>"$CMAKE_CALLS"
STAND_IN
chmod +x "$dir/bin/cmake"
export PATH="$dir/bin:$PATH" CMAKE_CALLS="$dir/calls"

failures=0
# expect CALLS SETTINGS...: scripts/configure on the folder with the settings calls cmake CALLS
# times (0 or 1).
expect() {
    local want=$1
    shift
    : >"$dir/calls"
    "$configure" src "$dir/build" "$@" 2>/dev/null
    local got
    got=$(wc -l <"$dir/calls")
    if [[ $got != "$want" ]]; then
        echo "FAIL: $* ran cmake $got times, expected $want: $(cat "$dir/calls")"
        failures=$((failures + 1))
    fi
}

expect 1 -DCMAKE_BUILD_TYPE=Release  # a new folder
mkdir -p "$dir/build"
cat >"$dir/build/CMakeCache.txt" <<'CACHE'
CMAKE_BUILD_TYPE:STRING=Release
CMAKE_BUILD_TYPE_OTHER:STRING=Debug
CMAKE_CXX_FLAGS:STRING=-D_FORTIFY_SOURCE=2 -ffile-prefix-map=/src=. -fstack-protector-strong
CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG
TYPO_BUILD_TESTS:BOOL=ON
CACHE
expect 0 -DCMAKE_BUILD_TYPE=Release
expect 0 -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -ffile-prefix-map=/src=. -fstack-protector-strong" \
    -DTYPO_BUILD_TESTS=ON
expect 0 -DTYPO_BUILD_TESTS:BOOL=ON
expect 1 -DCMAKE_BUILD_TYPE=Debug
expect 1 -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2"
expect 1 -DTYPO_BUILD_TESTS=OFF
expect 1 -DTYPO_BUILD_BENCH=ON  # not in the cache yet

((failures == 0)) && echo "configured exactly when needed"
exit $((failures != 0))
