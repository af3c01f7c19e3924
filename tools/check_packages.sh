#!/usr/bin/env bash
# Checks that the package list of tools/setup.sh is complete: every file outside the
# checkout that a build, its tests and the scripts use must come from a package that
# installing the list brings in, or from the base system (Essential and required
# packages, and git). A machine that happens to have more installed passes its own runs
# and hides a missing entry; this finds it.
#
#   tools/check_packages.sh [--without PKG]... [BUILD_DIR...]    (default: build/release)
#
# BUILD_DIR is a configured and built CMake build folder. --without PKG checks the list
# less PKG, to see what depends on it. Prints one line per package outside the list's
# dependency closure, with the file that needed it, and exits 1; exits 0 when none is, or
# when there is no dpkg to ask.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
    echo "usage: $0 [--without PKG]... [BUILD_DIR...]" >&2
    exit 2
}

without=()
builds=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --without) [[ $# -ge 2 ]] || usage; without+=("$2"); shift 2 ;;
        -h | --help) usage ;;
        -*) usage ;;
        *) builds+=("$1"); shift ;;
    esac
done
[[ ${#builds[@]} -gt 0 ]] || builds=("$repo/build/release")

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "check_packages: no dpkg on this system; the package list is not checked"
    exit 0
fi

# Programs the scripts in tools/ and .ci/, the tests and xvfb-run call by name. When a
# script or test starts calling another program, add it here.
PROGRAMS=(
    bash sh env                         # every script; std::system in the tests runs sh
    cat sed grep awk tail tr wc sort mkdir mktemp rm stat dirname basename nproc id realpath
    dpkg-query apt-get                  # setup.sh
    cmake ctest ninja                   # test.sh, start.sh, fuzz.sh
    clang++                             # fuzz.sh
    xvfb-run Xvfb xauth mcookie getopt  # screenshots.sh, and what xvfb-run runs
    /usr/bin/time                       # peak_memory.sh: GNU time, not the shell keyword
    readelf desktop-file-validate       # the install test
    find xargs cut paste od head readlink ldd  # this check
)
# Files outside the checkout the programs or tests read at run time.
DATA_FILES=(
    /usr/share/hamradio-files/cty.csv   # the default country file
)
# Font families the windows ask for and the window tests expect.
FONTS=("Liberation Sans")
# The libFuzzer and sanitizer run-time libraries fuzz.sh links (clang's runtime folder).
CLANG_RUNTIMES=(fuzzer asan asan_cxx ubsan_standalone ubsan_standalone_cxx)
# Qt platform plugins: offscreen for ctest, xcb for the screenshots under Xvfb.
QT_PLATFORMS=(offscreen xcb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
needs=$work/needs        # every file used, in the order found
problems=$work/problems  # lines to print, whatever the packages say

need() { printf '%s\n' "$@" >>"$needs"; }

bash "$repo/tools/setup.sh" --list >"$work/list"
for pkg in "${without[@]}"; do
    if ! grep -qxF -- "$pkg" "$work/list"; then
        echo "check_packages: --without $pkg: tools/setup.sh does not list $pkg" >&2
        exit 2
    fi
done
printf '%s\n' "${without[@]}" >"$work/without"

# Keeps the absolute paths of files outside the checkout and the build folder.
outside() {
    local build=$1 path
    while IFS= read -r path; do
        [[ $path == /* ]] || continue
        [[ $path == "$repo"/* || $path == "$build"/* ]] && continue
        [[ -f $path ]] && printf '%s\n' "$path"
    done
    return 0
}

program() {
    local name=$1 found
    if found=$(command -v "$name" 2>/dev/null) && [[ $found == /* ]]; then
        need "$found"
    else
        echo "no program $name on the PATH; the scripts or tests call it" >>"$problems"
    fi
}

cache_value() {  # the value of a CMakeCache.txt entry, empty when absent
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | head -n 1
}

# What the compiler driver itself reads: its passes, start files, libraries.
compiler_files() {
    local cxx=$1 sanitize=$2 name found
    for name in cc1plus collect2 lto-wrapper; do
        found=$("$cxx" -print-prog-name="$name" 2>/dev/null) || continue
        [[ $found == /* && -f $found ]] && need "$found"
    done
    for name in as ld; do
        found=$("$cxx" -print-prog-name="$name" 2>/dev/null) || continue
        [[ $found == /* ]] || found=$(command -v "$found" 2>/dev/null) || continue
        need "$found"
    done
    local files=(crt1.o crti.o crtn.o crtbeginS.o libstdc++.so libgcc_s.so libgcc.a libc.so
                 libc_nonshared.a libm.so)
    [[ $sanitize == ON ]] && files+=(libasan.so libubsan.so)
    for name in "${files[@]}"; do
        found=$("$cxx" -print-file-name="$name" 2>/dev/null) || continue
        [[ $found == /* && -e $found ]] && need "$(realpath -s "$found")"
    done
    return 0
}

collect_build() {
    local build=$1
    if [[ ! -f $build/CMakeCache.txt || ! -f $build/build.ninja ]]; then
        echo "check_packages: $build is not a configured Ninja build folder; build it first" >&2
        exit 2
    fi
    # The CMake files configure loaded: build.ninja re-runs CMake when any of them changes.
    # Then the package configuration folders find_package used, and every file in them.
    sed -n '/^build build.ninja:/,/^$/p' "$build/build.ninja" | tr ' ' '\n' | outside "$build" >>"$needs"
    local dir
    while IFS= read -r dir; do
        [[ -d $dir ]] && find "$dir" \( -type f -o -type l \) | outside "$build" >>"$needs"
    done < <(grep -E '^[A-Za-z0-9_]+_DIR:PATH=' "$build/CMakeCache.txt" | grep -v '_INCLUDE_DIR:' |
             sed 's/^[^=]*=//')
    # Every file the build rules name: compiler, cmake, Qt's code generators, the libraries
    # linked; -lNAME through the compiler's search path.
    local cxx
    cxx=$(cache_value "$build" CMAKE_CXX_COMPILER)
    grep -ohE "(^|[[:space:]\"'=:,;(])/[^[:space:]\"':;,\$()]+" "$build/build.ninja" \
        "$build/CMakeFiles/rules.ninja" 2>/dev/null | sed 's/^[^/]//' | sort -u | outside "$build" >>"$needs"
    local lib found
    while IFS= read -r lib; do
        for found in "lib$lib.so" "lib$lib.a"; do
            found=$("$cxx" -print-file-name="$found" 2>/dev/null) || continue
            if [[ $found == /* ]]; then need "$(realpath -s "$found")"; break; fi
        done
    done < <(grep -ohE '(^|[[:space:]])-l[A-Za-z0-9_.+-]+' "$build/build.ninja" | sed 's/^[[:space:]]*-l//' | sort -u)
    local name
    # The tools configure found and the build or the install runs (not CMAKE_LINKER nor
    # the compiler's own ar, which only link-time optimisation would use).
    for name in CMAKE_COMMAND CMAKE_CTEST_COMMAND CMAKE_MAKE_PROGRAM CMAKE_CXX_COMPILER CMAKE_AR \
                CMAKE_RANLIB CMAKE_STRIP PKG_CONFIG_EXECUTABLE; do
        cache_value "$build" "$name"
    done | outside "$build" >>"$needs"
    [[ -n $cxx ]] && compiler_files "$cxx" "$(cache_value "$build" TALLYRIG_SANITIZE)"
    # The headers the compiler read.
    ninja -C "$build" -t deps | sed -n 's/^[[:space:]]\{1,\}//p' | xargs -r -d '\n' realpath -s |
        sort -u | outside "$build" >>"$needs"
    # The shared libraries the built programs and tests load, and Qt's platform plugins.
    local file magic
    while IFS= read -r file; do
        # A file may go while we look (a test installing into the build folder).
        magic=$(head -c 4 "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n') || continue
        [[ $magic == 7f454c46 ]] || continue
        ldd "$file" 2>/dev/null | grep -oE '/[^[:space:]()]+' || true
    done < <(find "$build" -type f -perm -u+x ! -path '*/CMakeFiles/*' ! -path "$build/tests/install/*" 2>/dev/null) | sort -u | outside "$build" >>"$needs"
    local gui plugin
    gui=$(cache_value "$build" Qt6Gui_DIR)
    if [[ -n $gui ]]; then
        for plugin in "${QT_PLATFORMS[@]}"; do
            plugin=$(dirname "$(dirname "$gui")")/qt6/plugins/platforms/libq$plugin.so
            [[ -f $plugin ]] && need "$plugin"
        done
    fi
    return 0
}

for build in "${builds[@]}"; do
    collect_build "$(realpath -m "$build")"
done

for name in "${PROGRAMS[@]}"; do program "$name"; done
if command -v clang++ >/dev/null 2>&1; then
    runtime=$(clang++ --print-runtime-dir 2>/dev/null || true)
    for name in "${CLANG_RUNTIMES[@]}"; do
        file=$runtime/libclang_rt.$name-x86_64.a
        if [[ -f $file ]]; then
            need "$file"
        else
            echo "no clang run-time library $file; tools/fuzz.sh links it" >>"$problems"
        fi
    done
fi
for file in "${DATA_FILES[@]}"; do
    if [[ -f $file ]]; then
        need "$file"
    else
        echo "no file $file; the programs or tests read it" >>"$problems"
    fi
done
if command -v fc-match >/dev/null 2>&1; then
    for font in "${FONTS[@]}"; do
        IFS=$'\t' read -r family file < <(fc-match -f '%{family[0]}\t%{file}\n' "$font")
        if [[ $family == "$font" ]]; then
            need "$file"
        else
            echo "no font $font installed (fontconfig offers $family); the window tests expect it" >>"$problems"
        fi
    done
else
    echo "check_packages: no fc-match; the fonts are not checked"
fi

# Each file, and every link on the way to what it finally names (an alternative such as
# c++ is a chain of them), as the paths dpkg knows them by: with usr merged, /lib/x and
# /usr/lib/x are one file, listed under either.
awk '!seen[$0]++' "$needs" >"$work/needs.unique"
xargs -r -d '\n' realpath -m -- <"$work/needs.unique" >"$work/finals"
while IFS=$'\t' read -r file final; do
    hop=$file
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        printf '%s\t%s\n' "$file" "$hop"
        [[ -L $hop ]] || break
        target=$(readlink "$hop")
        [[ $target == /* ]] || target=$(dirname "$hop")/$target
        hop=$(realpath -s -m "$target")
    done
    [[ $final != "$hop" ]] && printf '%s\t%s\n' "$file" "$final"
done < <(paste "$work/needs.unique" "$work/finals") >"$work/hops"
cut -f2 "$work/hops" | sort -u | while IFS= read -r path; do
    printf '%s\n' "$path"
    case $path in
        /usr/bin/* | /usr/sbin/* | /usr/lib/* | /usr/lib32/* | /usr/lib64/* | /usr/libx32/*)
            printf '%s\n' "${path#/usr}" ;;
        /bin/* | /sbin/* | /lib/* | /lib32/* | /lib64/* | /libx32/*)
            printf '%s\n' "/usr$path" ;;
    esac
done | sort -u >"$work/paths"
# dpkg-query -S answers "pkg1, pkg2: /path", and "diversion by ..." lines for a diverted
# file; a path it does not know it only reports on standard error.
xargs -r -d '\n' dpkg-query -S <"$work/paths" 2>/dev/null | grep -v '^diversion by ' >"$work/owners" || true

# Every installed package with the fields the closure needs.
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}\t${Depends}\n' \
    >"$work/status"

# The closure: the list less --without, the base system and git, and everything they
# depend or pre-depend on. Of alternatives ("a | b") the first one installed counts, as a
# fresh install takes the first one: taking all of them would let a package in the list
# hide behind a dependency that only names it as a choice. A virtual name counts as its
# installed providers.
awk -F'\t' -v listFile="$work/list" -v withoutFile="$work/without" -v problems="$work/problems" '
    function bare(dep) {  # "libfoo:any (>= 1.2)" -> "libfoo"
        sub(/\(.*/, "", dep); sub(/\[.*/, "", dep); sub(/<.*/, "", dep)
        gsub(/[[:space:]]/, "", dep); sub(/:.*/, "", dep)
        return dep
    }
    function pick(name,    n, i, p) {  # queues what satisfies name; 0 when nothing does
        if (name in installed) { queue[++tail] = name; return 1 }
        if (name in providers) {
            n = split(providers[name], p, " ")
            for (i = 1; i <= n; i++) queue[++tail] = p[i]
            return 1
        }
        return 0
    }
    FILENAME == withoutFile { if ($0 != "") dropped[$0] = 1; next }
    FILENAME == listFile {
        if ($0 != "" && !($0 in dropped)) listed[++nListed] = $0
        next
    }
    $1 !~ /^.i/ { next }
    {
        installed[$2] = 1
        deps[$2] = ($6 != "" && $7 != "") ? $6 ", " $7 : $6 $7
        if ($3 == "yes" || $4 == "required") base[$2] = 1
        n = split($5, prov, ",")
        for (i = 1; i <= n; i++) {
            v = bare(prov[i])
            if (v != "" && index(" " providers[v] " ", " " $2 " ") == 0)
                providers[v] = providers[v] (providers[v] == "" ? "" : " ") $2
        }
    }
    END {
        tail = 0
        for (i = 1; i <= nListed; i++) {
            if (!pick(listed[i]))
                printf "setup list names %s, which is not installed here: run tools/setup.sh\n", listed[i] >> problems
        }
        for (p in base) queue[++tail] = p
        pick("git")
        for (head = 1; head <= tail; head++) {
            p = queue[head]
            if (p in closure) continue
            closure[p] = 1
            n = split(deps[p], groups, ",")
            for (g = 1; g <= n; g++) {
                m = split(groups[g], alts, "|")
                for (a = 1; a <= m; a++) if (pick(bare(alts[a]))) break
            }
        }
        for (p in closure) print p
    }
' "$work/without" "$work/list" "$work/status" >"$work/closure"

# Each file needs each package that owns a link or file on its way: one of the owners of
# each path must be in the closure. A file no package owns was put there by hand.
awk -F'\t' -v closureFile="$work/closure" -v ownersFile="$work/owners" -v hopsFile="$work/hops" '
    function alias(path) {
        if (path ~ /^\/usr\/(bin|sbin|lib|lib32|lib64|libx32)\//) return substr(path, 5)
        if (path ~ /^\/(bin|sbin|lib|lib32|lib64|libx32)\//) return "/usr" path
        return ""
    }
    FILENAME == closureFile { closure[$0] = 1; next }
    FILENAME == ownersFile {
        split($0, parts, ": /")
        path = substr($0, length(parts[1]) + 3)
        n = split(parts[1], pkgs, ", ")
        for (i = 1; i <= n; i++) { sub(/:.*/, "", pkgs[i]); owners[path] = owners[path] " " pkgs[i] }
        next
    }
    FILENAME == hopsFile {
        file = $1; hop = $2
        if (!(file in order)) { order[file] = ++nFiles; files[nFiles] = file }
        list = owners[hop] owners[alias(hop)]
        if (list == "") next
        owned[file] = 1
        n = split(list, pkgs, " ")
        ok = 0
        for (i = 1; i <= n; i++) if (pkgs[i] in closure) ok = 1
        if (ok) next
        want = pkgs[1]
        if (!(want in firstFile)) { firstFile[want] = file; wanted[++nWanted] = want }
        # The configuration file find_package looked for tells most.
        if (file ~ /Config\.cmake$/ && firstFile[want] !~ /Config\.cmake$/) firstFile[want] = file
        if (!((want, file) in counted)) { counted[want, file] = 1; count[want]++ }
    }
    END {
        for (i = 1; i <= nWanted; i++) {
            p = wanted[i]
            more = count[p] == 2 ? " and 1 more file" : count[p] > 2 ? sprintf(" and %d more files", count[p] - 1) : ""
            printf "setup list lacks %s (needed for %s%s)\n", p, firstFile[p], more
        }
        for (i = 1; i <= nFiles; i++)
            if (!(files[i] in owned)) printf "no package owns %s, which the build or tests use\n", files[i]
    }
' "$work/closure" "$work/owners" "$work/hops" >>"$work/problems"

nFiles=$(wc -l <"$work/needs.unique")
nListed=$(grep -c . "$work/list" || true)
if [[ -s $work/problems ]]; then
    cat "$work/problems" >&2
    echo "check_packages: tools/setup.sh's list does not cover what the build uses ($nFiles files checked)" >&2
    exit 1
fi
note=""
[[ ${#without[@]} -gt 0 ]] && note=" (without ${without[*]})"
echo "check_packages: $nFiles files outside the checkout, all from the $nListed listed packages$note, their dependencies or the base system"
