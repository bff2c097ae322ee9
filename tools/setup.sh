# Shared set-up for tools/run and tools/test: installs what is missing, then configures and builds.
# Sourced, not run.

TORVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the studio and its tests need.
TORVEL_PACKAGES=(
    cmake g++ ninja-build ccache pkg-config
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins
    nlohmann-json3-dev libsodium-dev libzip-dev zlib1g-dev libqrencode-dev
    # spell checking: Enchant with its Hunspell provider and the US English dictionary
    libenchant-2-dev hunspell-en-us
    # PDF: WeasyPrint renders HTML (run by Debian's own python3), qpdf edits the pages, MuPDF
    # draws them; Debian's static MuPDF declares none of the libraries it links against
    weasyprint libqpdf-dev
    libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libjpeg-dev libfreetype-dev
    libharfbuzz-dev
    # the memcheck runs of the test classes whose readers hold values in optionals
    valgrind
    # install_fonts (tools/fonts.sh): downloads, family-name checks, and the Debian font sources.
    curl ca-certificates fontconfig
    fonts-adf-gillius fonts-courier-prime fonts-freefont-ttf fonts-go fonts-junicode
    fonts-liberation2 fonts-noto-mono fonts-texgyre fonts-urw-base35
)

# Marks the start of each step of the set-up: on a fresh machine the packages, the fonts and the
# build take some minutes each, and a quiet terminal looks like a hang.
announce() {
    echo "==> $*"
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for package in "${TORVEL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    announce "Installing ${#missing[@]} missing Debian packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

source "$TORVEL_ROOT/tools/fonts.sh"

# Configures and builds one of the CMake presets (default: the studio and its tests; bench).
build_preset() {
    local preset=$1
    cd "$TORVEL_ROOT"
    announce "Configuring the $preset build"
    cmake --preset "$preset" >/dev/null
    # Ninja numbers its steps [done/total]; a first build is about five hundred of them.
    announce "Building with $(nproc) jobs"
    cmake --build --preset "$preset" --parallel "$(nproc)"
}

install_prerequisites() {
    install_missing_packages
    announce "Checking the shipped fonts (a first set-up downloads them)"
    install_fonts
}

set_up() {
    install_prerequisites
    build_preset default
}
