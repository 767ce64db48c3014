#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the project needs.
#
#   bash scripts/setup.sh [main] [tests] [bench] [i386]   (no argument: all four)
#
#   main   the plug-in, its data, the stand-in host and its siblings (what scripts/run-main.sh builds),
#          Ninja, which both scripts build with, and the linker lld
#   tests  GoogleTest, the tools that the tests call, clang (the sanitizer build) and libFuzzer for
#          the fuzz targets
#   bench  Google Benchmark and FCL, for the benchmarks in bench/
#   i386   the 32-bit deliverable: the compiler's 32-bit support and Debian's i386
#          packages of every library (the architecture i386 is added to dpkg), and
#          qemu-user where the kernel runs no 32-bit programs
#
# Idempotent and non-interactive: packages already present are not touched, and the
# package lists are refreshed once, only when something is missing. When another
# process holds the package manager's lock (a new machine often runs its automatic
# upgrades at first boot), it waits for it, at most COLLISIONS_APT_WAIT seconds
# (default 1200), saying who holds it.
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(main tests bench i386)

main_packages=(
  build-essential cmake ninja-build lld pkg-config
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libpugixml-dev libexpat1-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  libboost-regex-dev libcgal-dev libgmp-dev libmpfr-dev nlohmann-json3-dev
  libcups2-dev
)
# GoogleTest, the tools the tests call, and clang with its sanitizers and libFuzzer, for
# the sanitizer build and the fuzz targets.
tests_packages=(libgtest-dev libgmock-dev zip unzip clang libclang-rt-dev)
bench_packages=(libbenchmark-dev libfcl-dev)
# The libraries of the 64-bit build for i386 (nlohmann-json serves both as it is; FCL,
# for the benchmarks' comparison only, is left out).
i386_packages=(
  g++-multilib
  libcairo2-dev:i386 libfreetype-dev:i386 libpugixml-dev:i386 libexpat1-dev:i386 libxlsxwriter-dev:i386
  libminizip-dev:i386 zlib1g-dev:i386 libboost-regex-dev:i386 libcgal-dev:i386 libgmp-dev:i386 libmpfr-dev:i386 libcups2-dev:i386
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
)

packages=()
need_i386_architecture=false
for group in "${groups[@]}"; do
  case "$group" in
    main) packages+=("${main_packages[@]}") ;;
    tests) packages+=("${tests_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    i386) packages+=("${i386_packages[@]}"); need_i386_architecture=true ;;
    *) echo "setup.sh: unknown group '$group' (main, tests, bench or i386)" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
wait_limit="${COLLISIONS_APT_WAIT:-1200}"

# Runs a package-manager command; while it fails only because another process holds the
# package manager's lock, waits and tries again, up to the limit.
with_package_lock() {
  local waited=0 status log
  log="$(mktemp)"
  trap 'rm -f "$log"' RETURN
  while true; do
    set +e
    "${sudo_cmd[@]}" "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    [ "$status" -eq 0 ] && return 0
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log"; then
      return "$status"
    fi
    if [ "$waited" -ge "$wait_limit" ]; then
      echo "setup.sh: the package manager was still locked after ${waited} s; giving up (COLLISIONS_APT_WAIT sets the limit)" >&2
      return "$status"
    fi
    local holder
    holder="$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$log" | head -n 1 || true)"
    echo "setup.sh: waiting for the package manager's lock${holder:+ (${holder})} to run: $*; ${waited} s of at most ${wait_limit} s" >&2
    sleep 10
    waited=$((waited + 10))
  done
}

if $need_i386_architecture && ! dpkg --print-foreign-architectures | grep -qx i386; then
  with_package_lock dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup.sh: installing ${missing[*]}"
  with_package_lock apt-get -o DPkg::Lock::Timeout=10 update -qq
  with_package_lock apt-get -o DPkg::Lock::Timeout=10 install -y -qq --no-install-recommends "${missing[@]}"
fi

# A kernel without IA-32 emulation runs no 32-bit program (the i386 dynamic loader is one):
# the 32-bit tests then run under qemu-i386.
if $need_i386_architecture && ! /lib/ld-linux.so.2 --version > /dev/null 2>&1 && ! command -v qemu-i386 > /dev/null; then
  echo "setup.sh: this kernel runs no 32-bit programs; installing qemu-user to run the 32-bit tests"
  with_package_lock apt-get -o DPkg::Lock::Timeout=10 install -y -qq --no-install-recommends qemu-user
fi
