#!/usr/bin/env bash
# Installs, with apt-get, only the packages this machine still lacks.
# Usage: deps.sh build|test|package|fuzz
set -euo pipefail
need=(cmake ninja-build g++ libncurses-dev libical-dev libsystemd-dev libcairo2-dev libpango1.0-dev
      fonts-dejavu-core)
# The fuzz targets need Clang and its libFuzzer runtime.
fuzz=(clang libclang-rt-dev)
case "${1:-build}" in
  test) need+=(libgtest-dev libgmock-dev libbenchmark-dev tmux libfaketime util-linux dbus poppler-utils file locales
        imagemagick "${fuzz[@]}") ;;
  fuzz) need+=("${fuzz[@]}") ;;
  # cpack -G DEB finds the package's dependencies with dpkg-shlibdeps and file;
  # lintian checks the package against Debian's policy.
  package) need+=(dpkg-dev file lintian) ;;
esac
# Two runs at once (say, two checkouts building side by side) take turns,
# rather than both asking apt-get and one failing on its lock.
exec 9>"${TMPDIR:-/tmp}/bellnotes-deps.lock"
flock 9
missing=()
for pkg in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
