#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's own source packages, with
# emscripten, as static archives in a prefix outside the clone. Emscripten's ports would
# download from hosts this machine cannot reach, so every library comes from `apt-get source`.
#
# The prefix is keyed by this recipe and the compiler: a second run finds it and only prints
# its path (the last line of standard output). KAVRA_WEB_CACHE moves the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${KAVRA_WEB_CACHE:-/var/cache/kavra-web}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 "$@"
}

# The tools: emscripten, dpkg-source to unpack with Debian's patches, and what the page's
# build uses beside it (the font subsetter, the picture packers).
tools=(emscripten dpkg-dev python3-fonttools pngquant optipng ninja-build cmake perl make)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The recipe: everything below this line decides what the prefix holds, and only it keys the
# cache, so that a change above (a tool for the page, a comment) keeps the prefix.
# ---- recipe ----

# Source versions that the archive serves (some security updates answer 404 for their
# sources; these resolve). Order is build order: each finds the ones before it.
sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  libjpeg-turbo=1:2.1.5-2
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  openssl=3.0.17-1~deb12u2
  nlohmann-json3=3.11.2-2
  lz4=1.9.4-1
)

key=$( { sed -n '/^# ---- recipe ----$/,$p' "$0"; emcc --version 2>/dev/null | head -1; } \
  | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

export NODE_PATH=/usr/share/nodejs # Debian's emscripten finds its acorn there
jobs=$(nproc)
"${sudo_cmd[@]}" mkdir -p "$cache"
[ -w "$cache" ] || "${sudo_cmd[@]}" chown "$(id -u):$(id -g)" "$cache"
mkdir -p "$cache/src"
# One build at a time per recipe; a run that waited finds the prefix done.
exec 9>"$cache/.lock-$key"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# A failed run leaves its build folder for a look; the next run clears it.
rm -rf "$cache/build-$key"
work=$cache/build-$key
mkdir -p "$work"
# Built in place (the installed CMake and pkg-config files name their folder); the stamp
# written last tells a whole prefix from one a stopped run left.
stage=$prefix
rm -rf "$stage"
mkdir -p "$stage"

# The archive this machine already uses, for sources too.
add_source_lines() {
  local list=/etc/apt/sources.list.d/kavra-web-src.sources
  [ -f "$list" ] && return 0
  local tmp
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types: deb$/Types: deb-src/; p' /etc/apt/sources.list.d/debian.sources \
      | grep -v '^#' > "$tmp"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list > "$tmp.list"
    [ -s "$tmp.list" ] && "${sudo_cmd[@]}" cp "$tmp.list" /etc/apt/sources.list.d/kavra-web-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && "${sudo_cmd[@]}" cp "$tmp" "$list"
  rm -f "$tmp"
  "${sudo_cmd[@]}" chmod 644 /etc/apt/sources.list.d/kavra-web-src.* 2>/dev/null || true
  apt_get update -qq
}

fetch() { # name=version: the .dsc and its files into the download cache, checked by apt
  local name=${1%%=*} version=${1#*=}
  local dsc="$cache/src/${name}_${version#*:}.dsc"
  [ -f "$dsc" ] && { echo "$dsc"; return 0; }
  add_source_lines
  (cd "$cache/src" && apt_get source --download-only -qq "$1" >/dev/null)
  echo "$dsc"
}

unpack() { # name=version -> source folder with Debian's patches applied
  local dsc
  dsc=$(fetch "$1")
  local dir=$work/${1%%=*}
  dpkg-source --no-copy -x "$dsc" "$dir" >"$work/${1%%=*}.unpack.log" 2>&1 \
    || { cat "$work/${1%%=*}.unpack.log" >&2; return 1; }
  echo "$dir"
}

cmake_lib() { # source folder, then that library's options
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/_build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$src/_configure.log" 2>&1 || fail "$src/_configure.log"
  cmake --build "$src/_build" -j "$jobs" >"$src/_build.log" 2>&1 || fail "$src/_build.log"
  cmake --install "$src/_build" >"$src/_install.log" 2>&1 || fail "$src/_install.log"
}

fail() {
  tail -40 "$1" >&2
  echo "web deps: failed, see $1" >&2
  exit 1
}

step() { echo "web deps: $1" >&2; }
t0=$(date +%s)
for s in "${sources[@]}"; do fetch "$s" >/dev/null; done

step zlib
src=$(unpack "${sources[0]}")
(cd "$src" && emconfigure ./configure --static --prefix="$stage" >"$src/_configure.log" 2>&1) \
  || fail "$src/_configure.log"
(cd "$src" && emmake make -j "$jobs" install >"$src/_build.log" 2>&1) || fail "$src/_build.log"

step libpng
src=$(unpack "${sources[1]}")
cmake_lib "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_ARM_NEON=off -DZLIB_ROOT="$stage"

step libjpeg-turbo
src=$(unpack "${sources[2]}")
# Its own install-dirs module takes a relative libdir from the working folder.
cmake_lib "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$stage/lib" -DCMAKE_INSTALL_INCLUDEDIR="$stage/include"

step freetype
src=$(unpack "${sources[3]}")
cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_LIBDIR=lib

step harfbuzz
src=$(unpack "${sources[4]}")
cmake_lib "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DCMAKE_INSTALL_LIBDIR=lib

step SDL2
src=$(unpack "${sources[5]}")
cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib

step SDL2_image
src=$(unpack "${sources[6]}")
cmake_lib "$src" -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DCMAKE_INSTALL_LIBDIR=lib

step SDL2_ttf
src=$(unpack "${sources[7]}")
cmake_lib "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib

step SDL2_mixer
src=$(unpack "${sources[8]}")
cmake_lib "$src" -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF -DCMAKE_INSTALL_LIBDIR=lib

step "OpenSSL libcrypto (digests and the cipher only)"
src=$(unpack "${sources[9]}")
(cd "$src" && emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso \
    no-engine no-async no-sock no-afalgeng no-tests no-ui-console \
    --prefix="$stage" --libdir=lib >"$src/_configure.log" 2>&1 \
  && emmake make -j "$jobs" CROSS_COMPILE= build_generated >"$src/_build.log" 2>&1 \
  && emmake make -j "$jobs" CROSS_COMPILE= libcrypto.a >>"$src/_build.log" 2>&1) \
  || fail "$src/_build.log"
mkdir -p "$stage/include/openssl" "$stage/lib"
cp "$src"/include/openssl/*.h "$stage/include/openssl/"
cp "$src/libcrypto.a" "$stage/lib/"

step nlohmann-json
src=$(unpack "${sources[10]}")
cmake_lib "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON -DCMAKE_INSTALL_LIBDIR=lib

step "lz4 (the library only)"
src=$(unpack "${sources[11]}")
cmake_lib "$src/build/cmake" -DBUILD_STATIC_LIBS=ON -DLZ4_BUILD_CLI=OFF -DLZ4_BUILD_LEGACY_LZ4C=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib

touch "$stage/.complete"
rm -rf "$work"
step "built in $(( $(date +%s) - t0 )) s: $prefix"
echo "$prefix"
