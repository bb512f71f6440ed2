#!/usr/bin/env bash
# What `make install` and `make package` put on a machine: exactly the program, its menu entry,
# icons, manual page, software-centre data, changelog and copyright notice, each of them valid
# and naming the others rightly. The package must also pass lintian, Debian's own check, with no
# error and no warning.
#   install_test.sh install <build folder> <cmake> <version>
#   install_test.sh package <build folder> <cpack> <version>
set -euo pipefail
mode=$1 build=$2 version=$4
licence=$(dirname "$0")/../LICENSE

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every file either way, relative to the prefix.
installed_files="bin/vantrel
share/applications/vantrel.desktop
share/doc/vantrel/changelog.gz
share/doc/vantrel/copyright
share/icons/hicolor/128x128/apps/vantrel.png
share/icons/hicolor/256x256/apps/vantrel.png
share/icons/hicolor/48x48/apps/vantrel.png
share/icons/hicolor/scalable/apps/vantrel.svg
share/man/man6/vantrel.6.gz
share/metainfo/org.vantrel.vantrel.metainfo.xml"

# The warnings and errors in appstreamcli's report (its YAML form) on standard input, one a line
# as "SEVERITY TAG".
appstream_findings() {
    awk '/^- tag:/ { tag = $3 } /^  severity:/ && ($2 == "warning" || $2 == "error") { print $2, tag }'
}

# The package that holds the installed file $1 (a pattern for dpkg -S), without its architecture.
package_of() {
    dpkg -S "$1" | head -n 1 | cut -d: -f1
}

# $1 is the list of files found, $2 the prefix they should all be under.
expect_exactly_the_files() {
    local expected
    expected=$(sed "s#^#$2/#" <<<"$installed_files")
    [[ $1 == "$expected" ]] || fail "the files differ:
$(diff <(echo "$expected") <(echo "$1") || true)"
}

# The files installed under $1, each checked on its own and against the others, and each
# naming the project's one version where it names one.
check_installed() {
    local prefix=$1 entry=$1/share/applications/vantrel.desktop size kind
    [[ -x $prefix/bin/vantrel ]] || fail "bin/vantrel is not executable"

    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
    grep -qx 'Exec=vantrel' "$entry" || fail "the entry does not start bin/vantrel"
    grep -qx 'Icon=vantrel' "$entry" || fail "the entry does not name the installed icon"

    for size in 48 128 256; do
        kind=$(file -b "$prefix/share/icons/hicolor/${size}x$size/apps/vantrel.png")
        [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
            fail "the ${size}x$size icon is $kind"
    done
    kind=$(file -b "$prefix/share/icons/hicolor/scalable/apps/vantrel.svg")
    [[ $kind == "SVG Scalable Vector Graphics image"* ]] || fail "the scalable icon is $kind"

    # appstreamcli's warnings and errors, but one: Vantrel has no web page of its own, and a
    # homepage would have to be invented. AppStream 1.0 (Debian 13) warns of that; 0.16 (Debian
    # 12) does not. Its notes (infos) are allowed: 0.16 does not know 1.0's <developer> yet.
    local findings
    findings=$(appstreamcli validate --no-net --format yaml \
        "$prefix/share/metainfo/org.vantrel.vantrel.metainfo.xml" | appstream_findings |
        grep -vx 'warning url-homepage-missing' || true)
    [[ -z $findings ]] || fail "appstreamcli rejects the software-centre data: $findings"
    grep -q '<launchable type="desktop-id">vantrel.desktop</launchable>' \
        "$prefix/share/metainfo/org.vantrel.vantrel.metainfo.xml" ||
        fail "the software-centre data does not launch the menu entry"

    # The manual page renders without a warning, under its own name and section, with the
    # controls.
    local page warnings
    page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/vantrel.6.gz" \
        2>"$scratch/man-warnings" | tr -s ' ')
    warnings=$(cat "$scratch/man-warnings")
    [[ -z $warnings ]] || fail "man warns: $warnings"
    [[ $(head -n 1 <<<"$page") == "VANTREL(6) Games Manual VANTREL(6)" ]] ||
        fail "page header: $(head -n 1 <<<"$page")"
    for heading in NAME SYNOPSIS DESCRIPTION CONTROLS ENVIRONMENT 'EXIT STATUS'; do
        grep -qx "$heading" <<<"$page" || fail "the manual page has no $heading section"
    done
    # Each variable the window depends on, and each exit status, where its entry begins.
    local section
    section=$(sed -n '/^ENVIRONMENT$/,/^FILES$/p' <<<"$page")
    for variable in DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR; do
        grep -qE "^ $variable( |$)" <<<"$section" || fail "the manual page's ENVIRONMENT does not name $variable"
    done
    section=$(sed -n '/^EXIT STATUS$/,$p' <<<"$page")
    for status in 0 1 255; do
        grep -qE "^ $status( |$)" <<<"$section" || fail "the manual page's EXIT STATUS does not give $status"
    done
    for control in 'Run forward' 'Run backward' 'Step one frame forward' 'Step one frame back' \
        'Sets the speed' 'Scrub mode on' 'ESC or double-click'; do
        grep -q "$control" <<<"$page" || fail "the manual page does not explain '$control'"
    done
    [[ $(tail -n 1 <<<"$page") == "Vantrel $version "* ]] ||
        fail "the manual page's footer does not name version $version: $(tail -n 1 <<<"$page")"

    grep -q "<release version=\"$version\"" \
        "$prefix/share/metainfo/org.vantrel.vantrel.metainfo.xml" ||
        fail "the software-centre data has no release $version"
    local newest
    zcat "$prefix/share/doc/vantrel/changelog.gz" >"$scratch/changelog"
    newest=$(dpkg-parsechangelog --file "$scratch/changelog" --show-field Version)
    [[ $newest == "$version" ]] || fail "the changelog's newest entry is $newest, not $version"

    # The copyright notice names the holder and carries the licence text from LICENSE, word for
    # word, in Debian's form: indented by a space, an empty line as a lone dot.
    local copyright=$prefix/share/doc/vantrel/copyright
    grep -qx "$(sed -n 's/^Copyright (c) /Copyright: /p' "$licence")" "$copyright" ||
        fail "the copyright notice does not name the holder in LICENSE"
    diff <(sed -n '/^Permission/,$p' "$licence") \
        <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') >"$scratch/licence" ||
        fail "the copyright notice's licence differs from LICENSE:
$(cat "$scratch/licence")"
}

case $mode in
install)
    cmake=$3
    echo "== make install DESTDIR=<scratch> into /usr/local"
    DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr/local >/dev/null
    expect_exactly_the_files "$(cd "$scratch/root" && find . ! -type d | sed 's#^\./##' | sort)" \
        usr/local
    check_installed "$scratch/root/usr/local"
    ;;
