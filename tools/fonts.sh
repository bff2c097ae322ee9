# Puts the shipped font files under resources/fonts/ (book/, screenplay/, the interface families'
# folders, MANIFEST.tsv).
# Sourced, not run: setup.sh sources it and set_up calls install_fonts.
#
# What goes where is the data table tools/font_sources.tsv. npm tarballs are pinned by version and
# sha256 and kept in a cache outside the checkout, so a second machine set-up copies instead of
# downloading; Debian font files come from packages that install_missing_packages put in place.
# When the manifest already matches the table and every file's checksum, nothing is done.

FONTS_TOOLS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- Settings (read at call time, so the environment of the caller counts) ---------------------

fonts_table() { echo "$FONTS_TOOLS_DIR/font_sources.tsv"; }
fonts_resources() { echo "${TORVEL_ROOT:-$(dirname "$FONTS_TOOLS_DIR")}/resources"; }
fonts_cache() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/torvel/fonts"; }
fonts_registry() { echo "${TORVEL_NPM_REGISTRY:-https://registry.npmjs.org}"; }

fonts_fail() {
    echo "install_fonts: $*" >&2
    return 1
}

# --- The data table ------------------------------------------------------------------------------

# Fills FONT_NPMS and FONT_DEBS (package names, in table order), FONT_NPM_VERSION and FONT_NPM_SHA256
# (by package), FONT_IS_DEB, and FONT_ROWS (the file and licence records, tab separated, in order).
fonts_read_table() {
    declare -gA FONT_NPM_VERSION=() FONT_NPM_SHA256=() FONT_IS_DEB=()
    declare -ga FONT_NPMS=() FONT_DEBS=() FONT_ROWS=()
    local -A targets=()
    local table kind a b c d e line_no=0
    table=$(fonts_table)
    [ -f "$table" ] || fonts_fail "$table is missing" || return
    while IFS=$'\t' read -r kind a b c d e || [ -n "$kind" ]; do
        line_no=$((line_no + 1))
        case "$kind" in
            '' | '#'*) continue ;;
            npm)
                [[ "$c" =~ ^[0-9a-f]{64}$ ]] || fonts_fail "$table:$line_no: an npm row needs package, version and sha256" || return
                FONT_NPMS+=("$a"); FONT_NPM_VERSION[$a]=$b; FONT_NPM_SHA256[$a]=$c
                ;;
            deb) FONT_DEBS+=("$a"); FONT_IS_DEB[$a]=1 ;;
            file | licence)
                [ -n "$d" ] || fonts_fail "$table:$line_no: a $kind row needs target, source, file and notes" || return
                [ -z "${targets[$a]:-}" ] || fonts_fail "$table:$line_no: $a is listed twice" || return
                [ -n "${FONT_NPM_VERSION[$b]:-}${FONT_IS_DEB[$b]:-}" ] ||
                    fonts_fail "$table:$line_no: source $b has no npm or deb record above" || return
                targets[$a]=1
                FONT_ROWS+=("$kind"$'\t'"$a"$'\t'"$b"$'\t'"$c"$'\t'"$d"$'\t'"${e:--}")
                ;;
            *) fonts_fail "$table:$line_no: unknown record '$kind'" || return ;;
        esac
    done <"$table"
}

fonts_is_npm() { [ -n "${FONT_NPM_VERSION[$1]:-}" ]; }

# Fills FONT_LABEL: per source, "@scope/name@version" for npm and "package=version" (the installed
# version) for Debian; the manifest's source column. A missing Debian package is an error:
# install_missing_packages puts them in place.
fonts_read_labels() {
    declare -gA FONT_LABEL=()
    local package version status
    for package in "${FONT_NPMS[@]}"; do
        FONT_LABEL[$package]="$package@${FONT_NPM_VERSION[$package]}"
    done
    while IFS=$'\t' read -r package version status; do
        [ "$status" = "ii " ] && FONT_LABEL[$package]="$package=$version"
    done < <(dpkg-query -W -f='${Package}\t${Version}\t${db:Status-Abbrev}\n' "${FONT_DEBS[@]}" 2>/dev/null || true)
    local missing=()
    for package in "${FONT_DEBS[@]}"; do
        [ -n "${FONT_LABEL[$package]:-}" ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] || fonts_fail "Debian packages not installed: ${missing[*]} (add them to TORVEL_PACKAGES)"
}

# --- Fast path: is what is installed exactly what the table asks for? ---------------------------

fonts_expected_keys() {
    local row kind target source original rest
    for row in "${FONT_ROWS[@]}"; do
        IFS=$'\t' read -r kind target source original rest <<<"$row"
        printf '%s\t%s\t%s\n' "$target" "${FONT_LABEL[$source]}" "$original"
    done
}

