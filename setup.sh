#!/usr/bin/env bash
# Sets up a Debian 12 machine for the tool chain: installs the system packages
# listed in packages.txt (only when one is missing), then configures, builds
# and installs everything into one installation root.
#   KIV_PREFIX     installation root (default: <repository>/install)
#   KIV_BUILD_DIR  build directory   (default: <repository>/build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${KIV_PREFIX:-$here/install}
build=${KIV_BUILD_DIR:-$here/build}

bash "$here/tools/install-packages.sh"

cmake -S "$here" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$build" -j"$(nproc)"
cmake --install "$build" >/dev/null
echo "installed into $prefix"
echo "use it with: export KIV_PROJECT_ROOT=$prefix PATH=$prefix/bin:\$PATH"
