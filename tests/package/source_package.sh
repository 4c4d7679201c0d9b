#!/usr/bin/env bash
# The source tarball and the copyright file, as a packager meets them:
#
#   source_package.sh BUILD-DIR
#
# - the tarball that `cmake --build BUILD --target package_source` makes
#   unpacks into pixed-VERSION/ and holds exactly the files that git does
#   not ignore (compared when the tree is a git work tree): no .git, no
#   build folder;
# - a Debian source package made from it with docs/copyright as its
#   copyright file draws no lintian tag about that file, at any level;
# - the font terms that THIRD_PARTY_NOTICES.md quotes (the Hershey terms and
#   the u_vga16 notice) stand in docs/copyright too, word for word.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The tarball.
(cd "$build" && cpack --config CPackSourceConfig.cmake -B "$work/out" >/dev/null) ||
  fail "the source tarball could not be made"
tarball="$work/out/pixed-$version.tar.xz"
[ -f "$tarball" ] || fail "no $tarball"
tar -xJf "$tarball" -C "$work"
tree="$work/pixed-$version"
[ -f "$tree/CMakeLists.txt" ] || fail "the tarball does not unpack into pixed-$version/"
[ -e "$tree/.git" ] && fail "the tarball holds .git"
(cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/packed"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files --cached --others --exclude-standard | LC_ALL=C sort >"$work/tracked"
  diff "$work/tracked" "$work/packed" >"$work/difference" ||
    fail "the tarball differs from the files git does not ignore (< git, > packed):
$(head -n 20 "$work/difference")"
fi
grep -E '^(b|build[^/]*)/' "$work/packed" && fail "the tarball holds a build folder"
echo "the tarball holds $(wc -l <"$work/packed") files"

# A Debian source package around it, for lintian's checks of the copyright
# file (the rest of this scaffolding is not the project's and not checked).
mkdir -p "$tree/debian/source"
cp "$tree/docs/copyright" "$tree/debian/copyright"
cp "$tree/docs/changelog" "$tree/debian/changelog"
echo "3.0 (native)" >"$tree/debian/source/format"
cat >"$tree/debian/control" <<EOC
Source: pixed
Section: graphics
Priority: optional
Maintainer: pixed authors <pixed@pixed.github.io>
Build-Depends: cmake
Standards-Version: 4.6.2

Package: pixed
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: full-screen editor for pixel pictures
 pixed draws pictures cell by cell with the keyboard.
EOC
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >"$tree/debian/rules"
chmod +x "$tree/debian/rules"
(cd "$work" && dpkg-source -b "pixed-$version" >/dev/null) || fail "dpkg-source could not build the source package"
dsc="$work/pixed_$version.dsc"
tags=$(lintian -EviIL +pedantic --tag-display-limit 0 -C debian/copyright,debian/copyright/dep5 "$dsc" 2>&1 |
       grep -v '^running with root privileges is not recommended!$' | grep -v '^N:' || true)
if [ -n "$tags" ]; then fail "lintian on the copyright file:
$tags"; fi
echo "lintian: no tags on the copyright file"

# The quoted terms, in words: THIRD_PARTY_NOTICES.md quotes them as "> "
# lines, docs/copyright indents them in its comment.
words() { tr -s ' \t\n' '\n\n\n' | grep -v '^\.\{0,1\}$' | tr '\n' ' '; }
copyright_words=$(sed 's/^ *//' "$tree/docs/copyright" | words)
awk '/^> / || /^>$/ { sub(/^> ?/, ""); block = block $0 "\n"; next }
     block != "" { print block > (FILENAME ".quote" ++n); block = "" }
     END { if (block != "") print block > (FILENAME ".quote" ++n) }' "$tree/THIRD_PARTY_NOTICES.md"
quotes=0
for quote in "$tree"/THIRD_PARTY_NOTICES.md.quote*; do
  text=$(words <"$quote")
  case "$text" in
    *"Permission is hereby granted"*|*"Hershey Fonts may be used"*)
      quotes=$((quotes + 1))
      [[ "$copyright_words" == *"$text"* ]] || fail "docs/copyright lacks the notice that THIRD_PARTY_NOTICES.md quotes:
$(cat "$quote")" ;;
  esac
done
[ "$quotes" -eq 2 ] || fail "THIRD_PARTY_NOTICES.md quotes $quotes font terms, not the Hershey terms and the u_vga16 notice"
echo "the Hershey terms and the u_vga16 notice stand in docs/copyright as in THIRD_PARTY_NOTICES.md"