package)
    cpack=$3
    echo "== make package"
    "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
    deb=$scratch/package/vantrel_${version}_$(dpkg --print-architecture).deb
    [[ -f $deb ]] || fail "no $(basename "$deb"); made: $(ls "$scratch/package")"
    expect_exactly_the_files "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' |
        sed 's#^\./##' | sort)" usr
    [[ $(dpkg-deb -f "$deb" Package) == vantrel ]] || fail "package name"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"

    # The dependencies come from what the program links, and include the package with Qt's X11
    # platform plugin, which the program loads by name rather than links. Each is named as this
    # release names the package that holds the library (Debian 13's Qt packages end in t64).
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in '*/libc.so.6' '*/libQt6Core.so.6' '*/libQt6Gui.so.6' '*/libQt6Widgets.so.6' \
        '*/libxcb.so.1' '*/qt6/plugins/platforms/libqxcb.so'; do
        package=$(package_of "$library") || fail "no package holds $library"
        grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "no $package in Depends: $depends"
    done
    # Qt's Wayland platform is recommended, not required: without it Vantrel runs through X11.
    recommends=$(dpkg-deb -f "$deb" Recommends)
    grep -Eq "(^|, )qt6-wayland( |,|$)" <<<"$recommends" || fail "Recommends: $recommends"

    dpkg-deb -x "$deb" "$scratch/root"
    check_installed "$scratch/root/usr"

    # Debian's own check of the package. Its informational notes are allowed, and so is its
    # report that the software-centre data does not validate, where this lintian makes one
    # (Debian 13's): it runs appstreamcli, which there warns of the homepage that Vantrel does not
    # have (check_installed runs it too, and allows that warning only).
    suppressed=()
    lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1 &&
        suppressed=(--suppress-tags appstream-metadata-validation-failed)
    lintian --fail-on error,warning "${suppressed[@]}" "$deb" >"$scratch/lintian" 2>&1 ||
        fail "lintian rejects the package:
$(cat "$scratch/lintian")"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "$mode: all passed"