fonts_up_to_date() {
    local resources manifest
    resources=$(fonts_resources)
    manifest="$resources/fonts/MANIFEST.tsv"
    [ -f "$manifest" ] || return 1
    [ "$(tail -n +2 "$manifest" | cut -f1-3)" = "$(fonts_expected_keys)" ] || return 1
    # Same sources and mapping: the files must still be the ones the manifest describes.
    tail -n +2 "$manifest" | awk -F'\t' '{ print $4 "  " $1 }' |
        (cd "$resources" && sha256sum --status -c - 2>/dev/null)
}

# --- npm tarballs and their cache ------------------------------------------------------------------

fonts_sha256() { sha256sum "$1" | cut -d' ' -f1; }

# Prints the cached tarball of an npm package at its pinned version, downloading it when it is
# missing or its checksum is not the pinned one.
fonts_npm_tarball() {
    local package=$1 version=${FONT_NPM_VERSION[$1]} sha256=${FONT_NPM_SHA256[$1]}
    local name=${package##*/}
    local dir
    dir="$(fonts_cache)/npm/$package/$version"
    local tarball="$dir/$name-$version.tgz"
    if [ -f "$tarball" ] && [ "$(fonts_sha256 "$tarball")" = "$sha256" ]; then
        echo "$tarball"
        return 0
    fi
    [ -f "$tarball" ] && echo "Cached $package@$version does not match its checksum: fetching it again" >&2
    echo "Downloading $package@$version" >&2
    mkdir -p "$dir" || return
    # Download beside the cache entry and rename, so an interrupted download never looks cached.
    curl --fail --silent --show-error --location --retry 3 --connect-timeout 30 \
        --output "$tarball.part" "$(fonts_registry)/$package/-/$name-$version.tgz" ||
        fonts_fail "download of $package@$version failed" || return
    local got
    got=$(fonts_sha256 "$tarball.part") || return
    if [ "$got" != "$sha256" ]; then
        rm -f "$tarball.part"
        fonts_fail "$package@$version: sha256 $got, expected $sha256" || return
    fi
    mv -f "$tarball.part" "$tarball" || return
    echo "$tarball"
}

# Unpacks every npm source into <stage>/npm/<package>/ (the tarballs' package/ folder).
fonts_unpack_npm_sources() {
    local stage=$1 package tarball
    for package in "${FONT_NPMS[@]}"; do
        tarball=$(fonts_npm_tarball "$package") || return
        mkdir -p "$stage/npm/$package" || return
        tar -xzf "$tarball" -C "$stage/npm/$package" --strip-components=1 --no-same-owner ||
            fonts_fail "cannot unpack $tarball" || return
    done
}

# --- Installing the rows -----------------------------------------------------------------------------
# Work is batched (one mkdir, one sha256sum, one fc-scan for all files) since a process start per
# file and step would make the first set-up many times slower.

# Copies every file and licence row from its source into <stage>/out/<target>.
fonts_copy_rows() {
    local stage=$1 row kind target source original notes copyright from to
    local -A dirs=()
    for row in "${FONT_ROWS[@]}"; do
        IFS=$'\t' read -r kind target source original notes copyright <<<"$row"
        to="$stage/out/$target"
        dirs[${to%/*}]=1
    done
    mkdir -p "${!dirs[@]}" || return
    for row in "${FONT_ROWS[@]}"; do
        IFS=$'\t' read -r kind target source original notes copyright <<<"$row"
        to="$stage/out/$target"
        if fonts_is_npm "$source"; then from="$stage/npm/$source/$original"; else from=$original; fi
        [ -f "$from" ] || fonts_fail "$target: $original not found in $source" || return
        if [ "$kind" = licence ] && [ "$copyright" != "-" ]; then
            # OFL text borrowed for a package without a licence file: its own copyright line
            # first, then the licence from "This Font Software is licensed ..." on.
            { printf '%s\n\n' "$copyright"; sed -n '/^This Font Software is licensed/,$p' "$from"; } >"$to" || return
            grep -q 'SIL OPEN FONT LICENSE' "$to" || fonts_fail "$target: no OFL text in $original" || return
            chmod 644 "$to" || return
        else
            install -m 644 "$from" "$to" || return
        fi
    done
}

# Fills FONT_REGISTERED (target -> "Family (Style)") for every font row, failing on any file that
# is not a TrueType or CFF OpenType font. fc-scan reads what Qt will register; without it, only
# the file signature is checked.
fonts_scan_faces() {
    local out=$1/out row kind target rest
    local -a faces=()
    for row in "${FONT_ROWS[@]}"; do
        IFS=$'\t' read -r kind target rest <<<"$row"
        [ "$kind" = file ] && faces+=("$target")
    done
    declare -gA FONT_REGISTERED=()
    if command -v fc-scan >/dev/null; then
        local -A format=()
        local file family style fontformat
        while IFS=$'\t' read -r file family style fontformat; do
            [ -n "${format[$file]:-}" ] && continue # first face of a file only
            format[$file]=$fontformat
            FONT_REGISTERED[$file]="$family ($style)"
        done < <(cd "$out" && fc-scan --format '%{file}\t%{family[0]}\t%{style[0]}\t%{fontformat}\n' "${faces[@]}")
        for target in "${faces[@]}"; do
            case "${format[$target]:-}" in
                TrueType | CFF) ;;
                *) fonts_fail "$target is not a TrueType/OpenType font" || return ;;
            esac
        done
    else
        local magic
        for target in "${faces[@]}"; do
            # 00 01 00 00 or "true": TrueType; "OTTO": OpenType with CFF outlines.
            magic=$(od -An -tx1 -N4 "$out/$target" | tr -d ' \n')
            case "$magic" in
                00010000 | 74727565 | 4f54544f) FONT_REGISTERED[$target]="unknown (fc-scan not installed)" ;;
                *) fonts_fail "$target is not a TrueType/OpenType font (starts with $magic)" || return ;;
            esac
        done
    fi
}

# Writes <stage>/out/fonts/MANIFEST.tsv: one line per installed file, in table order.
fonts_write_manifest() {
    local out=$1/out row kind target source original notes copyright rest sum path
    local -a targets=()
    for row in "${FONT_ROWS[@]}"; do
        IFS=$'\t' read -r kind target rest <<<"$row"
        targets+=("$target")
    done
    local -A sums=()
    while read -r sum path; do
        sums[$path]=$sum
    done < <(cd "$out" && sha256sum "${targets[@]}")
    {
        printf 'path\tsource\toriginal\tsha256\tnotes\n'
        for row in "${FONT_ROWS[@]}"; do
            IFS=$'\t' read -r kind target source original notes copyright <<<"$row"
            [ "$notes" = "-" ] && notes=""
            if [ "$kind" = file ]; then
                notes="${notes:+$notes; }registered: ${FONT_REGISTERED[$target]}"
            fi
            printf '%s\t%s\t%s\t%s\t%s\n' "$target" "${FONT_LABEL[$source]}" "$original" "${sums[$target]}" "$notes"
        done
    } >"$out/fonts/MANIFEST.tsv"
}

# Replaces the installed fonts by the staged ones, folder by folder (book/, screenplay/, and the
# interface families' own folders); the manifest goes last, so its presence means a complete install.
fonts_swap_in() {
    local staged=$1/out/fonts fonts_dir folder
    fonts_dir="$(fonts_resources)/fonts"
    mkdir -p "$fonts_dir" || return
    rm -f "$fonts_dir/MANIFEST.tsv" || return
    for folder in "$staged"/*/; do
        folder=${folder%/}
        rm -rf "${fonts_dir:?}/${folder##*/}" || return
        mv "$folder" "$fonts_dir/" || return
    done
    mv "$staged/MANIFEST.tsv" "$fonts_dir/MANIFEST.tsv"
}

# --- Entry point -----------------------------------------------------------------------------------

install_fonts() {
    local cache
    cache=$(fonts_cache)
    mkdir -p "$cache" || return
    # One font set-up at a time on a machine (tools/run and tools/test may start together, and
    # checkouts share the cache): a second one waits, then finds everything in place.
    (
        flock 9 || fonts_fail "cannot lock $cache/.lock" || exit
        fonts_install_locked
    ) 9>"$cache/.lock"
}

fonts_install_locked() {
    fonts_read_table || return
    fonts_read_labels || return
    fonts_up_to_date && return 0

    echo "Installing fonts into $(fonts_resources)/fonts"
    local stage
    stage="$(fonts_cache)/staging"
    rm -rf "$stage" && mkdir -p "$stage/out/fonts" || return
    fonts_unpack_npm_sources "$stage" || return
    fonts_copy_rows "$stage" || return
    fonts_scan_faces "$stage" || return
    fonts_write_manifest "$stage" || return
    fonts_swap_in "$stage" || return
    rm -rf "$stage"
    echo "Installed the ${#FONT_ROWS[@]} files of tools/font_sources.tsv; see resources/fonts/MANIFEST.tsv"
}
