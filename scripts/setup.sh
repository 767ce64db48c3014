#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
# Idempotent and non-interactive: packages already present are not touched, and the
# package lists are refreshed once, only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libpugixml-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  libboost-regex-dev libcgal-dev libgmp-dev libmpfr-dev nlohmann-json3-dev
  libfcl-dev
  zip unzip
  clang libclang-rt-dev  # the fuzz targets: clang with libFuzzer and its sanitizers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
