#!/usr/bin/env bash
# Installs the Debian 12 (bookworm) packages Tallyrig needs to build, test and run, when
# any is missing. Runs apt-get directly as root, through sudo otherwise. Safe to run again:
# with everything present it does nothing.
#   tools/setup.sh --list    prints the list, one package a line, and installs nothing
set -euo pipefail

# The one list of what the build, the tests, the benchmarks and the app need.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth fonts-liberation2
    clang libclang-rt-14-dev llvm time imagemagick
    hamradio-files nlohmann-json3-dev desktop-file-utils
)

# tools/check_packages.sh reads the list here, so that there is only one.
if [[ ${1:-} == --list ]]; then
    printf '%s\n' "${PACKAGES[@]}"
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: not a Debian system; make sure these (or their equivalents) are installed:" >&2
    echo "  ${PACKAGES[*]}" >&2
    exit 0
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "setup: all ${#PACKAGES[@]} packages present"
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: missing packages and neither root nor sudo: ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update
# On a machine just started, unattended upgrades may hold dpkg's lock for a while: the
# install waits for it rather than stops.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
