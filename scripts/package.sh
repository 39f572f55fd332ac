#!/usr/bin/env bash
# Builds the Debian package in build-package/ and checks it with lintian (no errors allowed):
#   scripts/package.sh
#   sudo apt install ./build-package/velundia_*.deb
# Kept out of the ctest run: it needs a build of its own and lintian takes several seconds;
# the tests check the installed files themselves (validators, an installation into a folder).
source "$(dirname "$0")/common.sh"
ensure_packages "${VELUNDIA_PACKAGES[@]}" "${VELUNDIA_DEB_PACKAGES[@]}"
dir="$VELUNDIA_ROOT/build-package"
configure_and_build "$dir" -DVELUNDIA_TESTS=OFF -DVELUNDIA_BENCH=OFF
rm -f "$dir"/velundia_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/velundia_*.deb)
lintian --fail-on error "$deb"
echo "Built $deb"
